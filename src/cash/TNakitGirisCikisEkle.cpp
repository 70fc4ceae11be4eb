#include "TNakitGirisCikisEkle.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "KeyFilters.h"
#include "LookUp.h"
#include "Named.h"
#include "Period.h"
#include "PlateCombo.h"
#include "PriceText.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "Today.h"
#include "TurkishFormat.h"
#include "TurkishText.h"
#include "VoucherDataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every text column of NAKIT_HAREKET holds up to 255 characters.
constexpr int TextColumnLength = 255;

QComboBox *listOnlyCombo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}

QLineEdit *textEdit(QWidget *parent, const QString &name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(TextColumnLength);
    return edit;
}

// The registered vehicle a typed plate names: "34 ABC 123" and "34abc123" name the
// vehicle "34ABC123", as vehicles are stored without spaces in upper case. A plate
// stored otherwise is still found as typed. An empty dataset when none matches.
Dataset &registeredVehicle(const QString &typed)
{
    const QStringList sql{QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")};
    const QString plate = TurkishText::upper(typed).remove(QLatin1Char(' '));
    Dataset &vehicle = lookUp(sql, {{QStringLiteral("PLAKA"), plate}});
    if (!vehicle.isEmpty() || plate == typed)
        return vehicle;
    return lookUp(sql, {{QStringLiteral("PLAKA"), typed}});
}

// Whether the voucher's field already holds the value a box gives.
bool holds(const Dataset &voucher, const QString &field, const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return !voucher.isNull(field) && voucher.asCurrency(field).toDouble() == value.toDouble();
    if (value.typeId() == QMetaType::QDateTime)
        return voucher.asDateTime(field) == value.toDateTime();
    return voucher.asString(field) == value.toString();
}

void selectText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
}

} // namespace

TNakitGirisCikisEkle::TNakitGirisCikisEkle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNakitGirisCikisEkle"));
    setWindowTitle(QStringLiteral("Fiş Hareketi"));
    m_voucher = new Dataset(QStringLiteral("FisDuzenleDB"), &DM->DB, this);

    // Created in the order of the tab sequence.
    ComFisTuru = listOnlyCombo(this, QStringLiteral("ComFisTuru"),
                               {QStringLiteral("Yakıt Fişi"), QStringLiteral("Trafik Cezası"),
                                QStringLiteral("Nakit Avans"), QStringLiteral("Diğer Giderler")});
    ComPlaka = named(new QComboBox(this), QStringLiteral("ComPlaka"));
    ComPlaka->setEditable(true);
    ComPlaka->setInsertPolicy(QComboBox::NoInsert);
    ComPlaka->lineEdit()->setMaxLength(TextColumnLength);
    MappingValidator::upperCase(ComPlaka->lineEdit());
    EditTutar = named(new QLineEdit(this), QStringLiteral("EditTutar"));
    MoneyKeyFilter::install(EditTutar);
    ComOdemeTuru = listOnlyCombo(this, QStringLiteral("ComOdemeTuru"),
                                 {QStringLiteral("Nakit"), QStringLiteral("Çek"), QStringLiteral("Senet"),
                                  QStringLiteral("Kredi Kartı"), QStringLiteral("Havale"), QStringLiteral("Diğer"),
                                  QStringLiteral("Yakıt Fişi")});
    DateTarih = named(new QDateEdit(this), QStringLiteral("DateTarih"));
    DateTarih->setCalendarPopup(true);
    DateTarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    EditFIS_NO = textEdit(this, QStringLiteral("EditFIS_NO"));
    EditAciklama = textEdit(this, QStringLiteral("EditAciklama"));
    ComYil = listOnlyCombo(this, QStringLiteral("ComYil"), Period::years(Today::date()));
    ComAy = listOnlyCombo(this, QStringLiteral("ComAy"), Period::monthNames());

    auto *period = new QHBoxLayout;
    period->addWidget(ComYil);
    period->addWidget(ComAy, 1);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fiş Türü"), ComFisTuru);
    fields->addRow(QStringLiteral("Plaka"), ComPlaka);
    fields->addRow(QStringLiteral("Tutar Tutar"), EditTutar);
    fields->addRow(QStringLiteral("Ödeme Türü"), ComOdemeTuru);
    fields->addRow(QStringLiteral("Fiş Tarihi"), DateTarih);
    fields->addRow(QStringLiteral("Fiş No"), EditFIS_NO);
    fields->addRow(QStringLiteral("Açıklama"), EditAciklama);
    fields->addRow(QStringLiteral("Dönem"), period);

    SpeedButton4 = makeSpeedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Kaydet"),
                                   [this] { SpeedButton4Click(); });
    SpeedButton3 = makeSpeedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Kapat"),
                                   [this] { SpeedButton3Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton4);
    buttons->addWidget(SpeedButton3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EditAciklama->setMinimumWidth(300);
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
}

