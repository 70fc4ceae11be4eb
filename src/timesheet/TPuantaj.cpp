/*
 * The timesheet screen: the firm, project, route, year and month selectors (plus a hidden plate
 * selector) decide which rows TimesheetRows::open reads into DM->PuantajDB, and a DataGrid shows
 * them with 31 day columns and running sums below. Selector events are queued and handled together
 * once the input event is done, so look-ups run once and the rows are read once. Toolbar buttons
 * first drain those queued events and post a typed cell, then run their handler inside runAction.
 * The key and price values that look-ups store in file-level variables feed the rows the add
 * buttons write. FormShow applies the permission flags before the first read, and dataset signals
 * keep the sums current.
 */
#include "TPuantaj.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DaysOutsidePeriod.h"
#include "DeleteQuestion.h"
#include "Dialogs.h"
#include "Errors.h"
#include "LookUp.h"
#include "RowWrite.h"
#include "Period.h"
#include "PermissionGate.h"
#include "Permissions.h"
#include "PlateCombo.h"
#include "RowStyles.h"
#include "SelectorCombo.h"
#include "TDM.h"
#include "TEkstraPuantaj.h"
#include "TPPuantajYazdir.h"
#include "TimesheetRows.h"
#include "TimesheetRuns.h"
#include "Today.h"
#include "TurkishFormat.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The screen's state, kept for the whole run and replaced only by the look-ups.
QString FirmaKimlik;
// Holds the key of the project named in ComProje; GuzergahBul sets it, and the add buttons write
// it into new rows.
QString ProjeKimlik;
QString GuzergahKimlik;
// These five come from the chosen route's record in AracFiyatBul, which SpeedKaydetClick calls
// just before it appends a row, so each added row takes the route's current plate, prices and
// owner.
QString AracPlaka;
QString ArabaciTutar;
QString FirmaTutar;
QString AracSahibi;

// Shown by confirmListedRun when the approval or payment list holds no rows.
const QString NothingToApprove = QStringLiteral("Onaylanacak Kayıt Yoktur ");
// Shown under the selectors by FormShow whenever the login has no firm rows at all.
const QString NoFirmsAssigned = QStringLiteral(
    "Size atanmış firma yok. Firmalar, Ayarlar > Kullanıcı Hesapları'nda kullanıcıya çift tıklanınca açılan "
    "Kullanıcı Yetkileri ekranında atanır; bu ekrana giremiyorsanız yöneticinizden isteyin.");
// Shown by requireFirm when the current firm item carries no key.
const QString NoFirmChosen = QStringLiteral(
    "Önce bir firma seçiniz. Firma listesi boşsa size henüz firma atanmamıştır; yöneticinizden "
    "firmayı Kullanıcı Yetkileri ekranında size atamasını isteyin.");
// PuantajBul gives these four fields TurkishFormat::MoneyFormat after each read, but only where
// their format differs from it.
const QStringList MoneyFields = {QStringLiteral("ARABACI_TUTAR"), QStringLiteral("FIRMA_TUTAR"),
                                 QStringLiteral("ARABACI_TOPLAMI"), QStringLiteral("FIRMA_TOPLAMI")};

// Builds the grid's columns in display order: the route, then the day cells G1 to G31 (day 5 gets
// caption "5" and field "G5"), typed as DayTrips and editable, then totals, approval, payment and
// period fields.
QVector<GridColumn> timesheetColumns()
{
    const QString money = TurkishFormat::MoneyFormat;
    QVector<GridColumn> columns{{.caption = QStringLiteral("Güzergah"), .field = QStringLiteral("GUZERGAH"), .width = 100}};
    for (int day = 1; day <= 31; ++day)
        columns << GridColumn{.caption = QString::number(day), .field = QStringLiteral("G%1").arg(day), .width = 30,
                              .editable = true, .captionAlignment = Qt::AlignCenter,
                              .input = CellInput::DayTrips};
    // Columns built here are read-only and have no display format unless both are passed.
    auto column = [](const char *caption, const char *field, int width, bool editable = false,
                     const QString &format = QString()) {
        return GridColumn{.caption = QString::fromUtf8(caption), .field = QString::fromLatin1(field),
                          .width = width, .editable = editable, .displayFormat = format};
    };
    // Of these columns only ACIKLAMA, FIRMA_ADI and PROJE_ADI take typing; the four money columns
    // show as MoneyFormat.
    columns << column("Toplam", "TOPLAM_TUR", 45)
            << column("Firma", "FIRMA_TUTAR", 65, false, money)
            << column("Arabacı", "ARABACI_TUTAR", 65, false, money)
            << column("Firma Toplamı", "FIRMA_TOPLAMI", 90, false, money)
            << column("Arabacı Toplamı", "ARABACI_TOPLAMI", 90, false, money)
            << column("Açıklama", "ACIKLAMA", 300, true)
            << column("Onaylandımı", "ONAYLANDI_MI", 65)
            << column("Onaylayan", "ONAYLAYAN", 120)
            << column("Onay Tarihi", "ONAY_TARIHI", 115)
            << column("Ödendimi", "ODENDI_MI", 65)
            << column("Ödeme Yapan", "ODEME_YAPAN", 120)
            << column("Ödeme Tarihi", "ODEME_TARIHI", 115)
            << column("Yıl", "DONEM_YIL", 41)
            << column("Ay", "DONEM_AY", 59)
            << column("Ekleyen", "EKLEYEN", 115)
            << column("Firma", "FIRMA_ADI", 200, true)
            << column("Proje", "PROJE_ADI", 200, true);
    return columns;
}

