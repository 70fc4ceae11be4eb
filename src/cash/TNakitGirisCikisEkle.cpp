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

} // namespace

TNakitGirisCikisEkle::TNakitGirisCikisEkle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNakitGirisCikisEkle"));
    setWindowTitle(QStringLiteral("Fiş Hareketi"));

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
}

void TNakitGirisCikisEkle::SpeedButton4Click()
{
    // The plate is looked up as typed, spaces included.
    const QString plate = ComPlaka->currentText();
    Dataset &vehicle = lookUp({QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")},
                              {{QStringLiteral("PLAKA"), plate}});
    const QString owner = vehicle.asString(QStringLiteral("ARAC_SAHIBI"));
    if (vehicle.isEmpty())
        Dialogs::instance().message(QStringLiteral("Araç plakası kayıtlı değil."));

    if (EditTutar->text().isEmpty() || plate.isEmpty() || ComFisTuru->currentIndex() < 0)
        return;
    const QVariant kimlik = storeVoucher(owner, typedAmount());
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

QVariant TNakitGirisCikisEkle::storeVoucher(const QString &owner, double amount)
{
    Dataset &vouchers = *DM->NakitGirisCikisDB;
    appendRow(vouchers, {
        {QStringLiteral("FIS_TURU"), ComFisTuru->currentText()},
        {QStringLiteral("PLAKA"), ComPlaka->currentText()},
        {QStringLiteral("TUTAR"), amount},
        {QStringLiteral("ODEME_TURU"), ComOdemeTuru->currentText()},
        {QStringLiteral("FIS_TARIHI"), QDateTime(DateTarih->date(), QTime(0, 0))},
        {QStringLiteral("ACIKLAMA"), EditAciklama->text()},
        {QStringLiteral("FIS_NO"), EditFIS_NO->text()},
        {QStringLiteral("EKLEYEN"), DM->KGorunenAd},
        {QStringLiteral("AY"), ComAy->currentText()},
        {QStringLiteral("YIL"), ComYil->currentText()},
        {QStringLiteral("ARAC_SAHIBI"), owner},
    });
    return vouchers.value(QStringLiteral("KIMLIK"));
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