void TNakitGirisCikisEkle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TNakitGirisCikisEkle::FormShow()
{
    const QDate today = Today::date();
    ComYil->setCurrentIndex(ComYil->findText(Period::yearText(today)));
    ComAy->setCurrentIndex(ComAy->findText(Period::monthName(today.month())));
    fillPlateCombo(ComPlaka);
    EditTutar->clear();
    EditAciklama->clear();
    EditFIS_NO->clear();
    ComFisTuru->setCurrentIndex(-1);
    ComOdemeTuru->setCurrentIndex(-1);
    DateTarih->setDate(today);
    ComFisTuru->setFocus();
    if (editing()) {
        requery(*m_voucher, {QStringLiteral(" SELECT * FROM NAKIT_HAREKET WHERE KIMLIK=:KIMLIK")},
                {{QStringLiteral("KIMLIK"), FKimlik}});
        if (m_voucher->isEmpty()) {
            Dialogs::instance().message(QStringLiteral("Fiş bulunamadı; başka bir iş istasyonunda silinmiş olabilir."));
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        showVoucher(*m_voucher);
    }
}

bool TNakitGirisCikisEkle::editing() const
{
    return FGelen == QStringLiteral("Duzenle");
}

void TNakitGirisCikisEkle::showVoucher(const Dataset &voucher)
{
    auto text = [&voucher](const char *field) { return voucher.asString(QString::fromLatin1(field)); };
    selectText(ComFisTuru, text("FIS_TURU"));
    ComPlaka->setEditText(text("PLAKA"));
    EditTutar->setText(voucher.isNull(QStringLiteral("TUTAR"))
                           ? QString()
                           : TurkishFormat::general(voucher.asCurrency(QStringLiteral("TUTAR")).toDouble()));
    selectText(ComOdemeTuru, text("ODEME_TURU"));
    DateTarih->setDate(voucher.asDateTime(QStringLiteral("FIS_TARIHI")).date());
    EditFIS_NO->setText(text("FIS_NO"));
    EditAciklama->setText(text("ACIKLAMA"));
    selectText(ComYil, text("YIL"));
    selectText(ComAy, text("AY"));
}

void TNakitGirisCikisEkle::SpeedButton4Click()
{
    // A plate naming a registered vehicle, spaces and letter case aside, is stored as
    // that vehicle's plate with its owner; any other is stored as typed.
    const QString typed = ComPlaka->currentText();
    Dataset &vehicle = registeredVehicle(typed);
    const QString owner = vehicle.asString(QStringLiteral("ARAC_SAHIBI"));
    const QString plate = vehicle.isEmpty() ? typed : vehicle.asString(QStringLiteral("PLAKA"));
    if (vehicle.isEmpty())
        Dialogs::instance().message(QStringLiteral("Araç plakası kayıtlı değil."));

    if (EditTutar->text().isEmpty() || typed.isEmpty() || ComFisTuru->currentIndex() < 0)
        return;
    const double amount = typedAmount();
    if (editing()) {
        correctVoucher(plate, owner, amount);
        accept();
        if (Dialogs::instance().question(QStringLiteral("Fiş Hareketi"),
                                         QStringLiteral("Fiş güncellendi. Yeniden yazdırılsın mı?"),
                                         Dialogs::Icon::Question))
            runAction([this] { showStoredVoucher(m_savedKimlik); });
        return;
    }
    const QVariant kimlik = storeVoucher(plate, owner, amount);
    // The voucher is stored: the screen closes whatever its printout does, so it
    // can never be stored twice.
    runAction([&] { showStoredVoucher(kimlik); });
    accept();
}

// The amount box lets through only digits and commas; a text that is still no
// amount, or one the money format cannot show, is refused with a message naming the box.
double TNakitGirisCikisEkle::typedAmount() const
{
    return PriceText::parse(EditTutar->text(), QStringLiteral("Tutar"))->toDouble();
}

// The columns the boxes fill, with the plate and owner the save looked up.
FieldValues TNakitGirisCikisEkle::boxValues(const QString &plate, const QString &owner, double amount) const
{
    return {
        {QStringLiteral("FIS_TURU"), ComFisTuru->currentText()},
        {QStringLiteral("PLAKA"), plate},
        {QStringLiteral("TUTAR"), amount},
        {QStringLiteral("ODEME_TURU"), ComOdemeTuru->currentText()},
        {QStringLiteral("FIS_TARIHI"), QDateTime(DateTarih->date(), QTime(0, 0))},
        {QStringLiteral("ACIKLAMA"), EditAciklama->text()},
        {QStringLiteral("FIS_NO"), EditFIS_NO->text()},
        {QStringLiteral("AY"), ComAy->currentText()},
        {QStringLiteral("YIL"), ComYil->currentText()},
        {QStringLiteral("ARAC_SAHIBI"), owner},
    };
}

QVariant TNakitGirisCikisEkle::storeVoucher(const QString &plate, const QString &owner, double amount)
{
    Dataset &vouchers = *DM->NakitGirisCikisDB;
    FieldValues values = boxValues(plate, owner, amount);
    values.push_back({QStringLiteral("EKLEYEN"), DM->KGorunenAd});
    appendRow(vouchers, values);
    m_savedKimlik = vouchers.value(QStringLiteral("KIMLIK"));
    m_savedDate = DateTarih->date();
    return m_savedKimlik;
}

// Writes only what the user changed, so a correction made meanwhile on another
// workstation to another box of the voucher stays.
void TNakitGirisCikisEkle::correctVoucher(const QString &plate, const QString &owner, double amount)
{
    Dataset &voucher = *m_voucher;
    FieldValues changed;
    for (const auto &[field, value] : boxValues(plate, owner, amount)) {
        if (!holds(voucher, field, value))
            changed.push_back({field, value});
    }
    if (!changed.isEmpty())
        editRow(voucher, changed);
    m_savedKimlik = voucher.value(QStringLiteral("KIMLIK"));
    m_savedDate = DateTarih->date();
}

// Reads the stored voucher back alone, by its number, and shows its printout.
void TNakitGirisCikisEkle::showStoredVoucher(const QVariant &kimlik)
{
    const qint64 number = kimlik.toLongLong();
    const QDate date = DateTarih->date();
    VoucherDataset::open(date.addDays(-5), date.addDays(5), [number](const Dataset &vouchers, int rawRow) {
        return vouchers.rawValue(rawRow, QStringLiteral("KIMLIK")).toLongLong() == number;
    });
    VoucherDataset::preview(QStringLiteral("NakitGirisCikis.xml"));
}

void TNakitGirisCikisEkle::SpeedButton3Click()
{
    reject();
}
