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

const QString VoucherGone = QStringLiteral("Fiş bulunamadı; başka bir iş istasyonunda silinmiş olabilir.");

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

// The amount box's text for a stored amount; a text (what the user typed) as it stands.
QString amountText(const QVariant &amount)
{
    if (amount.isNull() || amount.typeId() == QMetaType::QString)
        return amount.toString();
    return TurkishFormat::general(Currency::fromDouble(amount.toDouble()).toDouble());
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

    m_fields.add(QStringLiteral("FIS_TURU"), ComFisTuru);
    m_fields.add(QStringLiteral("PLAKA"), ComPlaka);
    m_fields.add({QStringLiteral("TUTAR"), [this] { return QVariant(EditTutar->text()); },
                  [this](const QVariant &amount) { EditTutar->setText(amountText(amount)); }});
    m_fields.add(QStringLiteral("ODEME_TURU"), ComOdemeTuru);
    m_fields.add({QStringLiteral("FIS_TARIHI"), [this] { return QVariant(QDateTime(DateTarih->date(), QTime(0, 0))); },
                  [this](const QVariant &date) { DateTarih->setDate(date.toDateTime().date()); }});
    m_fields.add(QStringLiteral("FIS_NO"), EditFIS_NO);
    m_fields.add(QStringLiteral("ACIKLAMA"), EditAciklama);
    m_fields.add(QStringLiteral("YIL"), ComYil);
    m_fields.add(QStringLiteral("AY"), ComAy);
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
            Dialogs::instance().message(VoucherGone);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        // What a correction compares with: the voucher as shown now.
        m_fields.load(*m_voucher);
    }
}

bool TNakitGirisCikisEkle::editing() const
{
    return FGelen == QStringLiteral("Duzenle");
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
        if (!correctVoucher(plate, owner, amount)) {
            Dialogs::instance().message(VoucherGone);
            reject();
            return;
        }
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
    m_savedKimlik = VoucherDataset::add(*DM, boxValues(plate, owner, amount));
    m_savedDate = DateTarih->date();
    return m_savedKimlik;
}

// Writes only the boxes the user changed, each where the voucher still holds what the
// screen showed: a correction made meanwhile on another workstation to another box stays,
// one to the same box is reported and shown. False when the voucher is gone.
bool TNakitGirisCikisEkle::correctVoucher(const QString &plate, const QString &owner, double amount)
{
    FieldValues changed;
    for (const auto &[field, value] : m_fields.changes()) {
        if (field == QStringLiteral("PLAKA")) {
            changed.push_back({field, plate});
            changed.push_back({QStringLiteral("ARAC_SAHIBI"), owner});
        } else if (field == QStringLiteral("TUTAR")) {
            changed.push_back({field, amount});
        } else {
            changed.push_back({field, value});
        }
    }
    if (!m_fields.save(*m_voucher, changed))
        return false;
    m_savedKimlik = m_voucher->value(QStringLiteral("KIMLIK"));
    m_savedDate = DateTarih->date();
    return true;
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