// Reads one of the login's permission flags from DM by its Latin-1 name.
QString flag(const char *name)
{
    return DM->flag(QString::fromLatin1(name));
}

// A flag hides a control only when it is exactly "Hayır"; an empty flag leaves it shown.
bool hides(const char *flagName)
{
    return flag(flagName) == Permissions::No;
}

// Adds the fixed confirmation question under the caller's warning line and returns the user's
// answer.
bool confirmRun(const QString &caption, const QString &firstLine)
{
    return Dialogs::instance().question(caption, firstLine + QStringLiteral("\nOnaylıyormusunuz?"),
                                        Dialogs::Icon::Information);
}

} // namespace

TPuantaj::TPuantaj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPuantaj"));
    setWindowTitle(QStringLiteral("Puantaj"));
    // The grid is wide, with 31 day columns, so the dialog may be maximised.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildControls();
    resize(1280, 720);
    // Registered under the key "Puantaj" once its controls exist and its default size is set.
    WindowPlacement::remember(this, QStringLiteral("Puantaj"));

    // The sums under the grid follow every posted change, delete, approval or payment
    // run and reload of the rows, not only the start of an edit.
    Dataset *puantaj = DM->PuantajDB;
    // Only a return to Browse counts, so entering edit mode alone does not re-sum; a post, cancel
    // or reload does.
    connect(puantaj, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state == Dataset::State::Browse)
            refreshSums();
    });
    connect(puantaj, &Dataset::rowRemoved, this, &TPuantaj::refreshSums);
    // ... and each committed cell of the row being typed into.
    connect(puantaj, &Dataset::rowChanged, this, [this] {
        // Outside editing, a changed row is already covered by the Browse, removal and re-enable
        // signals.
        if (DM->PuantajDB->isEditing())
            refreshSums();
    });
    // When a run that disabled the controls ends, this is where its deferred sum happens.
    connect(puantaj, &Dataset::controlsEnabled, this, &TPuantaj::refreshSums);
}

void TPuantaj::refreshSums()
{
    // Does nothing while the dataset is closed, so nothing is summed before the first read.
    const Dataset &puantaj = *DM->PuantajDB;
    // A run walking the rows sums them once it is done.
    if (puantaj.isOpen() && !puantaj.controlsDisabled()) {
        // The sums go first, then the label naming rows with values past their month's end.
        Hesapla();
        showDaysOutsidePeriod();
    }
}

// Cells past the last day of a row's month take nothing; a value stored there earlier
// still counts in the totals and is marked, with the row named under the grid, so it
// can be cleared.
CellMark TPuantaj::dayCellMark(int row, int field) const
{
    // Days 1 to 28 exist in every month, so only day 29 and later are checked against the row's
    // own month.
    const Dataset &puantaj = *DM->PuantajDB;
    const int day = DaysOutsidePeriod::dayOfField(puantaj, field);
    // Example: a February 2023 row has last day 28; its G30 cell gives day 30, which is past 28,
    // so the cell is marked, while G28 returns no mark.
    if (day < 29 || day <= DaysOutsidePeriod::lastDay(puantaj, row))
        return {};
    // An empty missing day is painted with one colour for text and background, so it reads as a
    // blank, locked cell.
    if (puantaj.valueAt(row, field).isNull())
        return {.background = RowStyles::noDay(), .foreground = RowStyles::noDay(),
                .toolTip = QStringLiteral("Bu ayda %1. gün yok.").arg(day), .locked = true};
    // A stored value on a missing day stays readable in warning colours and is locked against
    // typing; the tooltip tells the user how to clear it.
    return {.background = RowStyles::warning(), .foreground = RowStyles::currentCellText(),
            .toolTip = QStringLiteral("Bu ayda %1. gün yok; bu değer yine de toplamlara katılıyor. "
                                      "Silmek için hücreyi seçip Delete tuşuna basın.")
                           .arg(day),
            .locked = true};
}

void TPuantaj::showDaysOutsidePeriod()
{
    // The label is hidden when no row has such values, so it takes no room below the grid.
    const QStringList rows = DaysOutsidePeriod::describeRows(*DM->PuantajDB);
    LabelDonemDisi->setVisible(!rows.isEmpty());
    LabelDonemDisi->setText(rows.isEmpty() ? QString()
                                           : QStringLiteral("Ayda olmayan günlere girilmiş değerler (toplamlara "
                                                            "katılıyor; hücreyi seçip Delete ile silebilirsiniz): ")
                                                 + rows.join(QStringLiteral("; ")));
}

