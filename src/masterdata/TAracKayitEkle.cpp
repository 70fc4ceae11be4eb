/*
 * Builds the vehicle editor as two form columns of line edits, combo boxes and date pickers, and
 * registers each control in an EditorFields list under its ARACLAR column. On showing, edit mode
 * loads the vehicle with the handed-over plate from AraclarDB, while new mode requeries AraclarDB
 * to no rows and resets the boxes. Saving checks the plate and the owner. It then appends a row
 * after a duplicate check, or writes only the changed fields of the edited vehicle. A date picker
 * stands for an empty date with its minimum date, and list-only boxes are cut back to their fixed
 * entries on reset.
 */
#include "TAracKayitEkle.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "KeyFilters.h"
#include "LookUp.h"
#include "MasterRecords.h"
#include "RowWrite.h"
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

// Vehicle types are suggestions: their box is editable, so any typed type is stored.
const QStringList VehicleTypes = {QStringLiteral("Otobüs"), QStringLiteral("Midibus"), QStringLiteral("Minibüs"),
                                  QStringLiteral("Taksi"), QStringLiteral("Kamyon"), QStringLiteral("Kamyonet"),
                                  QStringLiteral("Tır")};
// Status and fuel boxes are list-only; the first entry of each is the default for a new vehicle.
const QStringList States = {QStringLiteral("Aktif"), QStringLiteral("Pasif")};
const QStringList Fuels = {QStringLiteral("Dizel"), QStringLiteral("Benzin"), QStringLiteral("LPG"),
                           QStringLiteral("Elektrik"), QStringLiteral("Diğer")};

QLineEdit *textBox(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(TextColumnSize);
    return edit;
}

// Editable boxes use NoInsert so that pressing Enter does not add the typed text as an item, and
// their text is limited like a column.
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

// QDateEdit shows its special value text when its date equals the minimum, so NoDate is both the
// lowest choosable date and the shown "Girilmemiş".
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new QDateEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumDate(NoDate);
    picker->setSpecialValueText(QStringLiteral("Girilmemiş"));
    return picker;
}

// An invalid stored value, such as a null date column, shows as NoDate.
void showDate(QDateEdit *picker, const QDateTime &value)
{
    picker->setDate(value.isValid() ? value.date() : NoDate);
}

// The inverse of showDate: NoDate gives a null value for the column, and any other day is written
// as that day at midnight.
QVariant dateOf(const QDateEdit *picker)
{
    return picker->date() == NoDate ? QVariant() : QVariant(QDateTime(picker->date(), QTime(0, 0)));
}

// Drops every character QChar counts as white space, tabs and line breaks included: "34 AB 123"
// becomes "34AB123".
QString withoutSpaces(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            result += c;
    return result;
}

const QString VehicleGone = QStringLiteral("Bu araç kaydı artık yok; başka bir kullanıcı silmiş olabilir.");

// Takes off the entry a stored text that is none of a list-only box's entries added.
void keepEntries(QComboBox *combo, const QStringList &entries)
{
    // Items past the fixed entries are removed from the end; a status box holding three items is
    // cut back to two.
    while (combo->count() > entries.size())
        combo->removeItem(combo->count() - 1);
}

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
    // Captured by reference, so the tab chain runs on across both columns. The first owner box
    // follows the last vehicle box, and after both calls this holds the last owner box, which the
    // buttons then follow.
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
    // The dialog takes the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The columns in the order a save writes them.
    auto date = [this](const char *field, QDateEdit *picker) {
        // A date column gets its own reader and writer, so the picker's NoDate maps to and from a
        // null value.
        m_fields.add({QString::fromLatin1(field), [picker] { return dateOf(picker); },
                      [picker](const QVariant &stored) { showDate(picker, stored.toDateTime()); }});
    };
    m_fields.add(QStringLiteral("PLAKA"), EditPlaka);
    m_fields.add(QStringLiteral("MARKA_MODEL"), EditMarkaModel);
    m_fields.add(QStringLiteral("MODEL_YILI"), EditModelYili);
    date("SIGORTA_BITIS_TARIHI", DateSigorta);
    date("KASKO_BITIS_TARIHI", DateKasko);
    date("MUAYENE_BITIS_TARIHI", DateMuyene);
    m_fields.add(QStringLiteral("DURUMU"), ComDurumu);
    m_fields.add(QStringLiteral("ARAC_SAHIBI"), EditAracSahibi);
    m_fields.add(QStringLiteral("BANKA"), EditBanka);
    m_fields.add(QStringLiteral("ARAC_SAHIBI_IBAN"), EditIBAN);
    m_fields.add(QStringLiteral("ARAC_SAHIBI_TEL"), EditTelefon1);
    m_fields.add(QStringLiteral("ARAC_SAHIBI_TEL2"), EditTelefon2);
    m_fields.add(QStringLiteral("ARAC_SAHIBI_ADRES"), EditAdres);
    m_fields.add(QStringLiteral("ARAC_TURU"), ComAracTuru);
    m_fields.add(QStringLiteral("YAKIT_TURU"), ComYakitTuru);
    m_fields.add(QStringLiteral("KAPASITE"), ComKapasite);
    m_fields.add(QStringLiteral("SURUCU1"), EditSurucu1);
    m_fields.add(QStringLiteral("SURUCU1_TEL"), EditSurucu1Tel);
    m_fields.add(QStringLiteral("SURUCU2"), EditSurucu2);
    m_fields.add(QStringLiteral("SURUCU2_TEL"), EditSurucu2Tel);
    m_fields.add(QStringLiteral("SURUCU3"), EditSurucu3);
    m_fields.add(QStringLiteral("SURUCU3_TEL"), EditSurucu3Tel);
    m_fields.add(QStringLiteral("ODEME_SEKLI"), EditOdemeSekli);
}

