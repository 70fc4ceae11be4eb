/*
 * Lists AraclarDB's vehicles in a read-only grid, searched by plate as the user types and narrowed
 * by a check box to the vehicles whose documents need attention. Every listing goes through
 * openList, which adds the attention condition, requeries AraclarDB and then looks up the field
 * positions the grid's cell marker reads. Each button checks a permission flag before it acts. The
 * editor dialog requeries AraclarDB itself, so the list is reloaded after it closes.
 */
#include "TAracKayit.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "IncrementalSearch.h"
#include "LookUp.h"
#include "PermissionGate.h"
#include "SpeedButton.h"
#include "SqlDialect.h"
#include "TAracKayitEkle.h"
#include "TDM.h"
#include "Today.h"
#include "VehicleDocuments.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Grid columns in display order; only the three document end dates and the record date carry a
// display format.
QVector<GridColumn> vehicleColumns()
{
    auto column = [](const char *caption, const char *field, int width, const QString &format = QString()) {
        return GridColumn{.caption = QString::fromUtf8(caption), .field = QString::fromLatin1(field),
                          .width = width, .displayFormat = format};
    };
    const QString date = GridColumn::ShortDate;
    return {column("S.NO", "KIMLIK", 45),
            column("Plaka", "PLAKA", 85),
            column("Araç Sahibi", "ARAC_SAHIBI", 150),
            column("Araç Sahibi Telefon", "ARAC_SAHIBI_TEL", 125),
            column("Araç Sahibi Telefon 2", "ARAC_SAHIBI_TEL2", 135),
            column("Kasko Bitiş Tarihi", "KASKO_BITIS_TARIHI", 112, date),
            column("Marka Model", "MARKA_MODEL", 130),
            column("Model Yılı", "MODEL_YILI", 65),
            column("Sigorta Bitiş Tarihi", "SIGORTA_BITIS_TARIHI", 120, date),
            column("Muayene Bitiş Tarihi", "MUAYENE_BITIS_TARIHI", 128, date),
            column("Durumu", "DURUMU", 60),
            column("Banka", "BANKA", 110),
            column("Araç Sahibi IBAN", "ARAC_SAHIBI_IBAN", 190),
            column("Araç Sahibi Adres", "ARAC_SAHIBI_ADRES", 200),
            column("Kayıt Tarihi", "KAYIT_TARIHI", 80, date),
            column("Araç Türü", "ARAC_TURU", 80),
            column("Yakıt Türü", "YAKIT_TURU", 70),
            column("Sürücü 1", "SURUCU1", 120),
            column("Sürücü 1 Tel", "SURUCU1_TEL", 95),
            column("Sürücü 2", "SURUCU2", 120),
            column("Sürücü 2 Tel", "SURUCU2_TEL", 95),
            column("Sürücü 3", "SURUCU3", 120),
            column("Sürücü 3 Tel", "SURUCU3_TEL", 95),
            column("Ödeme Şekli", "ODEME_SEKLI", 110)};
}

// The data module's flag of this name, which requirePermission receives before each add, edit or
// delete.
QString permissionFlag(const char *name)
{
    return DM->flag(QString::fromLatin1(name));
}

} // namespace