void TPuantaj::buildControls()
{
    // Lays the screen out top to bottom: selectors, the no-firm note, the toolbar, the grid, the
    // out-of-period label and the sums.
    auto *layout = new QVBoxLayout(this);

    auto *selectors = new QHBoxLayout;
    auto addSelector = [&](const QString &name, int width) {
        auto *combo = new SelectorCombo(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(width);
        selectors->addWidget(combo);
        return combo;
    };
    ComFirmalar = addSelector(QStringLiteral("ComFirmalar"), 220);
    ComProje = addSelector(QStringLiteral("ComProje"), 220);
    ComGuzergahlar = addSelector(QStringLiteral("ComGuzergahlar"), 220);
    ComPlaka = addSelector(QStringLiteral("ComPlaka"), 120);
    // The plate selector takes typed text but never adds it as an item; its text still reaches
    // TimesheetRows::open and the print screen, and FormShow fills it only for logins that may
    // read vehicles.
    ComPlaka->setEditable(true);
    ComPlaka->setInsertPolicy(QComboBox::NoInsert);
    ComPlaka->hide();
    ComYil = addSelector(QStringLiteral("ComYil"), 80);
    // The year and month lists are filled once here; FormShow then selects today's year and month
    // in them.
    ComYil->addItems(Period::years(Today::date()));
    ComAy = addSelector(QStringLiteral("ComAy"), 110);
    ComAy->addItems(Period::monthNames());
    selectors->addStretch();
    layout->addLayout(selectors);
    LabelFirmaYok = new QLabel(NoFirmsAssigned, this);
    LabelFirmaYok->setObjectName(QStringLiteral("LabelFirmaYok"));
    LabelFirmaYok->setWordWrap(true);
    LabelFirmaYok->hide();
    layout->addWidget(LabelFirmaYok);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(4);
    layout->addLayout(toolbar);
    // Each button is made by addSpeedButton and laid into the toolbar in the order created.
    auto addButton = [&](const QString &name, const QString &caption, void (TPuantaj::*handler)()) {
        QToolButton *button = addSpeedButton(name, caption, handler);
        toolbar->addWidget(button);
        return button;
    };
    SpeedGuzergahEkle = addButton(QStringLiteral("SpeedGuzergahEkle"), QStringLiteral("Tüm Güzergahları Ekle"),
                                  &TPuantaj::SpeedGuzergahEkleClick);
    SpeedGuzergahEkle->setMinimumWidth(160);
    SpeedKaydet = addButton(QStringLiteral("SpeedKaydet"), QStringLiteral("Kaydet"), &TPuantaj::SpeedKaydetClick);
    SpeedEkstra = addButton(QStringLiteral("SpeedEkstra"), QStringLiteral("Ekstra Ekle"), &TPuantaj::SpeedEkstraClick);
    SpeedSil = addButton(QStringLiteral("SpeedSil"), QStringLiteral("Kaydı Sil"), &TPuantaj::SpeedSilClick);
    SpeedOnay = addButton(QStringLiteral("SpeedOnay"), QStringLiteral("Onayla"), &TPuantaj::SpeedOnayClick);
    SpeedOdendi = addButton(QStringLiteral("SpeedOdendi"), QStringLiteral("Ödendi"), &TPuantaj::SpeedOdendiClick);
    SpeedYazdir = addButton(QStringLiteral("SpeedYazdir"), QStringLiteral("Yazdır"), &TPuantaj::SpeedYazdirClick);
    toolbar->addStretch();

    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("Proje Puantaj"));
    auto *gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The grid is bound to its dataset only in PuantajBul, after the first read.
    cxGridDBTableView1 = new DataGrid(cxGrid1);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(timesheetColumns());
    cxGridDBTableView1->setFirstColumnFrozen(true);
    // Rows whose ONAYLANDI_MI equals Permissions::Yes are locked, so approved rows cannot be typed
    // into.
    cxGridDBTableView1->setLockedRows(QStringLiteral("ONAYLANDI_MI"), Permissions::Yes);
    // Every cell is asked for a mark, which dayCellMark uses to lock and colour missing days.
    cxGridDBTableView1->setCellMarker([this](int row, int field) { return dayCellMark(row, field); });
    // The sums are recomputed just before an edit begins, through cxGridDBTableView1Editing.
    cxGridDBTableView1->setBeforeEdit([this] { cxGridDBTableView1Editing(); });
    gridLayout->addWidget(cxGridDBTableView1);
    layout->addWidget(cxGrid1, 1);

    LabelDonemDisi = new QLabel(this);
    LabelDonemDisi->setObjectName(QStringLiteral("LabelDonemDisi"));
    LabelDonemDisi->setWordWrap(true);
    LabelDonemDisi->hide();
    layout->addWidget(LabelDonemDisi);

    auto *sums = new QHBoxLayout;
    auto addLabel = [&](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setMinimumWidth(200);
        sums->addWidget(label);
        return label;
    };
    LabelTEK = addLabel(QStringLiteral("LabelTEK"));
    LabelARABACI = addLabel(QStringLiteral("LabelARABACI"));
    LabelFIRMA = addLabel(QStringLiteral("LabelFIRMA"));
    sums->addStretch();
    layout->addLayout(sums);

    // Each selector queues one step when an item is activated and one when its list closes; for
    // the firm these are the firm step and the project step, and the plate selector reuses the
    // route handlers, so a plate change only reloads the rows.
    wireSelector(ComFirmalar, &TPuantaj::ComFirmalarChange, &TPuantaj::ComProjeChange);
    wireSelector(ComProje, &TPuantaj::ComProjeChange, &TPuantaj::ComProjeChange);
    wireSelector(ComGuzergahlar, &TPuantaj::ComGuzergahlarChange, &TPuantaj::ComGuzergahlarChange);
    wireSelector(ComPlaka, &TPuantaj::ComGuzergahlarChange, &TPuantaj::ComGuzergahlarChange);
    wireSelector(ComYil, &TPuantaj::ComYilChange, &TPuantaj::ComYilChange);
    wireSelector(ComAy, &TPuantaj::ComAyChange, &TPuantaj::ComAyChange);
}

