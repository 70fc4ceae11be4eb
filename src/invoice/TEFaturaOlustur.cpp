/*
 * Builds an e-invoice for one firm and period from the timesheet rows, shows its totals as the
 * boxes change, and stores it under the next number before offering to save its XML. A
 * non-spontaneous show runs FormShow, which loads the rows and restores the last profile and
 * withholding choices. A click on SpeedOlustur refreshes the rows and calls describe. describe
 * checks the VAT rate and period, then reads the supplier and customer through the one shared
 * m_lookUp dataset. The invoice is stored only after that, and after any question about an invoice
 * already made for the same firm and period. Storing hands InvoiceStore the prefix that supplier()
 * left in m_prefix and the UBL writer, then the file is saved.
 */
#include "TEFaturaOlustur.h"

#include "ActionRunner.h"
#include "CompanyDetails.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "InvoiceStore.h"
#include "LookUp.h"
#include "Period.h"
#include "ReplacingFile.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TFirmaBilgileri.h"
#include "TaxNumber.h"
#include "Today.h"
#include "TurkishFormat.h"
#include "UblInvoiceWriter.h"
#include "UserSettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QShowEvent>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Index 0 ("20") is the rate FormShow selects on every show. "0" is offered, so its totals can be
// previewed, but describe refuses it.
const QStringList VatRates{QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("0")};
// Both keys sit under the "EFatura" group that the header names as ChoicesGroup. storeChoices
// writes them and FormShow reads them back.
const QString ProfileChoice = QStringLiteral("EFatura/Profil");
const QString WithholdingChoice = QStringLiteral("EFatura/Tevkifat");

QString money(Currency value)
{
    return TurkishFormat::money(value.toDouble());
}

// Whitespace alone counts as empty. `where` names the screen and box in the refusal, for example
// "… vergi dairesi eksik."
void requireFilled(const QString &value, const QString &where)
{
    if (value.trimmed().isEmpty())
        refuse(QStringLiteral("e-Fatura için %1 eksik.").arg(where));
}

// The person's names when the tax number is a TCKN, the tax office and the district and city
// of the address: what both parties of an invoice need.
void requirePartyDetails(const EInvoice::Party &party, const QString &where)
{
    if (party.kind() == TaxNumber::Kind::Tckn) {
        requireFilled(party.firstName, where + QStringLiteral(" adı"));
        requireFilled(party.familyName, where + QStringLiteral(" soyadı"));
    }
    requireFilled(party.taxOffice, where + QStringLiteral(" vergi dairesi"));
    requireFilled(party.district, where + QStringLiteral(" ilçe"));
    requireFilled(party.city, where + QStringLiteral(" il"));
}

} // namespace

// m_rows holds the period's timesheet rows. m_lookUp is reused by supplier() and customer(): each
// requery replaces its contents, so every field and m_prefix/m_iban are copied out before the next
// query runs.
TEFaturaOlustur::TEFaturaOlustur(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEFaturaOlustur"));
    setWindowTitle(QStringLiteral("e-Fatura Oluştur"));
    m_rows = DM->newTimesheetRows(QStringLiteral("EFaturaPuantajDB"), this);
    m_lookUp = new Dataset(QStringLiteral("EFaturaBilgiDB"), &DM->DB, this);

    LabelSecim = new QLabel(this);
    LabelSecim->setObjectName(QStringLiteral("LabelSecim"));
    DateFaturaTarihi = new QDateEdit(this);
    DateFaturaTarihi->setObjectName(QStringLiteral("DateFaturaTarihi"));
    DateFaturaTarihi->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateFaturaTarihi->setCalendarPopup(true);
    ComKDV = new QComboBox(this);
    ComKDV->setObjectName(QStringLiteral("ComKDV"));
    ComKDV->addItems(VatRates);
    ComProfil = new QComboBox(this);
    ComProfil->setObjectName(QStringLiteral("ComProfil"));
    ComProfil->addItems(EInvoice::Profiles);
    ComTevkifat = new QComboBox(this);
    ComTevkifat->setObjectName(QStringLiteral("ComTevkifat"));
    for (const EInvoice::Withholding &withholding : EInvoice::withholdings())
        ComTevkifat->addItem(withholding.caption());
    LabelToplamlar = new QLabel(this);
    LabelToplamlar->setObjectName(QStringLiteral("LabelToplamlar"));
    LabelToplamlar->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fatura Tarihi"), DateFaturaTarihi);
    fields->addRow(QStringLiteral("KDV % Oranı"), ComKDV);
    fields->addRow(QStringLiteral("Senaryo"), ComProfil);
    fields->addRow(QStringLiteral("Tevkifat"), ComTevkifat);

    SpeedOlustur = makeSpeedButton(this, QStringLiteral("SpeedOlustur"), QStringLiteral("Oluştur ve Kaydet"),
                                   [this] { SpeedOlusturClick(); });
    SpeedKapat = makeSpeedButton(this, QStringLiteral("SpeedKapat"), QStringLiteral("Kapat"), [this] { reject(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedOlustur);
    buttons->addWidget(SpeedKapat);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelSecim);
    layout->addLayout(fields);
    layout->addWidget(LabelToplamlar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only the VAT rate and the withholding change the totals, so only these two boxes recompute
    // them. The signals also fire while FormShow sets the indexes, before the rows are queried,
    // and the isOpen guard in showTotals covers that case.
    connect(ComKDV, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { showTotals(); }); });
    connect(ComTevkifat, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { showTotals(); }); });
}

