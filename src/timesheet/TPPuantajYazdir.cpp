/*
 * Print dialog for the timesheet screen's selection, offering a firm report, e-Fatura creation and
 * listing, and an owner (arabacı) report. On each show made by the program it shows the selection,
 * restores the last VAT and withholding items, shows only the panels the user's permissions allow,
 * lists the plates PuantajDB holds, and captures PuantajDB's statement and parameter values. The
 * firm actions rerun that captured statement into the dialog's own dataset. The owner action
 * builds its own timesheet and voucher queries. Before any printout, rows with values on days past
 * their month's end bring up a question.
 */
#include "TPPuantajYazdir.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "DaysOutsidePeriod.h"
#include "Dialogs.h"
#include "LookUp.h"
#include "PermissionGate.h"
#include "Permissions.h"
#include "Report.h"
#include "TDM.h"
#include "TEFaturaListesi.h"
#include "TEFaturaOlustur.h"
#include "UserSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// VAT items and the KDVOrani each sets, in list order. The first four are the
// original list; today's rates follow them.
const QList<QPair<QString, QString>> VatRates = {
    {QStringLiteral("9"), QStringLiteral("9")},   {QStringLiteral("8"), QStringLiteral("8")},
    {QStringLiteral("18"), QStringLiteral("18")}, {QStringLiteral("0"), QStringLiteral("0")},
    {QStringLiteral("20"), QStringLiteral("20")}, {QStringLiteral("10"), QStringLiteral("10")},
    {QStringLiteral("1"), QStringLiteral("1")},
};

// One withholding item: the text shown in the list and the two parts given to the report, e.g.
// "7/10" gives 7 and 10.
struct Withholding
{
    QString item;
    QString numerator;   // FBolen
    QString denominator; // FBolunen
};
// The order must match ComboTevkifat's items, because SpeedArabaciClick picks the entry by the
// combo's index.
const QList<Withholding> Withholdings = {
    {QStringLiteral("3/10"), QStringLiteral("3"), QStringLiteral("10")},
    {QStringLiteral("5/10"), QStringLiteral("5"), QStringLiteral("10")},
    {QStringLiteral("7/10"), QStringLiteral("7"), QStringLiteral("10")},
    {QStringLiteral("9/10"), QStringLiteral("9"), QStringLiteral("10")},
    {QStringLiteral("1/1"), QStringLiteral("1"), QStringLiteral("1")},
};

// Owner report layout, located through findTemplate when printing.
const QString OwnerTemplate = QStringLiteral("PuantajRaporArabaci.xml");

// The VAT and withholding items a login name chose last, on this workstation.
QString choicesKey(const QString &choice)
{
    // The login name is percent-encoded, so a '/' in it cannot add a settings level: "a/b" becomes
    // "a%2Fb".
    return QStringLiteral("%1/%2/%3")
        .arg(TPPuantajYazdir::ChoicesGroup, QString::fromLatin1(QUrl::toPercentEncoding(DM->KKullanci)), choice);
}
const QString VatChoice = QStringLiteral("KDV");
const QString WithholdingChoice = QStringLiteral("Tevkifat");

QString permissionFlag(const char *name)
{
    // Reads the permission value stored in DM under the given name; Permissions::allows turns it
    // into a yes or no.
    return DM->flag(QString::fromLatin1(name));
}

QString period(const QString &month, const QString &year)
{
    // Trimming removes the space when one part is missing, e.g. ("Kasım", "2026") gives "Kasım
    // 2026", ("", "2026") gives "2026", and two empty parts give "".
    return QStringList{month, year}.join(QLatin1Char(' ')).trimmed();
}

} // namespace

