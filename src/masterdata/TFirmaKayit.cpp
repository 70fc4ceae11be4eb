#include "TFirmaKayit.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "LookUp.h"
#include "Permissions.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "TDM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ColumnLength = 255; // every text column of FIRMALAR

const QString FirmGone = QStringLiteral("Bu firma kaydı artık yok; başka bir kullanıcı silmiş olabilir.");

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

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_fields.add(QStringLiteral("FIRMA_ADI"), EditFirmaAdi);
    m_fields.add(QStringLiteral("YETKILI"), EditYetkili);
    m_fields.add(QStringLiteral("TELEFON"), EditTelefon);
    m_fields.add(QStringLiteral("ADRES"), EditAdres);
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
    } else {
        requery(firms, {QStringLiteral(" SELECT * FROM FIRMALAR WHERE 1=2")});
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

    if (isEditMode()) {
        saveChanges(firms);
        return;
    }
    appendRow(firms, m_fields.values());
    offerToCurrentUser(firms.asString(QStringLiteral("KIMLIK")));
    clearBoxes();
}

// Only the boxes the user changed are written, and only where the firm still holds what
// the editor showed when it opened.
void TFirmaKayit::saveChanges(Dataset &firms)
{
    if (!m_fields.save(firms, m_fields.changes())) {
        firmGone();
        return;
    }
    clearBoxes();
    accept();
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
    EditFirmaAdi->clear();
    EditYetkili->clear();
    EditTelefon->clear();
    EditAdres->clear();
}

void TFirmaKayit::SpeedButton1Click()
{
    reject();
}