TAracKayit::TAracKayit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAracKayit"));
    setWindowTitle(QStringLiteral("Araç Kayıt"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildControls();
    resize(1200, 640);
}

void TAracKayit::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *plateLabel = new QLabel(QStringLiteral("  Plaka"), this);
    EditPlaka = new QLineEdit(this);
    EditPlaka->setObjectName(QStringLiteral("EditPlaka"));
    EditPlaka->setMaxLength(255); // PLAKA is varchar(255)
    EditPlaka->setMinimumWidth(180);
    plateLabel->setBuddy(EditPlaka);
    CheckBelgeUyari = new QCheckBox(QStringLiteral("Yalnızca belgesi bitmiş ya da bitmek üzere olan araçlar"), this);
    CheckBelgeUyari->setObjectName(QStringLiteral("CheckBelgeUyari"));
    top->addWidget(plateLabel);
    top->addWidget(EditPlaka);
    top->addSpacing(16);
    top->addWidget(CheckBelgeUyari);
    top->addStretch();
    layout->addLayout(top);

    cxGridYS_LISTEDBTableView1 = new DataGrid(this);
    cxGridYS_LISTEDBTableView1->setObjectName(QStringLiteral("cxGridYS_LISTEDBTableView1"));
    cxGridYS_LISTEDBTableView1->setColumns(vehicleColumns());
    cxGridYS_LISTEDBTableView1->setEditingEnabled(false);
    cxGridYS_LISTEDBTableView1->setEmptyText(EmptyText);
    // A cell is marked only in a document end date column, only for an active vehicle, and only
    // when VehicleDocuments::status, given that date, today and m_warningDays, returns something
    // other than Valid; the mark's text describes that document.
    cxGridYS_LISTEDBTableView1->setCellMarker([this](int row, int field) -> CellMark {
        // The position in m_documentFields doubles as the index into
        // VehicleDocuments::documents(), since locateMarkedFields fills the list in that order.
        const int document = int(m_documentFields.indexOf(field));
        if (document < 0)
            return {};
        const Dataset &araclar = *DM->AraclarDB;
        if (araclar.valueAt(row, m_statusField).toString() != VehicleDocuments::Active)
            return {};
        const QDateTime end = araclar.valueAt(row, field).toDateTime();
        const QDate today = Today::date();
        const VehicleDocuments::Status status = VehicleDocuments::status(end, today, m_warningDays);
        if (status == VehicleDocuments::Status::Valid)
            return {};
        return VehicleDocuments::markFor(
            status, VehicleDocuments::describe(VehicleDocuments::documents()[document], end.date(), today));
    });
    layout->addWidget(cxGridYS_LISTEDBTableView1, 1);

    auto *buttons = new QHBoxLayout;
    // Each button calls its handler through a pointer to member; the buttons are added left to
    // right before the stretch.
    auto addButton = [&](const char *name, const QString &caption, void (TAracKayit::*handler)()) {
        auto *button = makeSpeedButton(this, QString::fromLatin1(name), caption, [this, handler] { (this->*handler)(); });
        buttons->addWidget(button);
        return button;
    };
    SpeedButton2 = addButton("SpeedButton2", QStringLiteral("Ekle"), &TAracKayit::SpeedButton2Click);
    SpeedButton1 = addButton("SpeedButton1", QStringLiteral("Düzenle"), &TAracKayit::SpeedButton1Click);
    spd_Hakkinda = addButton("spd_Hakkinda", QStringLiteral("Sil"), &TAracKayit::spd_HakkindaClick);
    SpeedButton3 = addButton("SpeedButton3", QStringLiteral("Kapat"), &TAracKayit::SpeedButton3Click);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Typing runs EditPlakaChange through the incremental search; a click on the check box reruns
    // that search, so narrowing keeps the typed plate.
    auto *search = new IncrementalSearch(EditPlaka, [this] { EditPlakaChange(); });
    connect(CheckBelgeUyari, &QCheckBox::clicked, search, [search] { search->run(); });
}

// Only shows the application asks for load the list; spontaneous ones from the window system, such
// as restoring a minimized dialog, leave it as it is.
void TAracKayit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TAracKayit::FormShow()
{
    // Read before Yenile, since openList and the cell marker both use the warning window.
    m_warningDays = VehicleDocuments::warningDays();
    // setChecked does not emit clicked, so no search starts here; Yenile reads the box and so
    // applies the opener's FBelgeUyari.
    CheckBelgeUyari->setChecked(FBelgeUyari);
    Yenile();
    EditPlaka->clear();
    EditPlaka->setFocus();
}

// Every vehicle (or every one needing attention) in database order, whatever the search box holds.
void TAracKayit::Yenile()
{
    openList({QStringLiteral(" SELECT * FROM ARACLAR")}, {}, {}, QString());
}