TPPuantajYazdir::TPPuantajYazdir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPPuantajYazdir"));
    setWindowTitle(QStringLiteral("PPuantajYazdir"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed border, sized to the visible panels

    // The dialog reads into datasets of its own, so printing leaves the rows of the timesheet
    // screen's PuantajDB as they are.
    m_rows = DM->newTimesheetRows(QStringLiteral("YazdirPuantajDB"), this);
    m_vouchers = new Dataset(QStringLiteral("YazdirNakitHareketDB"), &DM->DB, this);
    m_vehicle = new Dataset(QStringLiteral("YazdirAracDB"), &DM->DB, this);

    // What a printout will cover, before it is made.
    LabelSecim = new QLabel(this);
    LabelSecim->setObjectName(QStringLiteral("LabelSecim"));
    LabelSecim->setWordWrap(true);
    layout->addWidget(LabelSecim);

    PanelFIRMA = new QFrame(this);
    PanelFIRMA->setObjectName(QStringLiteral("PanelFIRMA"));
    PanelFIRMA->setFrameShape(QFrame::StyledPanel);
    auto *firmLayout = new QVBoxLayout(PanelFIRMA);
    firmLayout->addWidget(addButton(PanelFIRMA, QStringLiteral("SpeedFirma"), QStringLiteral("Firma Rapor Yazdır"),
                                    &TPPuantajYazdir::SpeedFirmaClick));
    firmLayout->addWidget(addButton(PanelFIRMA, QStringLiteral("SpeedEFatura"), QStringLiteral("e-Fatura Oluştur"),
                                    &TPPuantajYazdir::SpeedEFaturaClick));
    firmLayout->addWidget(addButton(PanelFIRMA, QStringLiteral("SpeedEFaturaListesi"), QStringLiteral("e-Fatura Listesi"),
                                    &TPPuantajYazdir::SpeedEFaturaListesiClick));
    layout->addWidget(PanelFIRMA);

    PanelARABACI = new QFrame(this);
    PanelARABACI->setObjectName(QStringLiteral("PanelARABACI"));
    PanelARABACI->setFrameShape(QFrame::StyledPanel);
    auto *ownerLayout = new QGridLayout(PanelARABACI);
    auto caption = [&](const QString &text, int row) {
        auto *label = new QLabel(text, PanelARABACI);
        ownerLayout->addWidget(label, row, 0);
        return label;
    };
    // The timesheet screen's plate selector is hidden, so the owner panel has its own.
    ComPlaka = new QComboBox(PanelARABACI);
    ComPlaka->setObjectName(QStringLiteral("ComPlaka"));
    ComPlaka->setEditable(true);
    ComPlaka->setInsertPolicy(QComboBox::NoInsert);
    ComPlaka->setMinimumWidth(160);
    // Uppercases the plate as the user types and keeps the cursor where it was. textEdited fires
    // only on user edits, so the setText here does not trigger it again.
    connect(ComPlaka->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = ComPlaka->lineEdit()->cursorPosition();
        ComPlaka->lineEdit()->setText(text.toUpper());
        ComPlaka->lineEdit()->setCursorPosition(cursor);
    });
    caption(QStringLiteral("Plaka"), 0)->setBuddy(ComPlaka);
    ownerLayout->addWidget(ComPlaka, 0, 1);
    ChkPLAKAYA_BAGLI_TUM_ARACLAR = new QCheckBox(QStringLiteral("Plakaya Bağlı Tüm Araçlar"), PanelARABACI);
    ChkPLAKAYA_BAGLI_TUM_ARACLAR->setObjectName(QStringLiteral("ChkPLAKAYA_BAGLI_TUM_ARACLAR"));
    ChkPLAKAYA_BAGLI_TUM_ARACLAR->setToolTip(QStringLiteral("Plaka sahibine bağlı tüm araçları listeler."));
    ownerLayout->addWidget(ChkPLAKAYA_BAGLI_TUM_ARACLAR, 1, 0, 1, 2);
    ComKDV = new QComboBox(PanelARABACI);
    ComKDV->setObjectName(QStringLiteral("ComKDV"));
    // Items are added in VatRates order so that a combo index is also an index into VatRates.
    for (const auto &rate : VatRates)
        ComKDV->addItem(rate.first);
    caption(QStringLiteral("KDV % Oranı"), 2)->setBuddy(ComKDV);
    ownerLayout->addWidget(ComKDV, 2, 1);
    ComboTevkifat = new QComboBox(PanelARABACI);
    ComboTevkifat->setObjectName(QStringLiteral("ComboTevkifat"));
    for (const Withholding &ratio : Withholdings)
        ComboTevkifat->addItem(ratio.item);
    caption(QStringLiteral("Tevkifat Oranı"), 3)->setBuddy(ComboTevkifat);
    ownerLayout->addWidget(ComboTevkifat, 3, 1);
    ownerLayout->addWidget(addButton(PanelARABACI, QStringLiteral("SpeedArabaci"), QStringLiteral("Arabacı Rapor Yazdır"),
                                     &TPPuantajYazdir::SpeedArabaciClick),
                           4, 0, 1, 2);
    layout->addWidget(PanelARABACI);
}