void TAracKayitEkle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only for shows the application requests, not for spontaneous ones from the
    // window system such as restoring a minimized dialog.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TAracKayitEkle::FormShow()
{
    // The plate box is disabled because the plate picks the row being edited.
    if (editing()) {
        // The vehicle as read now is what a save compares with: the editor keeps the row.
        m_fields.load(MasterRecords::openVehicle(*DM, FGelenPlaka));
        EditPlaka->setEnabled(false);
        EditMarkaModel->setFocus();
    } else {
        // A condition that is never true gives an open dataset with no rows, which saveNew later
        // appends to.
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
    // A new vehicle starts with today in every document date, not NoDate.
    const QDate today = Today::date();
    for (QDateEdit *picker : {DateKasko, DateSigorta, DateMuyene})
        picker->setDate(today);
    // Cut back before choosing the first entry, so a stored text added while editing cannot stay
    // selectable.
    keepEntries(ComDurumu, States);
    keepEntries(ComYakitTuru, Fuels);
    ComDurumu->setCurrentIndex(0);
    ComAracTuru->setCurrentIndex(0);
    ComYakitTuru->setCurrentIndex(0);
    // Capacity has no entries: index -1 and a cleared text leave it empty.
    ComKapasite->setCurrentIndex(-1);
    ComKapasite->clearEditText();
}

void TAracKayitEkle::SPED_BTN_1Click()
{
    // A new vehicle's plate is stored without spaces; an edited one keeps the plate it has.
    const QString plate = editing() ? EditPlaka->text() : withoutSpaces(EditPlaka->text());
    // The cleaned plate is written back into the box, so the user sees the plate that is checked
    // and saved.
    EditPlaka->setText(plate);

    // Both checks stop before any database access. The owner must hold more than white space,
    // while the plate is checked only for being empty.
    if (plate.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen Plakayı giriniz!"));
        return;
    }
    if (EditAracSahibi->text().trimmed().isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen araç sahibini giriniz!"));
        return;
    }
    Dataset &araclar = *DM->AraclarDB;
    if (editing())
        saveChanges(araclar);
    else
        saveNew(araclar, plate);
}

void TAracKayitEkle::saveNew(Dataset &araclar, const QString &plate)
{
    // openVehicle requeries AraclarDB itself to the typed plate, so the check finds an exact
    // match. When there is none, AraclarDB is left open with no rows, and the new row is appended
    // to that same dataset.
    if (!MasterRecords::openVehicle(*DM, plate).isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Lütfen Plakayı kontrol ediniz mükerrer kayıt var!"));
        return;
    }
    appendRow(araclar, m_fields.values());
    // The dialog stays open with empty boxes for the next vehicle.
    resetControls();
}

// Only the boxes the user changed are written, and only where the vehicle still holds what
// the editor showed when it opened.
void TAracKayitEkle::saveChanges(Dataset &araclar)
{
    // A false result from save is taken as the vehicle being gone. On success the boxes are reset
    // and accept closes the dialog, after which the list reloads.
    if (!m_fields.save(araclar, m_fields.changes())) {
        vehicleGone();
        return;
    }
    resetControls();
    accept();
}

// Deleted on another workstation since this editor was opened: nothing to change, and the
// list shows the vehicles as they are.
void TAracKayitEkle::vehicleGone()
{
    Dialogs::instance().message(VehicleGone);
    reject();
}

void TAracKayitEkle::SpeedButton1Click()
{
    reject();
}
