#include "TAracKayitEkle.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "KeyFilters.h"
#include "LookUp.h"
#include "Named.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "Today.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// ARACLAR's text columns are varchar(255) on every backend.
constexpr int TextColumnSize = 255;
// A date picker at this date shows "Girilmemiş" and stands for an empty date column.
const QDate NoDate(1900, 1, 1);

const QStringList VehicleTypes = {QStringLiteral("Otobüs"), QStringLiteral("Midibus"), QStringLiteral("Minibüs"),
                                  QStringLiteral("Taksi"), QStringLiteral("Kamyon"), QStringLiteral("Kamyonet"),
                                  QStringLiteral("Tır")};
const QStringList States = {QStringLiteral("Aktif"), QStringLiteral("Pasif")};
const QStringList Fuels = {QStringLiteral("Dizel"), QStringLiteral("Benzin"), QStringLiteral("LPG"),
                           QStringLiteral("Elektrik"), QStringLiteral("Diğer")};

QLineEdit *textBox(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(TextColumnSize);
    return edit;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &entries, bool typed)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(typed);
    if (typed) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(TextColumnSize);
    }
    combo->addItems(entries);
    return combo;
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new QDateEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumDate(NoDate);
    picker->setSpecialValueText(QStringLiteral("Girilmemiş"));
    return picker;
}

void showDate(QDateEdit *picker, const QDateTime &value)
{
    picker->setDate(value.isValid() ? value.date() : NoDate);
}

QVariant dateOf(const QDateEdit *picker)
{
    return picker->date() == NoDate ? QVariant() : QVariant(QDateTime(picker->date(), QTime(0, 0)));
}

// Shows a stored text in a combo box: its entry where there is one, else (typed boxes) the text itself.
void showText(QComboBox *combo, const QString &text)
{
    const int entry = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(entry);
    if (entry < 0 && combo->isEditable())
        combo->setEditText(text);
}

QString withoutSpaces(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            result += c;
    return result;
}

// The vehicle with the plate bound as :PLAKA.
const QStringList ByPlate = {QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")};

} // namespace

TAracKayitEkle::TAracKayitEkle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAracKayitEkle"));
    setWindowTitle(QStringLiteral("AracKayitEkle"));
    buildControls();
}