QToolButton *TPuantaj::addSpeedButton(const QString &name, const QString &caption, void (TPuantaj::*handler)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without focus the button does not pull focus from the grid, so a typed cell is still in its
    // editor when postPendingEdit runs.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, handler] {
        // Selections still being handled and a typed cell come first.
        handleSelectionEvents();
        // When the typed cell cannot be posted, the handler does not run at all.
        if (postPendingEdit())
            runAction([this, handler] { (this->*handler)(); });
    });
    return button;
}

void TPuantaj::wireSelector(SelectorCombo *combo, void (TPuantaj::*onChange)(), void (TPuantaj::*onClose)())
{
    // Both signals call the member given, through a pointer to member, so one helper wires every
    // selector.
    connect(combo, &QComboBox::activated, this, [this, onChange] { (this->*onChange)(); });
    connect(combo, &SelectorCombo::closedUp, this, [this, onClose] { (this->*onClose)(); });
}

void TPuantaj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows raised by the window system (such as restoring a minimised window) do not reload; only
    // the program's own show runs FormShow.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TPuantaj::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the grid (it cancels a cell, then a row); it never closes the screen.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPuantaj::postPendingEdit()
{
    // Returns false when the typed cell cannot be written; callers then stop.
    return cxGridDBTableView1->postPendingEdit();
}

// --- loading ------------------------------------------------------------------------

void TPuantaj::FormShow()
{
    // These flags only hide buttons; each handler still checks its own flag through
    // requirePermission.
    if (hides("KPuantajOnay")) {
        SpeedOnay->hide();
        SpeedOdendi->hide();
    }
    if (hides("KPuantajOdemeOnay"))
        SpeedOnay->hide();
    if (hides("KPuantajSil"))
        SpeedSil->hide();
    if (hides("KPuantajEkle")) {
        SpeedKaydet->hide();
        SpeedEkstra->hide();
        SpeedGuzergahEkle->hide();
    }
    // Before anything is read, so a failed first load leaves no price or edit open to a
    // later reload.
    cxGridDBTableView1->setEditingEnabled(Permissions::allows(flag("KPuantajDuzenle")));
    // Without the owner-price flag both owner money columns and the owner sum label are hidden;
    // the firm-price flag does the same for the firm columns.
    const bool ownerPrices = Permissions::allows(flag("KPuantajArabaciFiyatiGor"));
    cxGridDBTableView1->setColumnVisible(QStringLiteral("ARABACI_TUTAR"), ownerPrices);
    cxGridDBTableView1->setColumnVisible(QStringLiteral("ARABACI_TOPLAMI"), ownerPrices);
    LabelARABACI->setVisible(ownerPrices);
    const bool firmPrices = Permissions::allows(flag("KPuantajFirmaFiyatiGor"));
    cxGridDBTableView1->setColumnVisible(QStringLiteral("FIRMA_TUTAR"), firmPrices);
    cxGridDBTableView1->setColumnVisible(QStringLiteral("FIRMA_TOPLAMI"), firmPrices);
    LabelFIRMA->setVisible(firmPrices);

    // Lists the firms linked to this login through KullaniciFirmalar, in Turkish alphabetical
    // order; the outer join keeps a link whose firm row is gone.
    Dataset &firms = lookUp({QStringLiteral("SELECT FIRMALAR.FIRMA_ADI, FIRMALAR.KIMLIK AS FIRMA_KEY, KullaniciFirmalar.* FROM KullaniciFirmalar "
                                            "LEFT OUTER JOIN FIRMALAR ON KullaniciFirmalar.FirmaNo = FIRMALAR.KIMLIK "),
                             QStringLiteral(" WHERE KullaniciFirmalar.KullaniciNo=:KullaniciNo ORDER BY ")
                                 + DM->DB.dialect().turkishCollate(QStringLiteral("FIRMALAR.FIRMA_ADI"))},
                            {{QStringLiteral("KullaniciNo"), DM->KKunllaniciNo}});
    ComFirmalar->clear();
    // Each item keeps its firm's key: two firms of one name stay apart, and a link to a
    // deleted firm is an empty item with no key.
    const int firmName = firms.fieldIndex(QStringLiteral("FIRMA_ADI"));
    const int firmKey = firms.fieldIndex(QStringLiteral("FIRMA_KEY"));
    for (int row = 0; row < firms.rowCount(); ++row)
        ComFirmalar->addItem(firms.textAt(row, firmName), firms.textAt(row, firmKey));
    // The first firm is preselected; with no firms nothing is selected and the note below the
    // selectors shows.
    ComFirmalar->setCurrentIndex(ComFirmalar->count() > 0 ? 0 : -1);
    LabelFirmaYok->setVisible(ComFirmalar->count() == 0);

    const QDate today = Today::date();
    // findText gives -1 when today's year or month is not in the list, which leaves that selector
    // empty.
    ComYil->setCurrentIndex(ComYil->findText(Period::yearText(today)));
    ComAy->setCurrentIndex(ComAy->findText(Period::monthName(today.month())));

    // Fills the projects of the preselected firm; the route list stays empty until a project is
    // chosen.
    FirmaProjeBul();
    // Reading the rows also sums them (refreshSums).
    PuantajBul();

    // The hidden plate selector lists the vehicles, which a "Firma" login may not read.
    if (!DM->hidesOwnerColumns())
        fillPlateCombo(ComPlaka);
}