// What the invoice will state, before it is made.
void TEFaturaOlustur::showTotals()
{
    // Until FormShow has queried m_rows there are no lines to total.
    if (!m_rows->isOpen())
        return;
    EInvoice::Invoice invoice;
    invoice.lines = EInvoice::linesOf(*m_rows);
    invoice.vatPercent = ComKDV->currentText().toInt();
    // QList::value gives a default Withholding for an index out of range, such as -1 from an empty
    // box.
    invoice.withholding = EInvoice::withholdings().value(ComTevkifat->currentIndex());
    const EInvoice::Totals totals = invoice.totals();
    LabelToplamlar->setText(QStringLiteral("Fatura satırı: %1\nMal/Hizmet Tutarı: %2\nKDV: %3\nTevkifat: %4\n"
                                           "Ödenecek: %5")
                                .arg(invoice.lines.size())
                                .arg(money(totals.lineTotal), money(totals.vat), money(totals.withheld),
                                     money(totals.payable)));
}

void TEFaturaOlustur::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Skipping them keeps the user's choices and dates from being reset.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TEFaturaOlustur::FormShow()
{
    LabelSecim->setText(QStringLiteral("Firma: %1\nProje: %2\nDönem: %3 / %4")
                            .arg(FFirma, FProje.isEmpty() ? QStringLiteral("Tüm Projeler") : FProje, FAy, FYil));
    DateFaturaTarihi->setDate(Today::date());
    // The issue date can't be set later than today.
    DateFaturaTarihi->setMaximumDate(Today::date());
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    // findText gives -1 when nothing is stored yet or the stored text is no longer a caption. qMax
    // turns that into the first entry.
    ComProfil->setCurrentIndex(qMax(0, ComProfil->findText(settings.value(ProfileChoice).toString())));
    ComTevkifat->setCurrentIndex(qMax(0, ComTevkifat->findText(settings.value(WithholdingChoice).toString())));
    // The VAT rate is not remembered between sessions and always starts at the first rate.
    ComKDV->setCurrentIndex(0);

    // The parts are passed to requery with bound values, not pasted into the text. The project
    // condition goes in before ORDER BY, and ordering by PUANTAJ_KIMLIK keeps invoice lines in row
    // order.
    QStringList sql{QStringLiteral("select * from tPuantaj where FIRMA_KIMLIK=:FIRMA_KIMLIK"),
                    QStringLiteral(" AND DONEM_AY=:DONEM_AY AND DONEM_YIL=:DONEM_YIL")};
    QVariantHash values{{QStringLiteral("FIRMA_KIMLIK"), FFirmaKimlik.toString()},
                        {QStringLiteral("DONEM_AY"), FAy},
                        {QStringLiteral("DONEM_YIL"), FYil}};
    if (!FProje.isEmpty()) {
        sql << QStringLiteral(" AND PROJE_ADI=:PROJE_ADI");
        values.insert(QStringLiteral("PROJE_ADI"), FProje);
    }
    sql << QStringLiteral(" ORDER BY PUANTAJ_KIMLIK");
    requery(*m_rows, sql, values);
    // The totals are recomputed here because the index changes above ran against the old rows.
    showTotals();
}