void TAracKayitEkle::buildControls()
{
    EditPlaka = textBox(this, "EditPlaka");
    MappingValidator::upperCase(EditPlaka);
    EditMarkaModel = textBox(this, "EditMarkaModel");
    EditModelYili = textBox(this, "EditModelYili");
    MappingValidator::digitsOnly(EditModelYili);
    DateKasko = datePicker(this, "DateKasko");
    DateSigorta = datePicker(this, "DateSigorta");
    DateMuyene = datePicker(this, "DateMuyene");
    ComAracTuru = comboBox(this, "ComAracTuru", VehicleTypes, true);
    ComKapasite = comboBox(this, "ComKapasite", {}, true);
    ComDurumu = comboBox(this, "ComDurumu", States, false);
    ComYakitTuru = comboBox(this, "ComYakitTuru", Fuels, false);
    EditAracSahibi = textBox(this, "EditAracSahibi");
    EditTelefon1 = textBox(this, "EditTelefon1");
    MappingValidator::digitsOnly(EditTelefon1);
    EditTelefon2 = textBox(this, "EditTelefon2");
    MappingValidator::digitsOnly(EditTelefon2);
    EditAdres = textBox(this, "EditAdres");
    EditBanka = textBox(this, "EditBanka");
    EditIBAN = textBox(this, "EditIBAN");
    EditSurucu1 = textBox(this, "EditSurucu1");
    EditSurucu1Tel = textBox(this, "EditSurucu1Tel");
    EditSurucu2 = textBox(this, "EditSurucu2");
    EditSurucu2Tel = textBox(this, "EditSurucu2Tel");
    EditSurucu3 = textBox(this, "EditSurucu3");
    EditSurucu3Tel = textBox(this, "EditSurucu3Tel");
    EditOdemeSekli = textBox(this, "EditOdemeSekli");

    // The vehicle on the left, its owner, drivers and payment on the right; the tab
    // sequence runs down the left column, then down the right one.
    const std::pair<const char *, QWidget *> vehicle[] = {
        {"Plaka", EditPlaka}, {"Marka Model", EditMarkaModel}, {"Model Yılı", EditModelYili},
        {"Kasko Bitiş", DateKasko}, {"Sigorta Bitiş", DateSigorta}, {"Muayene Bitiş", DateMuyene},
        {"Araç Türü", ComAracTuru}, {"Araç Kapasite", ComKapasite}, {"Durumu", ComDurumu},
        {"Yakıt Türü", ComYakitTuru}};
    const std::pair<const char *, QWidget *> owner[] = {
        {"Araç Sahibi", EditAracSahibi}, {"Telefon 1", EditTelefon1}, {"Telefon 2", EditTelefon2},
        {"Araç Sahibi Adres", EditAdres}, {"Banka", EditBanka}, {"İBAN", EditIBAN},
        {"Sürücü 1", EditSurucu1}, {"Sürücü 1 Tel.", EditSurucu1Tel}, {"Sürücü 2", EditSurucu2},
        {"Sürücü 2 Tel.", EditSurucu2Tel}, {"Sürücü 3", EditSurucu3}, {"Sürücü 3 Tel.", EditSurucu3Tel},
        {"Ödeme Şekli", EditOdemeSekli}};
    QWidget *previous = nullptr;
    auto column = [&](const auto &rows) {
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (const auto &[label, control] : rows) {
            control->setMinimumWidth(230);
            form->addRow(QString::fromUtf8(label), control);
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
        return form;
    };
    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addLayout(column(vehicle));
    columns->addLayout(column(owner));
    columns->setAlignment(Qt::AlignTop);

    SPED_BTN_1 = makeSpeedButton(this, QStringLiteral("SPED_BTN_1"), QStringLiteral("Kaydet"), [this] { SPED_BTN_1Click(); });
    SpeedButton1 = makeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Kapat"), [this] { SpeedButton1Click(); });
    setTabOrder(previous, SPED_BTN_1);
    setTabOrder(SPED_BTN_1, SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SPED_BTN_1);
    buttons->addWidget(SpeedButton1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAracKayitEkle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TAracKayitEkle::FormShow()
{
    if (editing()) {
        requery(*DM->AraclarDB, ByPlate, {{QStringLiteral("PLAKA"), FGelenPlaka}});
        EditPlaka->setEnabled(false);
        fillFromCurrentRow();
        EditMarkaModel->setFocus();
    } else {
        requery(*DM->AraclarDB, {QStringLiteral(" SELECT * FROM ARACLAR WHERE 1=2")});
        resetControls();
        EditPlaka->setEnabled(true);
        EditPlaka->setFocus();
    }
}

void TAracKayitEkle::resetControls()
{
    for (QLineEdit *edit : {EditPlaka, EditMarkaModel, EditModelYili, EditAracSahibi, EditTelefon1, EditTelefon2,
                            EditAdres, EditBanka, EditIBAN, EditSurucu1, EditSurucu1Tel, EditSurucu2,
                            EditSurucu2Tel, EditSurucu3, EditSurucu3Tel, EditOdemeSekli})
        edit->clear();
    const QDate today = Today::date();
    for (QDateEdit *picker : {DateKasko, DateSigorta, DateMuyene})
        picker->setDate(today);
    ComDurumu->setCurrentIndex(0);
    ComAracTuru->setCurrentIndex(0);
    ComYakitTuru->setCurrentIndex(0);
    ComKapasite->setCurrentIndex(-1);
    ComKapasite->clearEditText();
}

void TAracKayitEkle::fillFromCurrentRow()
{
    const Dataset &araclar = *DM->AraclarDB;
    auto text = [&](const char *field) { return araclar.asString(QString::fromLatin1(field)); };
    EditPlaka->setText(text("PLAKA"));
    EditMarkaModel->setText(text("MARKA_MODEL"));
    EditModelYili->setText(text("MODEL_YILI"));
    showDate(DateKasko, araclar.asDateTime(QStringLiteral("KASKO_BITIS_TARIHI")));
    showDate(DateSigorta, araclar.asDateTime(QStringLiteral("SIGORTA_BITIS_TARIHI")));
    showDate(DateMuyene, araclar.asDateTime(QStringLiteral("MUAYENE_BITIS_TARIHI")));
    showText(ComAracTuru, text("ARAC_TURU"));
    showText(ComKapasite, text("KAPASITE"));
    showText(ComDurumu, text("DURUMU"));
    showText(ComYakitTuru, text("YAKIT_TURU"));
    EditAracSahibi->setText(text("ARAC_SAHIBI"));
    EditTelefon1->setText(text("ARAC_SAHIBI_TEL"));
    EditTelefon2->setText(text("ARAC_SAHIBI_TEL2"));
    EditAdres->setText(text("ARAC_SAHIBI_ADRES"));
    EditBanka->setText(text("BANKA"));
    EditIBAN->setText(text("ARAC_SAHIBI_IBAN"));
    EditSurucu1->setText(text("SURUCU1"));
    EditSurucu1Tel->setText(text("SURUCU1_TEL"));
    EditSurucu2->setText(text("SURUCU2"));
    EditSurucu2Tel->setText(text("SURUCU2_TEL"));
    EditSurucu3->setText(text("SURUCU3"));
    EditSurucu3Tel->setText(text("SURUCU3_TEL"));
    EditOdemeSekli->setText(text("ODEME_SEKLI"));
}

void TAracKayitEkle::SPED_BTN_1Click()
{
    const QString plate = withoutSpaces(EditPlaka->text());
    EditPlaka->setText(plate);

    Dataset &araclar = requery(*DM->AraclarDB, ByPlate, {{QStringLiteral("PLAKA"), plate}});

    if (plate.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen Plakayı giriniz!"));
        return;
    }
    if (EditAracSahibi->text().trimmed().isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen araç sahibini giriniz!"));
        return;
    }
    if (!editing() && !araclar.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen Plakayı kontrol ediniz mükerrer kayıt var!"));
        return;
    }
    if (editing() && araclar.isEmpty()) {
        // Deleted on another workstation since this editor was opened: nothing to change.
        Dialogs::instance().message(QStringLiteral("Bu araç kaydı artık yok; başka bir kullanıcı silmiş olabilir."));
        return;
    }

    if (editing())
        araclar.edit();
    else
        araclar.append();
    try {
        writeColumns();
        araclar.post();
    } catch (...) {
        // Nothing half-written: the row (or its edit) is dropped, the boxes keep what was typed.
        araclar.cancel();
        throw;
    }

    resetControls();
    if (editing())
        accept();
}

void TAracKayitEkle::writeColumns()
{
    Dataset &araclar = *DM->AraclarDB;
    const std::pair<const char *, QVariant> columns[] = {
        {"PLAKA", EditPlaka->text()},
        {"MARKA_MODEL", EditMarkaModel->text()},
        {"MODEL_YILI", EditModelYili->text()},
        {"SIGORTA_BITIS_TARIHI", dateOf(DateSigorta)},
        {"KASKO_BITIS_TARIHI", dateOf(DateKasko)},
        {"MUAYENE_BITIS_TARIHI", dateOf(DateMuyene)},
        {"DURUMU", ComDurumu->currentText()},
        {"ARAC_SAHIBI", EditAracSahibi->text()},
        {"BANKA", EditBanka->text()},
        {"ARAC_SAHIBI_IBAN", EditIBAN->text()},
        {"ARAC_SAHIBI_TEL", EditTelefon1->text()},
        {"ARAC_SAHIBI_TEL2", EditTelefon2->text()},
        {"ARAC_SAHIBI_ADRES", EditAdres->text()},
        {"ARAC_TURU", ComAracTuru->currentText()},
        {"YAKIT_TURU", ComYakitTuru->currentText()},
        {"KAPASITE", ComKapasite->currentText()},
        {"SURUCU1", EditSurucu1->text()},
        {"SURUCU1_TEL", EditSurucu1Tel->text()},
        {"SURUCU2", EditSurucu2->text()},
        {"SURUCU2_TEL", EditSurucu2Tel->text()},
        {"SURUCU3", EditSurucu3->text()},
        {"SURUCU3_TEL", EditSurucu3Tel->text()},
        {"ODEME_SEKLI", EditOdemeSekli->text()},
    };
    for (const auto &[field, value] : columns)
        araclar.setValue(QString::fromLatin1(field), value);
}

void TAracKayitEkle::SpeedButton1Click()
{
    reject();
}