void TPuantaj::FirmaProjeBul()
{
    // The firm key comes from the item's data, not its name, so two firms of one name each get
    // their own projects.
    FirmaKimlik = ComFirmalar->currentData().toString();
    Dataset &projects = lookUp({QStringLiteral(" SELECT * FROM PROJELER WHERE FIRMA_KODU=:FIRMA_KODU ORDER BY ")
                                   + DM->DB.dialect().turkishCollate(QStringLiteral("PROJE_ADI"))},
                               {{QStringLiteral("FIRMA_KODU"), FirmaKimlik}});
    const int name = projects.fieldIndex(QStringLiteral("PROJE_ADI"));
    QStringList names;
    for (int row = 0; row < projects.rowCount(); ++row)
        names << projects.textAt(row, name);
    ComProje->clear();
    ComProje->addItems(names);
    // No project is preselected, so the routes and rows wait for the user's choice.
    ComProje->setCurrentIndex(-1);
}

void TPuantaj::GuzergahBul()
{
    // The project key is found by the project's name within the current firm.
    ProjeKimlik = lookUp({QStringLiteral(" SELECT * FROM PROJELER  "),
                          QStringLiteral(" WHERE FIRMA_KODU=:FIRMA_KODU"),
                          QStringLiteral(" AND PROJE_ADI=:PROJE_ADI")},
                         {{QStringLiteral("FIRMA_KODU"), FirmaKimlik},
                          {QStringLiteral("PROJE_ADI"), ComProje->currentText()}})
                      .asString(QStringLiteral("KIMLIK"));
    // Lists the routes of this project and firm in Turkish alphabetical order.
    Dataset &routes = lookUp({QLatin1Char(' ') + DM->selectFrom(QStringLiteral("GUZERGAHLAR")),
                              QStringLiteral(" WHERE PROJE_KIMLIK=:PROJE_KIMLIK"),
                              QStringLiteral(" AND FIRMA_KIMLIK=:FIRMA_KIMLIK  ORDER BY ") + DM->DB.dialect().turkishCollate(QStringLiteral("GUZERGAH"))},
                             {{QStringLiteral("PROJE_KIMLIK"), ProjeKimlik},
                              {QStringLiteral("FIRMA_KIMLIK"), FirmaKimlik}});
    const int name = routes.fieldIndex(QStringLiteral("GUZERGAH"));
    QStringList names{QString()}; // the empty item chooses every route of the project
    for (int row = 0; row < routes.rowCount(); ++row)
        names << routes.textAt(row, name);
    ComGuzergahlar->clear();
    ComGuzergahlar->addItems(names);
    // No route is selected after a refill; the empty first item must be chosen to mean every
    // route.
    ComGuzergahlar->setCurrentIndex(-1);
}

void TPuantaj::AracFiyatBul()
{
    // Looks the route up by name within the current project and firm, and stores its plate,
    // prices, key and owner for the next appended row.
    Dataset &route = lookUp({QLatin1Char(' ') + DM->selectFrom(QStringLiteral("GUZERGAHLAR")),
                             QStringLiteral(" WHERE PROJE_KIMLIK=:PROJE_KIMLIK"),
                             QStringLiteral(" AND FIRMA_KIMLIK=:FIRMA_KIMLIK"),
                             QStringLiteral(" AND GUZERGAH=:GUZERGAH")},
                            {{QStringLiteral("PROJE_KIMLIK"), ProjeKimlik},
                             {QStringLiteral("FIRMA_KIMLIK"), FirmaKimlik},
                             {QStringLiteral("GUZERGAH"), ComGuzergahlar->currentText()}});
    AracPlaka = route.asString(QStringLiteral("PLAKA"));
    ArabaciTutar = route.asString(QStringLiteral("ARABACI"));
    FirmaTutar = route.asString(QStringLiteral("FIRMA"));
    GuzergahKimlik = route.asString(QStringLiteral("KIMLIK"));
    AracSahibi = route.asString(QStringLiteral("ARAC_SAHIBI"));
}