void TAracKayit::EditPlakaChange()
{
    const QString text = EditPlaka->text();
    // An empty box lists every vehicle unordered. Otherwise the match is anywhere in the
    // uppercased plate, sorted by plate under the dialect's Turkish collation: typing "34ab" binds
    // "%" plus the escaped "34AB" plus "%", which matches "34AB123" and "0634AB".
    if (text.isEmpty()) {
        openList({QStringLiteral(" SELECT * FROM ARACLAR ")}, {}, {}, QString());
        return;
    }
    // The text is found literally anywhere in the plate, in either letter case.
    openList({QStringLiteral(" SELECT * FROM ARACLAR ")}, {QStringLiteral("UPPER(PLAKA) LIKE :PLAKA ESCAPE '\\'")},
             {{QStringLiteral("PLAKA"), QLatin1Char('%') + SqlDialect::escapeLike(text.toUpper()) + QLatin1Char('%')}},
             QStringLiteral(" order by ") + DM->DB.dialect().turkishCollate(QStringLiteral("PLAKA")) + QStringLiteral("  ASC "));
}

// Parameters are taken by value, so nothing added here reaches the caller. With text typed and the
// box ticked, the statement is the select, " where ", the plate condition, " AND ", the attention
// condition, then the order clause.
void TAracKayit::openList(QStringList sql, QStringList conditions, QVariantHash values, const QString &order)
{
    if (CheckBelgeUyari->isChecked()) {
        conditions << VehicleDocuments::attentionCondition();
        values.insert(VehicleDocuments::attentionValues(Today::date(), m_warningDays));
    }
    if (!conditions.isEmpty())
        sql << QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    if (!order.isEmpty())
        sql << order;
    Dataset &araclar = requery(*DM->AraclarDB, sql, values);
    locateMarkedFields();
    // The grid is bound only on the first opening; later requeries of AraclarDB show through the
    // same binding.
    if (!cxGridYS_LISTEDBTableView1->dataset())
        cxGridYS_LISTEDBTableView1->setDataset(&araclar);
}

void TAracKayit::locateMarkedFields()
{
    // Rebuilt in the order of VehicleDocuments::documents(), which the cell marker relies on to
    // pair a column with its document.
    const Dataset &araclar = *DM->AraclarDB;
    m_statusField = araclar.fieldIndex(QStringLiteral("DURUMU"));
    m_documentFields.clear();
    for (const VehicleDocuments::Document &document : VehicleDocuments::documents())
        m_documentFields << araclar.fieldIndex(document.field);
}

void TAracKayit::openEditor(const QString &mode, const QString &plate)
{
    {
        TAracKayitEkle editor(this);
        editor.FGelen = mode;
        editor.FGelenPlaka = plate;
        Dialogs::instance().exec(&editor);
    }
    Yenile();
}

void TAracKayit::SpeedButton2Click()
{
    requirePermission(permissionFlag("KAracKayitEkle"));
    openEditor(TAracKayitEkle::Yeni, QString());
}

void TAracKayit::SpeedButton1Click()
{
    requirePermission(permissionFlag("KAracKayitDuzenle"));
    const Dataset &araclar = *DM->AraclarDB;
    // The current row's plate, or an empty plate when AraclarDB is closed or has no rows.
    openEditor(TAracKayitEkle::Duzenle, araclar.isOpen() && !araclar.isEmpty() ? araclar.asString(QStringLiteral("PLAKA"))
                                                                               : QString());
}

void TAracKayit::spd_HakkindaClick()
{
    requirePermission(permissionFlag("KAracKayitSil"));
    // Declining leaves everything as it is. Confirming removes AraclarDB's current row; nothing is
    // removed when the dataset is closed or empty.
    if (!Dialogs::instance().question(QStringLiteral("UYARI!"),
                                      QStringLiteral("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"),
                                      Dialogs::Icon::Information))
        return;
    Dataset &araclar = *DM->AraclarDB;
    if (araclar.isOpen() && !araclar.isEmpty())
        araclar.remove();
}

void TAracKayit::SpeedButton3Click()
{
    reject();
}
