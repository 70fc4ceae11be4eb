/*
 * Edits the contractor's own details that e-invoices need, kept in the single FIRMA_BILGILERI row
 * whose KIMLIK is DetailsRow. The constructor builds one length-limited box per column and
 * registers each box with m_fields under its column name. FormShow loads that row into the boxes.
 * SpeedKaydetClick checks the boxes, re-reads the row if it was missing, and then either saves the
 * changed boxes or appends a full row. The column names must match those that
 * TEFaturaOlustur::supplier reads.
 */
#include "TFirmaBilgileri.h"

#include "ActionRunner.h"
#include "CompanyDetails.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "LookUp.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TaxNumber.h"
#include "TaxNumberStatus.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the limit for free text boxes. The other boxes use their own lengths: 11 for VKN / TCKN
// (TCKN has 11 digits, VKN 10), 10 for the postal code, 34 for the IBAN and 3 for the prefix.
constexpr int TextLength = 255;
const QString TaxNumberLabel = QStringLiteral("VKN / TCKN");

} // namespace

TFirmaBilgileri::TFirmaBilgileri(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFirmaBilgileri"));
    setWindowTitle(QStringLiteral("Firma Bilgileri"));
    m_details = new Dataset(QStringLiteral("FirmaBilgileriDB"), &DM->DB, this);

    EditUnvan = addBox("EditUnvan", TextLength);
    EditVknTckn = addBox("EditVknTckn", 11);
    EditAdi = addBox("EditAdi", TextLength);
    EditSoyadi = addBox("EditSoyadi", TextLength);
    EditVergiDairesi = addBox("EditVergiDairesi", TextLength);
    EditCadde = addBox("EditCadde", TextLength);
    EditIlce = addBox("EditIlce", TextLength);
    EditIl = addBox("EditIl", TextLength);
    EditPostaKodu = addBox("EditPostaKodu", 10);
    EditUlke = addBox("EditUlke", TextLength);
    EditTelefon = addBox("EditTelefon", TextLength);
    EditEposta = addBox("EditEposta", TextLength);
    EditIban = addBox("EditIban", 34);
    EditFaturaOnEki = addBox("EditFaturaOnEki", 3);
    // While typing, the validator accepts up to three letters in either case. checkBoxes still
    // requires a complete prefix on save.
    EditFaturaOnEki->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), EditFaturaOnEki));
    // textEdited fires only on user edits, not on setText, so upper-casing here doesn't call
    // itself again.
    connect(EditFaturaOnEki, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end. Restoring it keeps mid-word edits in place.
        const int cursor = EditFaturaOnEki->cursorPosition();
        EditFaturaOnEki->setText(text.toUpper());
        EditFaturaOnEki->setCursorPosition(cursor);
    });

    auto *number = new QHBoxLayout;
    number->addWidget(EditVknTckn);
    // The status label follows EditVknTckn and sits beside it in the same row.
    number->addWidget(new TaxNumberStatus(EditVknTckn, QStringLiteral("LabelVknTcknDurum"), this));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Unvan"), EditUnvan);
    fields->addRow(TaxNumberLabel, number);
    fields->addRow(QStringLiteral("Adı (TCKN için)"), EditAdi);
    fields->addRow(QStringLiteral("Soyadı (TCKN için)"), EditSoyadi);
    fields->addRow(QStringLiteral("Vergi Dairesi"), EditVergiDairesi);
    fields->addRow(QStringLiteral("Adres (cadde, sokak, no)"), EditCadde);
    fields->addRow(QStringLiteral("İlçe"), EditIlce);
    fields->addRow(QStringLiteral("İl"), EditIl);
    fields->addRow(QStringLiteral("Posta Kodu"), EditPostaKodu);
    fields->addRow(QStringLiteral("Ülke"), EditUlke);
    fields->addRow(QStringLiteral("Telefon"), EditTelefon);
    fields->addRow(QStringLiteral("E-posta"), EditEposta);
    fields->addRow(QStringLiteral("IBAN"), EditIban);
    fields->addRow(QStringLiteral("Fatura No Ön Eki"), EditFaturaOnEki);

    SpeedKaydet = makeSpeedButton(this, QStringLiteral("SpeedKaydet"), QStringLiteral("Kaydet"), [this] { SpeedKaydetClick(); });
    SpeedKapat = makeSpeedButton(this, QStringLiteral("SpeedKapat"), QStringLiteral("Kapat"), [this] { SpeedKapatClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedKaydet);
    buttons->addWidget(SpeedKapat);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each column name maps to its box. load, changes, save and values all go through this table,
    // so a new box needs an entry here and a matching column.
    m_fields.add(QStringLiteral("UNVAN"), EditUnvan);
    m_fields.add(QStringLiteral("VKN_TCKN"), EditVknTckn);
    m_fields.add(QStringLiteral("ADI"), EditAdi);
    m_fields.add(QStringLiteral("SOYADI"), EditSoyadi);
    m_fields.add(QStringLiteral("VERGI_DAIRESI"), EditVergiDairesi);
    m_fields.add(QStringLiteral("CADDE"), EditCadde);
    m_fields.add(QStringLiteral("ILCE"), EditIlce);
    m_fields.add(QStringLiteral("IL"), EditIl);
    m_fields.add(QStringLiteral("POSTA_KODU"), EditPostaKodu);
    m_fields.add(QStringLiteral("ULKE"), EditUlke);
    m_fields.add(QStringLiteral("TELEFON"), EditTelefon);
    m_fields.add(QStringLiteral("EPOSTA"), EditEposta);
    m_fields.add(QStringLiteral("IBAN"), EditIban);
    m_fields.add(QStringLiteral("FATURA_ON_EKI"), EditFaturaOnEki);
}

