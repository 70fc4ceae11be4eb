#include "TFirmaKayit.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "LookUp.h"
#include "Permissions.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TaxNumber.h"
#include "TaxNumberStatus.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ColumnLength = 255; // every text column of FIRMALAR

const QString FirmGone = QStringLiteral("Bu firma kaydı artık yok; başka bir kullanıcı silmiş olabilir.");
const QString TaxNumberLabel = QStringLiteral("VKN / TCKN");

} // namespace

TFirmaKayit::TFirmaKayit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFirmaKayit"));
    setWindowTitle(QStringLiteral("FirmaKayit"));

    auto box = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(ColumnLength);
        edit->setMinimumWidth(340);
        return edit;
    };
    EditFirmaAdi = box("EditFirmaAdi");
    EditYetkili = box("EditYetkili");
    EditTelefon = box("EditTelefon");
    EditAdres = box("EditAdres");
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Firma Adı"), EditFirmaAdi);
    fields->addRow(QStringLiteral("Yetkili"), EditYetkili);
    fields->addRow(QStringLiteral("Telefon"), EditTelefon);
    fields->addRow(QStringLiteral("Adres"), EditAdres);

    SPED_BTN_1 = makeSpeedButton(this, QStringLiteral("SPED_BTN_1"), QStringLiteral("Kaydet"), [this] { SPED_BTN_1Click(); });
    SpeedButton1 = makeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Kapat"), [this] { SpeedButton1Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SPED_BTN_1);
    buttons->addWidget(SpeedButton1);

    m_tax = new Dataset(QStringLiteral("FirmaVergiDB"), &DM->DB, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buildTaxGroup());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_fields.add(QStringLiteral("FIRMA_ADI"), EditFirmaAdi);
    m_fields.add(QStringLiteral("YETKILI"), EditYetkili);
    m_fields.add(QStringLiteral("TELEFON"), EditTelefon);
    m_fields.add(QStringLiteral("ADRES"), EditAdres);
}

QGroupBox *TFirmaKayit::buildTaxGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Vergi Bilgileri"), this);
    group->setObjectName(QStringLiteral("GroupVergiBilgileri"));
    auto box = [group](const char *name, int length) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(length);
        return edit;
    };
    EditVknTckn = box("EditVknTckn", 11);
    EditVergiDairesi = box("EditVergiDairesi", ColumnLength);
    EditIlce = box("EditIlce", ColumnLength);
    EditIl = box("EditIl", ColumnLength);
    EditPostaKodu = box("EditPostaKodu", 10);
    EditKisiAdi = box("EditKisiAdi", ColumnLength);
    EditKisiSoyadi = box("EditKisiSoyadi", ColumnLength);
    auto *number = new QHBoxLayout;
    number->addWidget(EditVknTckn);
    number->addWidget(new TaxNumberStatus(EditVknTckn, QStringLiteral("LabelVknTcknDurum"), group));
    auto *fields = new QFormLayout(group);
    fields->addRow(TaxNumberLabel, number);
    fields->addRow(QStringLiteral("Vergi Dairesi"), EditVergiDairesi);
    fields->addRow(QStringLiteral("İlçe"), EditIlce);
    fields->addRow(QStringLiteral("İl"), EditIl);
    fields->addRow(QStringLiteral("Posta Kodu"), EditPostaKodu);
    fields->addRow(QStringLiteral("Adı (TCKN için)"), EditKisiAdi);
    fields->addRow(QStringLiteral("Soyadı (TCKN için)"), EditKisiSoyadi);

    m_taxFields.add(QStringLiteral("VKN_TCKN"), EditVknTckn);
    m_taxFields.add(QStringLiteral("VERGI_DAIRESI"), EditVergiDairesi);
    m_taxFields.add(QStringLiteral("ILCE"), EditIlce);
    m_taxFields.add(QStringLiteral("IL"), EditIl);
    m_taxFields.add(QStringLiteral("POSTA_KODU"), EditPostaKodu);
    m_taxFields.add(QStringLiteral("ADI"), EditKisiAdi);
    m_taxFields.add(QStringLiteral("SOYADI"), EditKisiSoyadi);
    return group;
}

void TFirmaKayit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TFirmaKayit::FormShow()
{
    Dataset &firms = *DM->FirmalarDB;
    if (isEditMode()) {
        // An empty or unknown key loads no firm: the boxes start empty. The firm as read now
        // is what a save compares with: the editor keeps the row.
        m_fields.load(requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE "), QStringLiteral(" KIMLIK=:KIMLIK")},
                              {{QStringLiteral("KIMLIK"), FFirmaNo}}));
        m_taxFields.load(requery(*m_tax, {QStringLiteral("SELECT * FROM FIRMA_VERGI WHERE FIRMA_KIMLIK=:FIRMA_KIMLIK")},
                                 {{QStringLiteral("FIRMA_KIMLIK"), firms.isEmpty() ? QVariant() : firms.value(QStringLiteral("KIMLIK"))}}));
    } else {
        requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE 1=2")});
        m_tax->close();
        clearBoxes();
    }
    EditFirmaAdi->setFocus();
}