QToolButton *TPPuantajYazdir::addButton(QWidget *panel, const QString &name, const QString &caption,
                                        void (TPPuantajYazdir::*handler)())
{
    auto *button = new QToolButton(panel);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumWidth(220);
    // Each button's handler runs through runAction, as FormShow does.
    connect(button, &QToolButton::clicked, this, [this, handler] { runAction([this, handler] { (this->*handler)(); }); });
    return button;
}

void TPPuantajYazdir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system; only a show made by the program reloads the
    // dialog.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TPPuantajYazdir::FormShow()
{
    LabelSecim->setText(selectionText());
    // The defaults 9 and 1/1 are set first; restoreChoices replaces them only with a stored item
    // that is still in the list.
    ComKDV->setCurrentIndex(ComKDV->findText(QStringLiteral("9")));
    ComboTevkifat->setCurrentIndex(ComboTevkifat->findText(QStringLiteral("1/1")));
    restoreChoices();
    // Each panel is shown only when its permission allows it; the click handlers check the same
    // permission again.
    PanelFIRMA->setVisible(Permissions::allows(permissionFlag("KPuantajFirmaYazdir")));
    PanelARABACI->setVisible(Permissions::allows(permissionFlag("KPuantajArabaciYazdir")));
    ChkPLAKAYA_BAGLI_TUM_ARACLAR->setChecked(false);
    ComPlaka->clear();
    ComPlaka->addItems(listedPlates());
    // findText gives -1 when FPlaka is not among the listed plates, leaving no item chosen;
    // setEditText still puts FPlaka in the editor, so that plate can be printed.
    ComPlaka->setCurrentIndex(ComPlaka->findText(FPlaka));
    ComPlaka->setEditText(FPlaka);
    // Captured on show, so a later change on the timesheet screen reaches the firm actions only
    // after the dialog is shown again.
    rememberTimesheetSelection();
    // Resized after the panels' visibility changes, then centred over the parent's window.
    adjustSize();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

// The owner panel offers the plates of the rows the timesheet screen listed.
QStringList TPPuantajYazdir::listedPlates() const
{
    const Dataset &puantaj = *DM->PuantajDB;
    QStringList plates;
    // A closed PuantajDB gives no plates.
    if (!puantaj.isOpen())
        return plates;
    const int plate = puantaj.fieldIndex(QStringLiteral("ARAC_PLAKA"));
    for (int row = 0; row < puantaj.rowCount(); ++row) {
        const QString text = puantaj.textAt(row, plate);
        // Empty plates are skipped and each plate is kept once.
        if (!text.isEmpty() && !plates.contains(text))
            plates << text;
    }
    // QStringList::sort compares case-sensitively by character code, not by Turkish collation.
    plates.sort();
    return plates;
}

QString TPPuantajYazdir::selectionText() const
{
    const QString none = QStringLiteral("(seçilmedi)");
    // "(seçilmedi)" stands in for a missing firm or period; an empty project means all projects
    // and is shown as "Tüm Projeler".
    return QStringLiteral("Firma: %1\nProje: %2\nDönem: %3")
        .arg(FFirma.isEmpty() ? none : FFirma, FProje.isEmpty() ? QStringLiteral("Tüm Projeler") : FProje,
             period(FAy, FYil).isEmpty() ? none : period(FAy, FYil));
}

// The last VAT and withholding choices of the logged-in account; the Part's defaults
// stay for a first print.
void TPPuantajYazdir::restoreChoices()
{
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    for (auto [box, choice] : {std::pair{ComKDV, VatChoice}, std::pair{ComboTevkifat, WithholdingChoice}}) {
        // findText gives -1 when nothing is stored or the stored text is no longer an item, and
        // then the default stays.
        const int stored = box->findText(settings.value(choicesKey(choice)).toString());
        if (stored >= 0)
            box->setCurrentIndex(stored);
    }
}

void TPPuantajYazdir::storeChoices() const
{
    // Called only by the owner report after its confirmation, so a print the user abandons leaves
    // the saved choices unchanged.
    QSettings settings(UserSettings::Organisation, UserSettings::Application);
    settings.setValue(choicesKey(VatChoice), ComKDV->currentText());
    settings.setValue(choicesKey(WithholdingChoice), ComboTevkifat->currentText());
}

// A month holding values on days it does not have is printed only when the user says so.
bool TPPuantajYazdir::confirmDaysOutsidePeriod(const Dataset &rows) const
{
    const QStringList lines = DaysOutsidePeriod::describeRows(rows);
    // With nothing to report the print goes ahead without a question.
    if (lines.isEmpty())
        return true;
    return Dialogs::instance().question(
        QStringLiteral("Yazdır | Uyarı"),
        QStringLiteral("Yazdırılacak satırlarda ayda olmayan günlere girilmiş değerler var; bu değerler "
                       "toplamlara katılıyor:\n%1\nYine de yazdırılsın mı?")
            .arg(lines.join(QLatin1Char('\n'))),
        Dialogs::Icon::Warning);
}

// PuantajDB's statement and the values of the parameters it names, as the
// timesheet screen left them.
void TPPuantajYazdir::rememberTimesheetSelection()
{
    const Dataset &puantaj = *DM->PuantajDB;
    m_timesheetSql = puantaj.sql();
    m_timesheetParams.clear();
    // Collects each :NAME in the statement text with the value PuantajDB holds for it. For
    // example, "FIRMA_KIMLIK=:FIRMA_KIMLIK AND DONEM_AY=:DONEM_AY" captures FIRMA_KIMLIK and
    // DONEM_AY.
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (const auto &match : parameter.globalMatch(puantaj.sqlText()))
        m_timesheetParams.insert(match.captured(1), puantaj.param(match.captured(1)));
}

void TPPuantajYazdir::SpeedFirmaClick()
{
    // A firm must be chosen on the timesheet screen; the permission is checked only after that.
    if (FFirma.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Yazdırmadan önce en az firma seçimi yapılmalıdır."));
        return;
    }
    requirePermission(permissionFlag("KPuantajFirmaYazdir"));
    // The rows the timesheet screen lists, read again into the printout's own dataset.
    requery(*m_rows, m_timesheetSql, m_timesheetParams);
    // Cancelling the warning ends the action before any report is loaded.
    if (!confirmDaysOutsidePeriod(*m_rows))
        return;

    Report &report = frxRAPOR();
    report.loadFirmLayout();
    // Datasets are cleared first, then only the reread timesheet rows are bound, as frxPuantajDB.
    report.clearDatasets();
    report.setDataset(QStringLiteral("frxPuantajDB"), m_rows);
    // For firm "X" with no project this gives "X / Tüm Projeler"; with project "P" it gives "X /
    // P".
    report.setLiteralText(QStringLiteral("Memo_FirmaUnvani"),
                          FFirma + (FProje.isEmpty() ? QStringLiteral(" / Tüm Projeler") : QStringLiteral(" / ") + FProje));
    report.setTitle(QStringLiteral("Puantaj Raporu - %1 - %2").arg(FFirma, period(FAy, FYil)));
    report.showPreview();
}

// The key of the firm the timesheet lists, or of the firm by that name.
QVariant TPPuantajYazdir::chosenFirmKey() const
{
    // A non-empty FIRMA_KIMLIK parameter from the timesheet statement is used first; otherwise the
    // key is looked up by the firm's name.
    const QVariant key = m_timesheetParams.value(QStringLiteral("FIRMA_KIMLIK"));
    if (!key.toString().isEmpty())
        return key;
    return lookUp({QStringLiteral(" SELECT * FROM FIRMALAR WHERE FIRMA_ADI=:FIRMA_ADI")}, {{QStringLiteral("FIRMA_ADI"), FFirma}})
        .value(QStringLiteral("KIMLIK"));
}

// The month's e-Fatura to the firm, for the project chosen in the timesheet or all of them.
void TPPuantajYazdir::SpeedEFaturaClick()
{
    if (FFirma.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("e-Fatura oluşturmadan önce firma seçimi yapılmalıdır."));
        return;
    }
    requirePermission(permissionFlag("KPuantajFirmaYazdir"));
    // The period is checked after the permission, because an invoice covers one month of one year.
    if (FAy.isEmpty() || FYil.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("e-Fatura oluşturmadan önce dönem (ay ve yıl) seçilmelidir."));
        return;
    }
    // The invoice dialog is opened only after the user accepts any warning about the reread rows.
    requery(*m_rows, m_timesheetSql, m_timesheetParams);
    if (!confirmDaysOutsidePeriod(*m_rows))
        return;
    // Modal dialog on the stack, given the firm key and the timesheet's selection before it runs.
    TEFaturaOlustur invoice(this);
    invoice.FFirmaKimlik = chosenFirmKey();
    invoice.FFirma = FFirma;
    invoice.FProje = FProje;
    invoice.FAy = FAy;
    invoice.FYil = FYil;
    Dialogs::instance().exec(&invoice);
}