// Reads the one FIRMA_BILGILERI row (KIMLIK = TFirmaBilgileri::DetailsRow). As side effects it
// keeps its invoice prefix and IBAN in m_prefix and m_iban. SpeedOlusturClick relies on describe
// having run this first.
EInvoice::Party TEFaturaOlustur::supplier()
{
    Dataset &details = requery(*m_lookUp, {QStringLiteral("SELECT * FROM FIRMA_BILGILERI WHERE KIMLIK=:KIMLIK")},
                               {{QStringLiteral("KIMLIK"), TFirmaBilgileri::DetailsRow}});
    if (details.isEmpty())
        refuse(QStringLiteral("e-Fatura için önce \"Tanımlama\" > \"Firma Bilgileri\" ekranında firmanızın unvanını, "
                              "vergi numarasını ve adresini giriniz."));
    EInvoice::Party party;
    auto text = [&](const char *field) { return details.asString(QString::fromLatin1(field)).trimmed(); };
    party.taxNumber = text("VKN_TCKN");
    party.title = text("UNVAN");
    party.firstName = text("ADI");
    party.familyName = text("SOYADI");
    party.taxOffice = text("VERGI_DAIRESI");
    party.street = text("CADDE");
    party.district = text("ILCE");
    party.city = text("IL");
    party.postalCode = text("POSTA_KODU");
    party.country = text("ULKE");
    party.telephone = text("TELEFON");
    party.email = text("EPOSTA");
    m_prefix = text("FATURA_ON_EKI");
    m_iban = text("IBAN");
    const QString where = QStringLiteral("\"Firma Bilgileri\" ekranında");
    // The number is checked before the other fields because requirePartyDetails chooses between
    // TCKN and VKN by party.kind().
    TaxNumber::require(party.taxNumber, QStringLiteral("Firma Bilgileri: VKN / TCKN"));
    requireFilled(party.title, where + QStringLiteral(" unvan"));
    requirePartyDetails(party, where);
    requireFilled(party.country, where + QStringLiteral(" ülke"));
    if (!CompanyDetails::isInvoicePrefix(m_prefix))
        refuse(QStringLiteral("e-Fatura için \"Firma Bilgileri\" ekranında üç büyük harflik fatura numarası ön ekini giriniz."));
    return party;
}

// The LEFT OUTER JOIN still finds a firm with no FIRMA_VERGI row. Its tax columns then come back
// empty and fail the VKN / TCKN check below, with a message naming the firm's "Vergi Bilgileri"
// group.
EInvoice::Party TEFaturaOlustur::customer()
{
    Dataset &firm = requery(*m_lookUp,
                            {QStringLiteral("SELECT FIRMALAR.FIRMA_ADI, FIRMALAR.ADRES, FIRMALAR.TELEFON, FIRMA_VERGI.*"
                                            " FROM FIRMALAR LEFT OUTER JOIN FIRMA_VERGI"
                                            " ON FIRMA_VERGI.FIRMA_KIMLIK = FIRMALAR.KIMLIK"
                                            " WHERE FIRMALAR.KIMLIK=:KIMLIK")},
                            {{QStringLiteral("KIMLIK"), FFirmaKimlik}});
    if (firm.isEmpty())
        refuse(QStringLiteral("Faturası kesilecek firma kaydı bulunamadı; başka bir kullanıcı silmiş olabilir."));
    auto text = [&](const char *field) { return firm.asString(QString::fromLatin1(field)).trimmed(); };
    EInvoice::Party party;
    party.taxNumber = text("VKN_TCKN");
    party.title = text("FIRMA_ADI");
    party.firstName = text("ADI");
    party.familyName = text("SOYADI");
    party.taxOffice = text("VERGI_DAIRESI");
    party.street = text("ADRES");
    party.district = text("ILCE");
    party.city = text("IL");
    party.postalCode = text("POSTA_KODU");
    party.telephone = text("TELEFON");
    const QString where = QStringLiteral("\"%1\" firmasının \"Vergi Bilgileri\" grubunda").arg(FFirma);
    // An empty number is refused first as missing, with the firm's name, before TaxNumber::require
    // judges its form.
    requireFilled(party.taxNumber, where + QStringLiteral(" VKN / TCKN"));
    TaxNumber::require(party.taxNumber, QStringLiteral("Vergi Bilgileri: VKN / TCKN"));
    requirePartyDetails(party, where);
    return party;
}