void TPuantaj::PuantajBul()
{
    // A typed cell is written before its rows are read again; when it cannot be, they stay.
    if (!postPendingEdit())
        throw SilentAbort();
    // The grid counts as busy until this method returns or throws.
    BusyScope busy(*cxGridDBTableView1);
    // The rows are chosen by the selectors' current texts plus the firm key; an empty route text
    // takes every route of the project.
    TimesheetRows::open(*DM, {.route = ComGuzergahlar->currentText(), .firmKey = FirmaKimlik,
                              .month = ComAy->currentText(), .year = ComYil->currentText(),
                              .plate = ComPlaka->currentText(), .project = ComProje->currentText()});
    Dataset &puantaj = *DM->PuantajDB;
    // The grid takes the dataset once it holds this screen's rows; bound earlier it
    // would also lay its columns out over the rows left from the previous opening.
    if (!cxGridDBTableView1->dataset())
        cxGridDBTableView1->setDataset(&puantaj);
    for (const QString &field : MoneyFields)
        if (puantaj.fieldDef(puantaj.fieldIndex(field)).displayFormat != TurkishFormat::MoneyFormat)
            puantaj.setDisplayFormat(field, TurkishFormat::MoneyFormat);
    // Runs after every read, so the message comes back each time the same bad rows are listed.
    reportUncalculatedRows(puantaj);
}

// Rows whose totals cannot be computed (a day cell out of range) are listed with empty
// totals in the warning colour; one message names them all.
void TPuantaj::reportUncalculatedRows(const Dataset &puantaj)
{
    // Example line: "Kayıt No 12 (route name): error text" for each row whose calculationError is
    // not empty.
    if (!puantaj.hasCalculationErrors())
        return;
    const int key = puantaj.fieldIndex(QStringLiteral("PUANTAJ_KIMLIK"));
    const int route = puantaj.fieldIndex(QStringLiteral("GUZERGAH"));
    QStringList lines{QStringLiteral("Şu satırların toplamları hesaplanamadı; toplamları boş gösteriliyor:")};
    for (int row = 0; row < puantaj.rowCount(); ++row) {
        const QString error = puantaj.calculationError(row);
        if (!error.isEmpty())
            lines << QStringLiteral("Kayıt No %1 (%2): %3")
                         .arg(puantaj.textAt(row, key), puantaj.textAt(row, route), error);
    }
    Dialogs::instance().message(lines.join(QLatin1Char('\n')));
}

void TPuantaj::Hesapla()
{
    // The labels are cleared first, so a failure while summing leaves no old totals on screen.
    LabelTEK->clear();
    LabelARABACI->clear();
    LabelFIRMA->clear();
    Dataset &puantaj = *DM->PuantajDB;
    puantaj.open();
    // The listed rows are read where they stand: the current row, and a row being
    // typed into, stay as they are.
    const int tripsField = puantaj.fieldIndex(QStringLiteral("TOPLAM_TUR"));
    const int ownerField = puantaj.fieldIndex(QStringLiteral("ARABACI_TOPLAMI"));
    const int firmField = puantaj.fieldIndex(QStringLiteral("FIRMA_TOPLAMI"));
    auto numberAt = [&puantaj](int row, int field) {
        double number = 0;
        switch (puantaj.numberAt(row, field, number)) {
        case Dataset::CellNumber::Double: return number;
        case Dataset::CellNumber::Null: return 0.0;
        default: return puantaj.valueAt(row, field).toDouble();
        }
    };
    double trips = 0;
    double owner = 0;
    double firm = 0;
    // Example: TOPLAM_TUR values 20, empty and 22 over three rows give "Tek: 42".
    for (int row = 0; row < puantaj.rowCount(); ++row) {
        trips += numberAt(row, tripsField);
        owner += numberAt(row, ownerField);
        firm += numberAt(row, firmField);
    }
    LabelTEK->setText(QStringLiteral("Tek: ") + TurkishFormat::general(trips));
    // The owner and firm totals are shown with " TL" appended; the trip total has no unit.
    LabelARABACI->setText(QStringLiteral("Arabacı: ") + TurkishFormat::general(owner) + QStringLiteral(" TL"));
    LabelFIRMA->setText(QStringLiteral("Firma: ") + TurkishFormat::general(firm) + QStringLiteral(" TL"));
}

// --- selector events ------------------------------------------------------------------

// A choice made with the mouse raises both the change and the close event of a
// selector. Their look-ups run in the order raised, each once, and the rows are
// read once, when the input event that raised them is done.
void TPuantaj::selectionEvent(SelectionStep step)
{
    // Only the first step of a pass queues the handler; later steps from the same input event join
    // the list, and duplicates are dropped, so a firm click gives [FirmChanged, ProjectChanged].
    if (m_pendingSelection.isEmpty())
        QMetaObject::invokeMethod(this, &TPuantaj::handleSelectionEvents, Qt::QueuedConnection);
    if (!m_pendingSelection.contains(step))
        m_pendingSelection << step;
}