// The invoices made for the firm, each to save again or print.
void TPPuantajYazdir::SpeedEFaturaListesiClick()
{
    if (FFirma.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("e-Fatura listesi için önce firma seçimi yapılmalıdır."));
        return;
    }
    requirePermission(permissionFlag("KPuantajFirmaYazdir"));
    // Only the firm's key and name are handed over; the list does not depend on the period.
    TEFaturaListesi list(this);
    list.FFirmaKimlik = chosenFirmKey();
    list.FFirma = FFirma;
    Dialogs::instance().exec(&list);
}

void TPPuantajYazdir::SpeedArabaciClick()
{
    // Only surrounding spaces are trimmed, so the plate is looked up as it was typed.
    const QString plate = ComPlaka->currentText().trimmed();
    if (plate.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Yazdırmadan önce plaka seçimi yapılmalıdır."));
        return;
    }
    requirePermission(permissionFlag("KPuantajArabaciYazdir"));
    const bool everyVehicleOfTheOwner = ChkPLAKAYA_BAGLI_TUM_ARACLAR->isChecked();

    // The owner comes from ARACLAR by plate and is used to filter when the box is checked and to
    // title the report.
    const QString owner = lookUp({QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")},
                                 {{QStringLiteral("PLAKA"), plate}})
                              .asString(QStringLiteral("ARAC_SAHIBI"));

    // The month's vouchers joined to their vehicle, ordered by voucher date and then key. When the
    // box is checked they are filtered by the voucher's own ARAC_SAHIBI, otherwise by plate.
    const QString voucherSelect = QStringLiteral(
        "SELECT NAKIT_HAREKET.*, ARACLAR.* FROM NAKIT_HAREKET  LEFT OUTER JOIN ARACLAR ON NAKIT_HAREKET.PLAKA = "
        "ARACLAR.PLAKA  where NAKIT_HAREKET.AY=:AY  AND NAKIT_HAREKET.YIL=:YIL  ");
    const QString voucherOrder = QStringLiteral(" ORDER BY NAKIT_HAREKET.FIS_TARIHI, NAKIT_HAREKET.KIMLIK");
    Dataset &vouchers =
        everyVehicleOfTheOwner
            ? requery(*m_vouchers,
                      {voucherSelect + QStringLiteral(" AND NAKIT_HAREKET.ARAC_SAHIBI=:ARAC_SAHIBI ") + voucherOrder},
                      {{QStringLiteral("AY"), FAy}, {QStringLiteral("YIL"), FYil}, {QStringLiteral("ARAC_SAHIBI"), owner}})
            : requery(*m_vouchers,
                      {voucherSelect + QStringLiteral(" AND NAKIT_HAREKET.PLAKA=:PLAKA ") + voucherOrder},
                      {{QStringLiteral("AY"), FAy}, {QStringLiteral("YIL"), FYil}, {QStringLiteral("PLAKA"), plate}});

    // PUANTAJ_KIMLIK>0 opens the WHERE so that every condition can start with AND. An empty month
    // or year adds no condition, which widens the report to every period.
    QStringList sql{QStringLiteral(" select * from tPuantaj where PUANTAJ_KIMLIK>0")};
    QVariantHash values;
    // The column name doubles as the parameter name, e.g. DONEM_AY gives " AND
    // DONEM_AY=:DONEM_AY".
    auto condition = [&](const QString &column, const QString &value) {
        sql << QStringLiteral(" AND %1=:%1").arg(column);
        values.insert(column, value);
    };
    if (!FAy.isEmpty())
        condition(QStringLiteral("DONEM_AY"), FAy);
    if (!FYil.isEmpty())
        condition(QStringLiteral("DONEM_YIL"), FYil);
    if (everyVehicleOfTheOwner)
        condition(QStringLiteral("ARAC_SAHIBI"), owner);
    else
        condition(QStringLiteral("ARAC_PLAKA"), plate);
    sql << QStringLiteral(" ORDER BY PUANTAJ_KIMLIK");
    // Reads into m_rows, replacing any rows a firm action read before.
    Dataset &puantaj = requery(*m_rows, sql, values);
    if (!confirmDaysOutsidePeriod(puantaj))
        return;
    // The VAT and withholding items are saved only once the user goes ahead with the print.
    storeChoices();

    // The chosen plate's vehicle is bound even for all of an owner's vehicles;
    // nameTheOwnersVehicles then overwrites the vehicle texts.
    Dataset &vehicle = requery(*m_vehicle, {QStringLiteral("select * from ARACLAR where PLAKA=:PLAKA")},
                               {{QStringLiteral("PLAKA"), plate}});

    Report &report = frxRAPOR();
    report.loadFromFile(findTemplate(OwnerTemplate));
    // The period is the chosen month, also when the owner has vouchers but no trips.
    report.setLiteralText(QStringLiteral("Memo_Donem"), QStringLiteral("Dönem: %1 / %2").arg(FAy, FYil));
    if (everyVehicleOfTheOwner)
        nameTheOwnersVehicles(owner, puantaj, vouchers);
    // qMax turns a -1 index (no item chosen) into the first entry. For example, ComKDV at "18"
    // (index 2) sets KDVOrani to 18, and "3/10" (index 0) sets FBolen 3 and FBolunen 10.
    const auto &vat = VatRates.at(qMax(0, ComKDV->currentIndex()));
    const Withholding &ratio = Withholdings.at(qMax(0, ComboTevkifat->currentIndex()));
    report.setVariable(QStringLiteral("KDVOrani"), vat.second);
    report.setVariable(QStringLiteral("FBolen"), ratio.numerator);
    report.setVariable(QStringLiteral("FBolunen"), ratio.denominator);
    report.clearDatasets();
    report.setDataset(QStringLiteral("frxPuantajDB"), &puantaj);
    report.setDataset(QStringLiteral("frxNakitGirisCikisDB"), &vouchers);
    report.setDataset(QStringLiteral("frxAraclarRaporDB"), &vehicle);
    // Titled by the owner when the box is checked and an owner was found, otherwise by the plate.
    report.setTitle(QStringLiteral("Arabacı Raporu - %1 - %2")
                        .arg(everyVehicleOfTheOwner && !owner.isEmpty() ? owner : plate, period(FAy, FYil)));
    report.showPreview();
}

// A statement for all of an owner's vehicles names the owner and the plates it covers
// where a single vehicle's statement shows its plate, model and type.
void TPPuantajYazdir::nameTheOwnersVehicles(const QString &owner, const Dataset &rows, const Dataset &vouchers)
{
    QStringList plates;
    auto collect = [&plates](const Dataset &set, const QString &field) {
        const int column = set.fieldIndex(field);
        // A dataset without the field adds nothing; each plate is added once, in the order met.
        for (int row = 0; column >= 0 && row < set.rowCount(); ++row)
            if (const QString plate = set.textAt(row, column); !plate.isEmpty() && !plates.contains(plate))
                plates << plate;
    };
    // Plates come from the owner's ARACLAR rows, then from the timesheet rows and the vouchers. A
    // plate with trips or vouchers under the owner therefore counts even when ARACLAR does not
    // list it under the owner.
    collect(lookUp({QStringLiteral(" SELECT PLAKA FROM ARACLAR WHERE ARAC_SAHIBI=:ARAC_SAHIBI")},
                   {{QStringLiteral("ARAC_SAHIBI"), owner}}),
            QStringLiteral("PLAKA"));
    collect(rows, QStringLiteral("ARAC_PLAKA"));
    collect(vouchers, QStringLiteral("PLAKA"));
    plates.sort();

    Report &report = frxRAPOR();
    report.setLiteralText(QStringLiteral("Memo_PlakaBaslik"), QStringLiteral("Araç Sahibi :"));
    report.setLiteralText(QStringLiteral("Memo_Plaka"), owner);
    report.setLiteralText(QStringLiteral("Memo_AracSahibiBaslik"), QStringLiteral("Araç Sayısı :"));
    // The count of the merged plates, e.g. "3" for three distinct plates.
    report.setLiteralText(QStringLiteral("Memo_AracSahibi"), QString::number(plates.size()));
    report.setLiteralText(QStringLiteral("Memo_MarkaModelBaslik"), QStringLiteral("Plakalar :"));
    // The type heading and value are emptied so that the plate list can take their space.
    report.setLiteralText(QStringLiteral("Memo_AracTuruBaslik"), QString());
    report.setLiteralText(QStringLiteral("Memo_AracTuru"), QString());
    // The plate list takes the two lines of model and type, wrapped, smaller when long.
    if (report.setLiteralText(QStringLiteral("Memo_MarkaModel"), plates.join(QStringLiteral(", ")))) {
        // The list is stretched down to Memo_AracTuru's bottom when that object exists. It is then
        // wrapped and aligned top-left, and more than six plates, e.g. seven, drop its font to 8.
        ReportObject *list = report.findObject(QStringLiteral("Memo_MarkaModel"));
        if (const ReportObject *below = report.findObject(QStringLiteral("Memo_AracTuru")))
            list->geometry.setBottom(below->geometry.bottom());
        list->wordWrap = true;
        list->alignment = Qt::AlignLeft | Qt::AlignTop;
        if (plates.size() > 6)
            list->fontSize = 8;
    }
}