// The checks run in this order: VAT rate, period, supplier, customer, lines. So the first problem
// found is the one reported. Nothing is stored here.
EInvoice::Invoice TEFaturaOlustur::describe()
{
    EInvoice::Invoice invoice;
    invoice.vatPercent = ComKDV->currentText().toInt();
    if (invoice.vatPercent == 0)
        refuse(QStringLiteral("KDV oranı %0 olan (istisna) faturalar e-Fatura olarak oluşturulmuyor; lütfen bir KDV "
                              "oranı seçiniz."));
    invoice.issueDate = DateFaturaTarihi->date(); // no later than today, as the rules ask
    // indexOf gives -1 for a month name not in Period::monthNames(), so monthNumber becomes 0 and
    // is refused below. The third name gives 3.
    invoice.monthNumber = int(Period::monthNames().indexOf(FAy)) + 1;
    if (invoice.monthNumber == 0 || Period::daysIn(FAy, FYil) == 0)
        refuse(QStringLiteral("e-Fatura için bir dönem (ay ve yıl) seçiniz."));
    invoice.month = FAy;
    invoice.year = FYil;
    invoice.profile = ComProfil->currentText();
    invoice.withholding = EInvoice::withholdings().value(ComTevkifat->currentIndex());
    invoice.supplier = supplier();
    invoice.customer = customer();
    invoice.iban = m_iban;
    invoice.lines = EInvoice::linesOf(*m_rows);
    if (invoice.lines.isEmpty())
        refuse(QStringLiteral("%1 / %2 döneminde bu seçim için faturalanacak sefer yok.").arg(FAy, FYil));
    // Each call draws a new UUID, so two invoices for the same period never share one.
    invoice.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return invoice;
}

void TEFaturaOlustur::SpeedOlusturClick()
{
    m_rows->refresh(); // the rows as stored now
    const EInvoice::Invoice invoice = describe();
    // This runs after describe, so an invoice that would be refused never triggers the duplicate
    // question. `made` lists the numbers already made, which the question shows joined by commas.
    const QStringList made = InvoiceStore::madeForPeriod(DM->DB, FFirmaKimlik, FAy, FYil);
    if (!made.isEmpty()
        && !Dialogs::instance().question(
            QStringLiteral("e-Fatura Oluştur | Uyarı"),
            QStringLiteral("%1 firmasına %2 / %3 dönemi için daha önce e-Fatura oluşturulmuş: %4\n"
                           "Yeni bir e-Fatura daha oluşturulsun mu?")
                .arg(FFirma, FAy, FYil, made.join(QStringLiteral(", "))),
            Dialogs::Icon::Warning))
        return;
    // The profile and withholding choices are remembered only once the user goes ahead.
    storeChoices();
    InvoiceStore::Subject subject;
    subject.firmKey = FFirmaKimlik;
    subject.firmName = FFirma;
    subject.projectName = FProje;
    // The key is read from the current row. All rows were selected by this one project name, and
    // with all projects the key stays unset.
    if (!FProje.isEmpty() && m_rows->rowCount() > 0)
        subject.projectKey = m_rows->value(QStringLiteral("PROJE_KIMLIK"));
    subject.madeBy = DM->KGorunenAd;
    const InvoiceStore::Made stored =
        InvoiceStore::storeNext(DM->DB, m_prefix, invoice, subject, &UblInvoiceWriter::write);
    // Closing with accept happens only after the file step, whether the user saved the file or
    // not.
    saveFile(stored.number, stored.xml);
    accept();
}

// The invoice is stored whatever becomes of its file; the list saves it again any time.
void TEFaturaOlustur::saveFile(const QString &number, const QByteArray &xml)
{
    // The suggested file name is the invoice number with ".xml", for example "ABC….xml" for prefix
    // ABC.
    const QString path = Dialogs::instance().fileName(Dialogs::FileUse::Save, QStringLiteral("e-Fatura Kaydet"),
                                                      number + QStringLiteral(".xml"),
                                                      QStringLiteral("e-Fatura (*.xml)"));
    // An empty path means the user cancelled. The invoice stays stored, and the message points to
    // the list.
    if (path.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("e-Fatura %1 oluşturuldu; dosyasını e-Fatura listesinden "
                                                   "kaydedebilirsiniz.").arg(number));
        return;
    }
    InvoiceStore::saveFile(path, xml);
    Dialogs::instance().message(QStringLiteral("e-Fatura %1 oluşturuldu ve kaydedildi:\n%2").arg(number, path));
}

void TEFaturaOlustur::storeChoices() const
{
    QSettings settings(UserSettings::Organisation, UserSettings::Application);
    settings.setValue(ProfileChoice, ComProfil->currentText());
    settings.setValue(WithholdingChoice, ComTevkifat->currentText());
}