void TPuantaj::handleSelectionEvents()
{
    if (m_pendingSelection.isEmpty())
        return;
    // The list is emptied before the steps run, so a step raised during the run starts a new pass;
    // a button click drains it directly, and the queued call then finds it empty.
    const QVector<SelectionStep> steps = std::exchange(m_pendingSelection, {});
    runAction([&] {
        for (SelectionStep step : steps) {
            if (step == SelectionStep::FirmChanged)
                firmChanged();
            else if (step == SelectionStep::ProjectChanged)
                projectChanged();
        }
        // Every pass ends with one read and one sum, which is all a ReloadOnly step asks for.
        PuantajBul();
        Hesapla();
    });
}

void TPuantaj::firmChanged()
{
    // Both dependent lists are cleared before the projects are refilled, so no route of the old
    // firm stays selectable.
    ComProje->clear();
    ComGuzergahlar->clear();
    FirmaProjeBul();
}

void TPuantaj::projectChanged()
{
    // The routes are cleared before GuzergahBul refills them for the project now chosen.
    ComGuzergahlar->clear();
    GuzergahBul();
}

void TPuantaj::ComFirmalarChange() { selectionEvent(SelectionStep::FirmChanged); }
void TPuantaj::ComProjeChange() { selectionEvent(SelectionStep::ProjectChanged); }
void TPuantaj::ComGuzergahlarChange() { selectionEvent(SelectionStep::ReloadOnly); }
void TPuantaj::ComYilChange() { selectionEvent(SelectionStep::ReloadOnly); }
void TPuantaj::ComAyChange() { selectionEvent(SelectionStep::ReloadOnly); }

void TPuantaj::cxGridDBTableView1Editing()
{
    Hesapla();
}

// --- toolbar --------------------------------------------------------------------------

// The row operations need a firm; without one they say so rather than do nothing.
void TPuantaj::requireFirm() const
{
    // The key is checked, not the text, so an item for a firm whose row is gone counts as no firm.
    if (ComFirmalar->currentData().toString().isEmpty()) {
        Dialogs::instance().message(NoFirmChosen);
        throw SilentAbort();
    }
}

// The plate selector is not required; every other selector must have a value and the firm item a
// key.
bool TPuantaj::allFiveSelected() const
{
    return !ComFirmalar->currentData().toString().isEmpty() && !ComProje->currentText().isEmpty()
           && !ComGuzergahlar->currentText().isEmpty() && !ComYil->currentText().isEmpty()
           && !ComAy->currentText().isEmpty();
}

void TPuantaj::SpeedGuzergahEkleClick()
{
    requirePermission(flag("KPuantajEkle"));
    requireFirm();
    // Adding all routes needs a project, year and month, and the route selector left on its empty
    // "every route" item; otherwise the click does nothing.
    if (ComProje->currentText().isEmpty() || ComYil->currentText().isEmpty() || ComAy->currentText().isEmpty()
        || !ComGuzergahlar->currentText().isEmpty())
        return;
    if (!confirmRoutesAddedAgain())
        return;
    // Uses the ProjeKimlik stored by the last GuzergahBul, then reads the rows again so the new
    // ones show.
    TimesheetRows::addAllRoutes(*DM, FirmaKimlik, ProjeKimlik, ComAy->currentText(), ComYil->currentText());
    PuantajBul();
}

// A second run (or one after a lost connection, when nobody can tell whether the first
// was stored) would add every route's row again: when some of the project's routes
// already have a row this month, the user decides.
bool TPuantaj::confirmRoutesAddedAgain()
{
    // Gathers the keys of the project's current routes.
    Dataset &routes = lookUp({QStringLiteral(" SELECT KIMLIK FROM GUZERGAHLAR "),
                              QStringLiteral(" WHERE PROJE_KIMLIK=:PROJE_KIMLIK AND FIRMA_KIMLIK=:FIRMA_KIMLIK")},
                             {{QStringLiteral("PROJE_KIMLIK"), ProjeKimlik}, {QStringLiteral("FIRMA_KIMLIK"), FirmaKimlik}});
    QSet<QString> projectRoutes;
    for (int row = 0; row < routes.rowCount(); ++row)
        projectRoutes.insert(routes.textAt(row, 0));
    Dataset &rows = lookUp({QStringLiteral(" SELECT GUZERGAH_KIMLIK FROM tPuantaj "),
                            QStringLiteral(" WHERE FIRMA_KIMLIK=:FIRMA_KIMLIK AND PROJE_KIMLIK=:PROJE_KIMLIK"),
                            QStringLiteral(" AND DONEM_AY=:DONEM_AY AND DONEM_YIL=:DONEM_YIL")},
                           {{QStringLiteral("FIRMA_KIMLIK"), FirmaKimlik},
                            {QStringLiteral("PROJE_KIMLIK"), ProjeKimlik},
                            {QStringLiteral("DONEM_AY"), ComAy->currentText()},
                            {QStringLiteral("DONEM_YIL"), ComYil->currentText()}});
    // Keys are trimmed before comparing, and rows whose route is no longer in the project are not
    // counted; e.g. routes {1,2,3} and month rows {"2 ","5"} give one route and the question names
    // 1.
    QSet<QString> routesWithRows;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (const QString route = rows.textAt(row, 0).trimmed(); projectRoutes.contains(route))
            routesWithRows.insert(route);
    if (routesWithRows.isEmpty())
        return true;
    return Dialogs::instance().question(
        QStringLiteral("Tüm Güzergahları Ekle"),
        QStringLiteral("%1 güzergahın bu ay için satırı zaten var. Yine de eklensin mi?").arg(routesWithRows.size()),
        Dialogs::Icon::Question);
}