void TFirmaKayit::SPED_BTN_1Click()
{
    Dataset &firms = *DM->FirmalarDB;
    const QString name = EditFirmaAdi->text();
    if (!isEditMode()) {
        // Equality as the database compares text; an empty name finds a firm stored with an empty name.
        if (name.isEmpty())
            requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE "), QStringLiteral(" FIRMA_ADI=''")});
        else
            requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE "), QStringLiteral(" FIRMA_ADI=:FIRMA_ADI")},
                    {{QStringLiteral("FIRMA_ADI"), name}});
        if (!firms.isEmpty())
            refuse(QStringLiteral("Lütfen firma adını kontrol ediniz mükerrer kayıt var!"));
    }
    if (name.isEmpty())
        refuse(QStringLiteral("Lütfen firma adi giriniz!"));
    if (EditYetkili->text().isEmpty())
        refuse(QStringLiteral("Lütfen yetkili giriniz!"));
    checkTaxBoxes();

    if (isEditMode()) {
        saveChanges(firms);
        return;
    }
    addFirm(firms);
    offerToCurrentUser(firms.asString(QStringLiteral("KIMLIK")));
    clearBoxes();
}

// An empty tax number leaves the firm without tax details until an invoice needs them; a
// typed one must be a VKN or TCKN, and a person's TCKN comes with the person's name.
void TFirmaKayit::checkTaxBoxes() const
{
    const QString number = EditVknTckn->text().trimmed();
    if (number.isEmpty())
        return;
    TaxNumber::require(number, TaxNumberLabel);
    if (TaxNumber::kindOf(number) == TaxNumber::Kind::Tckn
        && (EditKisiAdi->text().trimmed().isEmpty() || EditKisiSoyadi->text().trimmed().isEmpty()))
        refuse(QStringLiteral("TCKN ile kayıtlı bir kişi için \"Adı (TCKN için)\" ve \"Soyadı (TCKN için)\" "
                              "kutularını doldurunuz."));
}

// The firm and its tax details are stored together or not at all.
void TFirmaKayit::addFirm(Dataset &firms)
{
    WriteTransaction transaction(DM->DB);
    try {
        appendRow(firms, m_fields.values());
        writeTaxDetails(firms.value(QStringLiteral("KIMLIK")));
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE 1=2")});
        throw;
    }
}

// Only the boxes the user changed are written, and only where the firm still holds what
// the editor showed when it opened; the tax details likewise, in the same transaction.
void TFirmaKayit::saveChanges(Dataset &firms)
{
    WriteTransaction transaction(DM->DB);
    try {
        if (!m_fields.save(firms, m_fields.changes())) {
            transaction.rollback();
            firmGone();
            return;
        }
        writeTaxDetails(firms.value(QStringLiteral("KIMLIK")));
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        // The firm row in memory may hold what was just rolled back: it is read again, so a
        // later save compares with what is stored. The boxes keep what the user typed.
        firms.refresh();
        throw;
    }
    clearBoxes();
    accept();
}

// The firm's FIRMA_VERGI row: the changed boxes of a stored one, or a new one when any box
// is filled. A row changed elsewhere meanwhile is reported, its stored values shown.
void TFirmaKayit::writeTaxDetails(const QVariant &firmNo)
{
    if (!m_tax->isOpen() || m_tax->isEmpty()) {
        if (!m_taxFields.anyFilled())
            return;
        requery(*m_tax, {QStringLiteral("SELECT * FROM FIRMA_VERGI WHERE FIRMA_KIMLIK=:FIRMA_KIMLIK")},
                {{QStringLiteral("FIRMA_KIMLIK"), firmNo}});
        if (m_tax->isEmpty()) {
            FieldValues values = m_taxFields.values();
            values.prepend({QStringLiteral("FIRMA_KIMLIK"), firmNo});
            appendRow(*m_tax, values);
            return;
        }
        // Stored by another workstation since the editor opened: compared like any change.
    }
    if (!m_taxFields.save(*m_tax, m_taxFields.changes()))
        appendRow(*m_tax, m_taxFields.values() << FieldValues::value_type{QStringLiteral("FIRMA_KIMLIK"), firmNo});
}

// Deleted on another workstation (or never found): nothing is stored, and the list shows
// the firms as they are.
void TFirmaKayit::firmGone()
{
    Dialogs::instance().message(FirmGone);
    reject();
}

// The timesheet lists only the firms assigned to the user. One who may assign firms
// ("Ayarlar Girebilir") is asked whether to take the new firm; others are told whom to ask.
void TFirmaKayit::offerToCurrentUser(const QString &firmNo)
{
    if (!Permissions::allows(DM->flag(QStringLiteral("KAyarlar")))) {
        Dialogs::instance().message(QStringLiteral(
            "Firma kaydedildi. Puantajda görebilmek için yöneticinizden bu firmayı size atamasını isteyin."));
        return;
    }
    if (!Dialogs::instance().question(QStringLiteral("Firma Ataması"),
                                      QStringLiteral("Firma kaydedildi. Puantajda çalışabilmeniz için "
                                                     "firmalarınıza eklensin mi?"),
                                      Dialogs::Icon::Question))
        return;
    Dataset &assignments = lookUp({QStringLiteral("SELECT * FROM KullaniciFirmalar WHERE KullaniciNo=:KullaniciNo")},
                                  {{QStringLiteral("KullaniciNo"), DM->KKunllaniciNo}});
    appendRow(assignments, {{QStringLiteral("KullaniciNo"), DM->KKunllaniciNo}, {QStringLiteral("FirmaNo"), firmNo}});
}

void TFirmaKayit::clearBoxes()
{
    m_fields.clear();
    m_taxFields.clear();
    m_tax->close();
}

void TFirmaKayit::SpeedButton1Click()
{
    reject();
}