QLineEdit *TFirmaBilgileri::addBox(const char *name, int length)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    edit->setMinimumWidth(360);
    return edit;
}

void TFirmaBilgileri::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TFirmaBilgileri::FormShow()
{
    m_fields.load(requery(*m_details, {QStringLiteral("SELECT * FROM FIRMA_BILGILERI WHERE KIMLIK=:KIMLIK")},
                          {{QStringLiteral("KIMLIK"), DetailsRow}}));
    // With no row yet, the default country is suggested. It is written only when the first save
    // appends the row.
    if (m_details->isEmpty())
        EditUlke->setText(CompanyDetails::DefaultCountry); // a suggestion, stored with the first save
    EditUnvan->setFocus();
}

// What an invoice needs of the contractor, each refused with the name of its box.
void TFirmaBilgileri::checkBoxes() const
{
    // The boxes are checked in screen order, so the refusal names the first box that fails.
    auto required = [](const QLineEdit *box, const QString &label) {
        if (box->text().trimmed().isEmpty())
            refuse(QStringLiteral("Lütfen \"%1\" kutusunu doldurunuz.").arg(label));
    };
    required(EditUnvan, QStringLiteral("Unvan"));
    TaxNumber::require(EditVknTckn->text().trimmed(), TaxNumberLabel);
    // Names are required only for a TCKN, the same rule requirePartyDetails applies when an
    // invoice is made.
    if (TaxNumber::kindOf(EditVknTckn->text().trimmed()) == TaxNumber::Kind::Tckn) {
        required(EditAdi, QStringLiteral("Adı (TCKN için)"));
        required(EditSoyadi, QStringLiteral("Soyadı (TCKN için)"));
    }
    required(EditVergiDairesi, QStringLiteral("Vergi Dairesi"));
    required(EditIlce, QStringLiteral("İlçe"));
    required(EditIl, QStringLiteral("İl"));
    required(EditUlke, QStringLiteral("Ülke"));
    // The IBAN is optional, but if given it must pass CompanyDetails::isIban.
    if (!EditIban->text().trimmed().isEmpty() && !CompanyDetails::isIban(EditIban->text().trimmed()))
        refuse(QStringLiteral("\"IBAN\" kutusundaki numara geçerli bir TR IBAN değil (TR ve 24 rakam)."));
    // Only the presence of '@' is checked.
    if (!EditEposta->text().trimmed().isEmpty() && !EditEposta->text().contains(QLatin1Char('@')))
        refuse(QStringLiteral("\"E-posta\" kutusundaki adres geçerli değil."));
    // The prefix is checked even when left empty. The invoice screen refuses to make invoices
    // without a valid one.
    if (!CompanyDetails::isInvoicePrefix(EditFaturaOnEki->text()))
        refuse(QStringLiteral("\"Fatura No Ön Eki\" üç büyük harf olmalıdır (ör. TVR)."));
}

void TFirmaBilgileri::SpeedKaydetClick()
{
    checkBoxes();
    // The row stored by another workstation since this screen opened is compared like any change.
    if (m_details->isEmpty())
        requery(*m_details, m_details->sql(), {{QStringLiteral("KIMLIK"), DetailsRow}});
    // When no row exists, or save does not write the changes into the existing row, all box values
    // are appended as a new row.
    if (m_details->isEmpty() || !m_fields.save(*m_details, m_fields.changes())) {
        FieldValues values = m_fields.values();
        // KIMLIK goes first and is fixed to DetailsRow, the key every reader uses.
        values.prepend({QStringLiteral("KIMLIK"), DetailsRow});
        appendRow(*m_details, values);
    }
    accept();
}

void TFirmaBilgileri::SpeedKapatClick()
{
    reject();
}