void TPuantaj::SpeedKaydetClick()
{
    requirePermission(flag("KPuantajEkle"));
    requireFirm();
    if (!allFiveSelected())
        return;
    AracFiyatBul();
    // The row takes both names and keys of the firm and project, the chosen period and the login's
    // display name as EKLEYEN.
    appendRow(*DM->PuantajDB, {
        {QStringLiteral("PROJE_ADI"), ComProje->currentText()},
        {QStringLiteral("FIRMA_ADI"), ComFirmalar->currentText()},
        {QStringLiteral("GUZERGAH"), ComGuzergahlar->currentText()},
        {QStringLiteral("DONEM_AY"), ComAy->currentText()},
        {QStringLiteral("DONEM_YIL"), ComYil->currentText()},
        {QStringLiteral("ARAC_PLAKA"), AracPlaka},
        {QStringLiteral("ARABACI_TUTAR"), ArabaciTutar},
        {QStringLiteral("FIRMA_TUTAR"), FirmaTutar},
        {QStringLiteral("EKLEYEN"), DM->KGorunenAd},
        {QStringLiteral("PROJE_KIMLIK"), ProjeKimlik},
        {QStringLiteral("FIRMA_KIMLIK"), FirmaKimlik},
        {QStringLiteral("GUZERGAH_KIMLIK"), GuzergahKimlik},
        {QStringLiteral("ARAC_SAHIBI"), AracSahibi},
    });
}

void TPuantaj::SpeedEkstraClick()
{
    requirePermission(flag("KPuantajEkle"));
    requireFirm();
    if (!allFiveSelected())
        return;
    {
        // The extra-entry dialog is scoped, so it is destroyed before the rows are read again and
        // summed.
        TEkstraPuantaj ekstra(this);
        ekstra.FProjeAdi = ComProje->currentText();
        ekstra.FFirmaAdi = ComFirmalar->currentText();
        ekstra.FYil = ComYil->currentText();
        ekstra.FAy = ComAy->currentText();
        ekstra.FProjeKimlik = ProjeKimlik;
        ekstra.FFirmaKimlik = FirmaKimlik;
        Dialogs::instance().exec(&ekstra);
    }
    PuantajBul();
    Hesapla();
}

void TPuantaj::SpeedSilClick()
{
    requirePermission(flag("KPuantajSil"));
    if (!confirmDeletion())
        return;
    Dataset &puantaj = *DM->PuantajDB;
    // Only the current row is removed, and only when the list holds any.
    if (!puantaj.isEmpty())
        puantaj.remove();
    Hesapla();
}

void TPuantaj::SpeedOnayClick()
{
    requirePermission(flag("KPuantajOnay"));
    // The user confirms first; an empty list is reported only after that.
    if (!confirmListedRun(QStringLiteral("Puantajı Onayla | Uyarı"),
                          QStringLiteral("...:: TÜM PUANTAJLAR ONAYLANACAK BİRDAHA İŞLEM YAPAMAYACAKSINIZ! ::...")))
        return;
    // Hands the run to TimesheetRuns::approve with today's date.
    TimesheetRuns::approve(*DM, Today::date());
}

void TPuantaj::SpeedOdendiClick()
{
    requirePermission(flag("KPuantajOdemeOnay"));
    if (!confirmListedRun(QStringLiteral("Puantajı Ödeme Onayla | Uyarı"),
                          QStringLiteral("...:: TÜM PUANTAJLAR ÖDEME ONAYLANACAK BİRDAHA İŞLEM YAPAMAYACAKSINIZ! ::...")))
        return;
    // TimesheetRuns::pay is given today's date and the message for unapproved rows as a callback.
    TimesheetRuns::pay(*DM, Today::date(), [] {
        Dialogs::instance().message(QStringLiteral("Onaylanmamış puantaja ödeme yapamazsınız..!"));
    });
}

void TPuantaj::SpeedYazdirClick()
{
    {
        // The print screen receives the selectors' texts, not their keys, and is destroyed when
        // this block ends.
        TPPuantajYazdir yazdir(this);
        yazdir.FFirma = ComFirmalar->currentText();
        yazdir.FProje = ComProje->currentText();
        yazdir.FPlaka = ComPlaka->currentText();
        yazdir.FYil = ComYil->currentText();
        yazdir.FAy = ComAy->currentText();
        // The print screen reads rows of its own; the grid and its sums stay as they are.
        Dialogs::instance().exec(&yazdir);
    }
}

// An approval or payment run goes ahead once confirmed, over a list that holds rows.
bool TPuantaj::confirmListedRun(const QString &caption, const QString &firstLine)
{
    if (!confirmRun(caption, firstLine))
        return false;
    // Checked after the confirmation, so an empty list gives the NothingToApprove message instead
    // of a run.
    if (DM->PuantajDB->isEmpty()) {
        Dialogs::instance().message(NothingToApprove);
        return false;
    }
    return true;
}
