/*
 * Drives the e-invoice screens end to end on a fixture database filled with firms, tax details,
 * the contractor's details and timesheet rows. Each scenario opens the firm printout screen and
 * presses the button that opens the invoice dialog or the invoice list. Before each click it hands
 * the fixture's dialogs() a handler that fills and answers those modal dialogs. The UBL XML made
 * is parsed without namespace processing and checked element by element, with totals traced from
 * the timesheet rows. Stored rows, the number sequence and saved files are then checked against
 * it. Each test gets a new fixture from init.
 */
#include "Connection.h"
#include "InvoiceStore.h"
#include "ScreenFixture.h"
#include "TDM.h"
#include "PreparedReport.h"
#include "Report.h"
#include "TEFaturaListesi.h"
#include "TEFaturaOlustur.h"
#include "TPPuantajYazdir.h"
#include "TimesheetRows.h"
#include "UblInvoiceWriter.h"
#include "UserSettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <thread>

namespace {

// Firm 1 "Anka Tekstil" with its tax details, firm 2 "Bora Gıda" without; the
// contractor's details. Rows of firm 1 in Mart 2026: project "Fabrika" with route
// "Sabah" at two prices (15,5 trips at 150 and 2 at 160), "Akşam" 0,5 trips at 24,69
// (12,345: a half kuruş), "Öğle" without trips and an extra entry without a route
// (1 trip at 500); project "Depo" with "Gece" (3 trips at 100). Beside them a row of
// Şubat and a row of firm 2.
class InvoiceFixture : public ScreenFixture
{
public:
    // Fills the database each test starts from. The trips of a tPuantaj row in G1, G2, G3 and G5
    // are summed, so the first Sabah row gives 8 + 7.5 = 15.5 trips.
    InvoiceFixture()
    {
        exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI, YETKILI, ADRES) VALUES (1, 'Anka Tekstil', 'Ali', 'OSB 5. Cd. No: 7'),"
             " (2, 'Bora Gıda', 'Banu', NULL)");
        exec("INSERT INTO FIRMA_VERGI (FIRMA_KIMLIK, VKN_TCKN, VERGI_DAIRESI, ILCE, IL, POSTA_KODU) VALUES"
             " (1, '1234567890', 'Ulus', 'Sincan', 'Ankara', '06935')");
        exec("INSERT INTO FIRMA_BILGILERI (KIMLIK, UNVAN, VKN_TCKN, VERGI_DAIRESI, CADDE, ILCE, IL, POSTA_KODU, ULKE,"
             " TELEFON, EPOSTA, IBAN, FATURA_ON_EKI) VALUES (1, 'Norvexa Turizm Taşımacılık Ltd. Şti.', '9876543217',"
             " 'Kadıköy', 'Moda Cd. No: 1', 'Kadıköy', 'İstanbul', '34710', 'Türkiye', '0216 555 12 12',"
             " 'fatura@norvexa.com.tr', 'TR33 0006 1005 1978 6457 8413 26', 'TVR')");
        const QString columns = "INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_KIMLIK, PROJE_ADI, GUZERGAH_KIMLIK,"
                                " GUZERGAH, DONEM_AY, DONEM_YIL, G1, G2, G3, G5, FIRMA_TUTAR) VALUES ";
        // The two Sabah rows share route key 100 but differ in FIRMA_TUTAR, so they stay two
        // invoice lines.
        exec(columns + "('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', 'Mart', '2026', 8, 7.5, NULL, NULL, 150),"
                       " ('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', 'Mart', '2026', NULL, NULL, 2, NULL, 160),"
                       " ('1', 'Anka Tekstil', '10', 'Fabrika', '101', 'Akşam', 'Mart', '2026', 0.5, NULL, NULL, NULL, 24.69),"
                       " ('1', 'Anka Tekstil', '10', 'Fabrika', '102', 'Öğle', 'Mart', '2026', NULL, NULL, NULL, NULL, 80),"
                       " ('1', 'Anka Tekstil', '10', 'Fabrika', '', 'Ek Sefer Havalimanı', 'Mart', '2026', NULL, NULL, NULL, 1, 500),"
                       " ('1', 'Anka Tekstil', '11', 'Depo', '103', 'Gece', 'Mart', '2026', 3, NULL, NULL, NULL, 100),"
                       " ('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', 'Şubat', '2026', 9, NULL, NULL, NULL, 150),"
                       " ('2', 'Bora Gıda', '20', 'Merkez', '200', 'Merkez', 'Mart', '2026', 1, NULL, NULL, NULL, 200)");
        // Removes the saved dialog choices, so a test does not start from what an earlier one left
        // in the settings.
        QSettings(UserSettings::Organisation, UserSettings::Application).remove(TEFaturaOlustur::ChoicesGroup);
    }

    // The settings one invoice is made with. The defaults pick firm 1, all projects, 20 % VAT and
    // the first withholding item.
    struct Choice
    {
        QString firm = QStringLiteral("Anka Tekstil");
        QString firmKey = QStringLiteral("1");
        QString project;  // empty: all projects
        QString vat = QStringLiteral("20");
        int withholding = 0;  // item of the list: 614 first, none last
        QDate issued = Today;

        static Choice of(const QString &project, int withholding = 0)
        {
            Choice choice;
            choice.project = project;
            choice.withholding = withholding;
            return choice;
        }
    };

    // The print screen over the timesheet's selection, "e-Fatura Oluştur" pressed, the
    // boxes set and "Oluştur ve Kaydet" pressed; the file saved where given (nowhere when empty).
    void make(const Choice &choice, const QString &file)
    {
        // Opens the timesheet rows for the same firm, month, year and project that the print
        // screen is given below.
        TimesheetSelection selection;
        selection.firmKey = choice.firmKey;
        selection.month = QStringLiteral("Mart");
        selection.year = QStringLiteral("2026");
        selection.project = choice.project;
        TimesheetRows::open(db().dm(), selection);
        TPPuantajYazdir print;
        print.FFirma = choice.firm;
        print.FProje = choice.project;
        print.FAy = QStringLiteral("Mart");
        print.FYil = QStringLiteral("2026");
        show(&print);
        // The handler is installed before the click that opens the dialog. It returns Rejected for
        // any other dialog, or when the invoice dialog cannot be activated.
        dialogs().onExec([&](QDialog *dialog) {
            auto *invoice = qobject_cast<TEFaturaOlustur *>(dialog);
            if (!invoice || !activate(invoice))
                return int(QDialog::Rejected);
            auto *vat = find<QComboBox>(invoice, "ComKDV");
            vat->setCurrentIndex(vat->findText(choice.vat));
            // A negative withholding picks item 1, which the tests use for no withholding.
            find<QComboBox>(invoice, "ComTevkifat")->setCurrentIndex(choice.withholding < 0 ? 1 : choice.withholding);
            find<QDateEdit>(invoice, "DateFaturaTarihi")->setDate(choice.issued);
            // Read before creating, so it holds the totals the dialog shows for the chosen rows,
            // such as the payable amount.
            totalsShown = find<QLabel>(invoice, "LabelToplamlar")->text();
            // The path is queued before the click, so the file dialog that the click opens
            // receives it.
            if (!file.isEmpty())
                dialogs().chooseFile(file);
            click(invoice, "SpeedOlustur");
            return invoice->result();
        });
        click(&print, "SpeedEFatura");
    }

    QByteArray storedXml(const QString &number)
    {
        // Returns an invoice's stored XML as UTF-8 bytes, for a byte-for-byte comparison with the
        // saved file.
        return stored("SELECT XML FROM E_FATURALAR WHERE FATURA_NO='" + number + "'").toString().toUtf8();
    }

    QString totalsShown;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of an element's child elements, in document order.
QStringList childNames(const QDomElement &parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// Follows a slash-separated path of child names. A missing step yields a null element, so a
// missing path gives an empty string rather than an error.
QString textAt(const QDomElement &from, const QString &path)
{
    QDomElement element = from;
    for (const QString &step : path.split(QLatin1Char('/')))
        element = element.firstChildElement(step);
    return element.text();
}

// Prefixed names such as cbc:ID are kept as tag names, which is why every lookup in the tests
// writes the prefix.
QDomElement parsed(const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml, false)) // names as written, prefixes included
        qWarning("not XML");
    return document.documentElement();
}

} // namespace

class TestEFatura : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture per test gives each one a freshly filled database.
    void init() { m_fx = std::make_unique<InvoiceFixture>(); }
    void cleanup() { m_fx.reset(); }

    void oneProjectWithWithholding();
    void allProjectsWithoutWithholding();
    void repeatedMonthAsksFirst();
    void whatTheInvoiceNeedsIsChecked_data();
    void whatTheInvoiceNeedsIsChecked();
    void sequenceHasNoDuplicateAndNoGap();
    void listSavesAgainAndPrints();
    void listNamesAllProjects();

private:
    // The firm printout screen over Anka Tekstil's March 2026, where its invoice list opens.
    void showMarchPrintout(TPPuantajYazdir &print);
    // The values of a column of the firm's invoice list, opened from the firm printout screen.
    QStringList listedColumn(const QString &field);

    std::unique_ptr<InvoiceFixture> m_fx;
    // Shared by all tests, so each test writes its files under names of its own.
    QTemporaryDir m_folder;
};

// The order the UBL 2.1 Invoice schema requires of the elements this invoice carries.
const QStringList InvoiceOrder{
    "cbc:UBLVersionID", "cbc:CustomizationID", "cbc:ProfileID", "cbc:ID", "cbc:CopyIndicator", "cbc:UUID",
    "cbc:IssueDate", "cbc:InvoiceTypeCode", "cbc:Note", "cbc:Note", "cbc:DocumentCurrencyCode",
    "cbc:LineCountNumeric", "cac:InvoicePeriod", "cac:AccountingSupplierParty", "cac:AccountingCustomerParty",
    "cac:PaymentMeans", "cac:TaxTotal", "cac:WithholdingTaxTotal", "cac:LegalMonetaryTotal"};

void TestEFatura::oneProjectWithWithholding()
{
    const QString path = m_folder.filePath("fatura.xml");
    m_fx->make(InvoiceFixture::Choice::of("Fabrika"), path);
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QVERIFY(m_fx->totalsShown.contains("Ödenecek: 3.473,08 TL"));

    // Stored, and saved byte for byte as stored.
    const QByteArray xml = readFile(path);
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The first number of prefix TVR in 2026 is TVR2026000000001, and the sequence row records 1
    // as the last number taken.
    QCOMPARE(m_fx->storedXml("TVR2026000000001"), xml);
    QCOMPARE(m_fx->stored("SELECT SON_NO FROM FATURA_SIRA WHERE ON_EK='TVR' AND YIL=2026").toInt(), 1);
    const QString row = " FROM E_FATURALAR WHERE FATURA_NO='TVR2026000000001'";
    QCOMPARE(m_fx->stored("SELECT PROJE_ADI" + row).toString(), QStringLiteral("Fabrika"));
    QCOMPARE(m_fx->stored("SELECT PROJE_KIMLIK" + row).toString(), QStringLiteral("10"));
    QCOMPARE(m_fx->stored("SELECT ODENECEK_TUTAR" + row).toDouble(), 3473.08);
    QCOMPARE(m_fx->stored("SELECT TEVKIFAT_TUTARI" + row).toDouble(), 315.74);
    QCOMPARE(m_fx->stored("SELECT OLUSTURAN" + row).toString(), ScreenFixture::UserName);
    // Four lines: the Öğle row has no trips, and the Depo row belongs to another project.
    QCOMPARE(m_fx->db().count("E_FATURA_SATIRLARI", "FATURA_NO='TVR2026000000001'"), 4);
    // SIRA 1 is the first Sabah line, whose 8 and 7.5 trips add up to 15.5.
    QCOMPARE(m_fx->stored("SELECT MIKTAR FROM E_FATURA_SATIRLARI WHERE SIRA=1").toDouble(), 15.5);
    // One message: the success notice that names the new number.
    QCOMPARE(m_fx->dialogs().messages().size(), 1);
    QVERIFY(m_fx->dialogs().messages().first().contains("TVR2026000000001"));

    const QDomElement invoice = parsed(xml);
    QCOMPARE(invoice.tagName(), QStringLiteral("Invoice"));
    QCOMPARE(invoice.attribute("xmlns"), QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"));
    QCOMPARE(invoice.attribute("xmlns:cbc"),
             QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"));
    QStringList order = childNames(invoice);
    // The children must follow the schema order exactly, and everything after it must be the four
    // invoice lines.
    QCOMPARE(order.mid(0, InvoiceOrder.size()), InvoiceOrder);
    QCOMPARE(order.mid(InvoiceOrder.size()), QStringList(4, "cac:InvoiceLine"));
    QCOMPARE(textAt(invoice, "cbc:ProfileID"), QStringLiteral("TICARIFATURA"));
    QCOMPARE(textAt(invoice, "cbc:InvoiceTypeCode"), QStringLiteral("TEVKIFAT"));
    QCOMPARE(textAt(invoice, "cbc:IssueDate"), QStringLiteral("2026-03-15"));
    // The UUID must be lowercase version 4: 4 as the version digit and 8, 9, a or b as the variant
    // digit.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(textAt(invoice, "cbc:UUID")).hasMatch());
    const QDomElement note = invoice.firstChildElement("cbc:Note");
    QCOMPARE(note.text(), QStringLiteral("Dönem: Mart / 2026"));
    // The second Note carries the payable amount written out in words.
    QCOMPARE(note.nextSiblingElement("cbc:Note").text(),
             QStringLiteral("Yalnız Üç Bin Dört Yüz Yetmiş Üç Türk Lirası Sekiz Kuruş"));
    QCOMPARE(textAt(invoice, "cac:InvoicePeriod/cbc:EndDate"), QStringLiteral("2026-03-31"));

    // Parties: the contractor and the firm, each by its VKN, with its name, address and tax office.
    const QDomElement supplier = invoice.firstChildElement("cac:AccountingSupplierParty").firstChildElement("cac:Party");
    QCOMPARE(childNames(supplier), (QStringList{"cac:PartyIdentification", "cac:PartyName", "cac:PostalAddress",
                                                "cac:PartyTaxScheme", "cac:Contact"}));
    QCOMPARE(supplier.firstChildElement("cac:PartyIdentification").firstChildElement("cbc:ID").attribute("schemeID"),
             QStringLiteral("VKN"));
    QCOMPARE(textAt(supplier, "cac:PartyIdentification/cbc:ID"), QStringLiteral("9876543217"));
    QCOMPARE(textAt(supplier, "cac:PartyName/cbc:Name"), QStringLiteral("Norvexa Turizm Taşımacılık Ltd. Şti."));
    const QDomElement customer = invoice.firstChildElement("cac:AccountingCustomerParty").firstChildElement("cac:Party");
    QCOMPARE(textAt(customer, "cac:PartyIdentification/cbc:ID"), QStringLiteral("1234567890"));
    QCOMPARE(childNames(customer.firstChildElement("cac:PostalAddress")),
             (QStringList{"cbc:StreetName", "cbc:CitySubdivisionName", "cbc:CityName", "cbc:PostalZone", "cac:Country"}));
    QCOMPARE(textAt(customer, "cac:PostalAddress/cbc:CityName"), QStringLiteral("Ankara"));
    QCOMPARE(textAt(customer, "cac:PartyTaxScheme/cac:TaxScheme/cbc:Name"), QStringLiteral("Ulus"));
    // The IBAN is written without the spaces it was stored with.
    QCOMPARE(textAt(invoice, "cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID"),
             QStringLiteral("TR330006100519786457841326"));

    // Lines: a route at two prices gives two, the half kuruş rounds up, the route without
    // trips gives none, the extra entry is named by its text.
    QStringList lines;
    for (QDomElement line = invoice.firstChildElement("cac:InvoiceLine"); !line.isNull();
         line = line.nextSiblingElement("cac:InvoiceLine")) {
        QCOMPARE(childNames(line), (QStringList{"cbc:ID", "cbc:InvoicedQuantity", "cbc:LineExtensionAmount", "cac:Item",
                                                "cac:Price"}));
        QCOMPARE(line.firstChildElement("cbc:InvoicedQuantity").attribute("unitCode"), QStringLiteral("C62"));
        lines << QStringList{textAt(line, "cbc:ID"), textAt(line, "cac:Item/cbc:Name"), textAt(line, "cbc:InvoicedQuantity"),
                             textAt(line, "cac:Price/cbc:PriceAmount"), textAt(line, "cbc:LineExtensionAmount")}
                     .join(" | ");
    }
    QCOMPARE(lines, (QStringList{"1 | Sabah - Fabrika | 15.5 | 150.00 | 2325.00", "2 | Sabah - Fabrika | 2 | 160.00 | 320.00",
                                 "3 | Akşam - Fabrika | 0.5 | 24.69 | 12.35",
                                 "4 | Ek Sefer Havalimanı | 1 | 500.00 | 500.00"}));

    // Taxes and totals, to the kuruş.
    const QDomElement vat = invoice.firstChildElement("cac:TaxTotal");
    QCOMPARE(textAt(vat, "cbc:TaxAmount"), QStringLiteral("631.47"));
    QCOMPARE(textAt(vat, "cac:TaxSubtotal/cbc:TaxableAmount"), QStringLiteral("3157.35"));
    QCOMPARE(textAt(vat, "cac:TaxSubtotal/cbc:Percent"), QStringLiteral("20"));
    QCOMPARE(textAt(vat, "cac:TaxSubtotal/cac:TaxCategory/cac:TaxScheme/cbc:TaxTypeCode"), QStringLiteral("0015"));
    const QDomElement withheld = invoice.firstChildElement("cac:WithholdingTaxTotal");
    QCOMPARE(textAt(withheld, "cbc:TaxAmount"), QStringLiteral("315.74"));
    // The withholding is taken on the VAT amount, 631.47, not on the line total.
    QCOMPARE(textAt(withheld, "cac:TaxSubtotal/cbc:TaxableAmount"), QStringLiteral("631.47"));
    QCOMPARE(textAt(withheld, "cac:TaxSubtotal/cbc:Percent"), QStringLiteral("50"));
    QCOMPARE(textAt(withheld, "cac:TaxSubtotal/cac:TaxCategory/cac:TaxScheme/cbc:TaxTypeCode"), QStringLiteral("614"));
    const QDomElement total = invoice.firstChildElement("cac:LegalMonetaryTotal");
    QCOMPARE(childNames(total), (QStringList{"cbc:LineExtensionAmount", "cbc:TaxExclusiveAmount", "cbc:TaxInclusiveAmount",
                                             "cbc:PayableAmount"}));
    QCOMPARE(textAt(total, "cbc:LineExtensionAmount"), QStringLiteral("3157.35"));
    QCOMPARE(textAt(total, "cbc:TaxExclusiveAmount"), QStringLiteral("3157.35"));
    QCOMPARE(textAt(total, "cbc:TaxInclusiveAmount"), QStringLiteral("3788.82"));
    QCOMPARE(textAt(total, "cbc:PayableAmount"), QStringLiteral("3473.08"));
    QCOMPARE(total.firstChildElement("cbc:PayableAmount").attribute("currencyID"), QStringLiteral("TRY"));
}

// All projects, no withholding: a sales invoice without a withholding total; the rows of
// both projects are billed, those of another month or firm are not.
void TestEFatura::allProjectsWithoutWithholding()
{
    const QString path = m_folder.filePath("tum.xml");
    m_fx->make(InvoiceFixture::Choice::of(QString(), -1), path);
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    const QDomElement invoice = parsed(readFile(path));
    QStringList order = InvoiceOrder;
    // Without withholding the WithholdingTaxTotal element is left out entirely, and the rest keeps
    // its order.
    order.removeAll("cac:WithholdingTaxTotal");
    QCOMPARE(childNames(invoice).mid(0, order.size()), order);
    QCOMPARE(childNames(invoice).count("cac:InvoiceLine"), 5);
    QCOMPARE(textAt(invoice, "cbc:InvoiceTypeCode"), QStringLiteral("SATIS"));
    QCOMPARE(textAt(invoice, "cbc:LineCountNumeric"), QStringLiteral("5"));
    QCOMPARE(textAt(invoice, "cac:LegalMonetaryTotal/cbc:LineExtensionAmount"), QStringLiteral("3457.35"));
    QCOMPARE(textAt(invoice, "cac:TaxTotal/cbc:TaxAmount"), QStringLiteral("691.47"));
    QCOMPARE(textAt(invoice, "cac:LegalMonetaryTotal/cbc:PayableAmount"), QStringLiteral("4148.82"));
    // An all-projects invoice stores an empty project name and a NULL project key.
    QCOMPARE(m_fx->stored("SELECT PROJE_ADI FROM E_FATURALAR").toString(), QString());
    QVERIFY(m_fx->stored("SELECT PROJE_KIMLIK FROM E_FATURALAR").isNull());
}

// A second invoice for a firm and month is made only when the user says so; declined,
// it stores nothing and takes no number.
void TestEFatura::repeatedMonthAsksFirst()
{
    // The first invoice for the month asks nothing, and with no path given only the success
    // message appears.
    m_fx->make(InvoiceFixture::Choice::of("Fabrika"), QString());
    QCOMPARE(m_fx->dialogs().messages().size(), 1); // made, its file not saved
    QVERIFY(m_fx->dialogs().questions().isEmpty());
    m_fx->dialogs().clear();
    m_fx->dialogs().answer(false);
    m_fx->make(InvoiceFixture::Choice::of("Depo"), QString());
    // Declined: the question names the invoice already made, and no row is added.
    QCOMPARE(m_fx->dialogs().questions().size(), 1);
    QVERIFY(m_fx->dialogs().questions().first().contains("TVR2026000000001"));
    QCOMPARE(m_fx->db().count("E_FATURALAR"), 1);
    m_fx->dialogs().clear();
    m_fx->dialogs().answer(true);
    m_fx->make(InvoiceFixture::Choice::of("Depo"), QString());
    // Accepted, the Depo invoice takes number 2, so the declined attempt used none.
    QCOMPARE(m_fx->db().count("E_FATURALAR"), 2);
    QCOMPARE(m_fx->db().count("E_FATURALAR", "FATURA_NO='TVR2026000000002' AND PROJE_ADI='Depo'"), 1);
}

void TestEFatura::whatTheInvoiceNeedsIsChecked_data()
{
    QTest::addColumn<QString>("sql");      // run before the invoice is made
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("shown");    // part of the one message or error shown
    QTest::newRow("0 % VAT") << "" << "Anka Tekstil" << "0" << "%0";
    QTest::newRow("firm without tax details") << "" << "Bora Gıda" << "20" << "\"Vergi Bilgileri\"";
    // This number differs from the fixture's only in its last digit, and the check must reject it.
    QTest::newRow("firm's wrong VKN") << "UPDATE FIRMA_VERGI SET VKN_TCKN='1234567891'" << "Anka Tekstil" << "20"
                                      << "\"Vergi Bilgileri: VKN / TCKN\"";
    QTest::newRow("firm's TCKN without a name") << "UPDATE FIRMA_VERGI SET VKN_TCKN='10000000146'" << "Anka Tekstil"
                                                << "20" << "adı";
    QTest::newRow("contractor's wrong TCKN") << "UPDATE FIRMA_BILGILERI SET VKN_TCKN='10000000147'" << "Anka Tekstil"
                                             << "20" << "\"Firma Bilgileri: VKN / TCKN\"";
    QTest::newRow("no contractor details") << "DELETE FROM FIRMA_BILGILERI" << "Anka Tekstil" << "20"
                                           << "\"Firma Bilgileri\"";
    QTest::newRow("no prefix") << "UPDATE FIRMA_BILGILERI SET FATURA_ON_EKI=NULL" << "Anka Tekstil" << "20"
                               << "ön ekini";
    QTest::newRow("no trips in the month") << "UPDATE tPuantaj SET G1=NULL, G2=NULL, G3=NULL, G5=NULL"
                                           << "Anka Tekstil" << "20" << "sefer yok";
}

// Each row changes one thing the invoice needs. Exactly one message or error must name it, and
// nothing may be stored, no number taken and no file written.
void TestEFatura::whatTheInvoiceNeedsIsChecked()
{
    QFETCH(QString, sql);
    QFETCH(QString, firm);
    QFETCH(QString, vat);
    QFETCH(QString, shown);
    if (!sql.isEmpty())
        m_fx->exec(sql);
    InvoiceFixture::Choice choice;
    choice.firm = firm;
    // Any firm other than the first is given key 2.
    choice.firmKey = firm == "Anka Tekstil" ? "1" : "2";
    choice.vat = vat;
    m_fx->make(choice, m_folder.filePath("yok.xml"));
    const QStringList texts = m_fx->dialogs().messages() + m_fx->dialogs().errors();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(shown), qPrintable(texts.first()));
    QCOMPARE(m_fx->db().count("E_FATURALAR"), 0);
    QCOMPARE(m_fx->db().count("FATURA_SIRA"), 0);
    QVERIFY(!QFile::exists(m_folder.filePath("yok.xml")));
}

// Two workstations taking numbers at once get each number once and leave none out; an
// attempt that fails after taking its number gives it back.
void TestEFatura::sequenceHasNoDuplicateAndNoGap()
{
    EInvoice::Invoice invoice;
    invoice.issueDate = QDate(2026, 3, 15);
    invoice.month = QStringLiteral("Mart");
    invoice.year = QStringLiteral("2026");
    invoice.uuid = QStringLiteral("00000000-0000-4000-8000-000000000000");
    // Writes the assigned number itself as the XML, which is enough to store one row per number.
    const auto xml = [](const EInvoice::Invoice &numbered) { return numbered.id.toUtf8(); };

    // A failed attempt: the writer or the insert fails after the number was taken.
    QVERIFY_THROWS_EXCEPTION(AppError, InvoiceStore::storeNext(m_fx->db().dm().DB, "TVR", invoice, {}, [](const auto &) -> QByteArray {
        throw AppError(QStringLiteral("yazılamadı"));
    }));
    // refuseWrites makes the INSERT into E_FATURALAR fail, the second point at which a taken
    // number must be given back.
    m_fx->db().refuseWrites("E_FATURALAR", "INSERT");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, InvoiceStore::storeNext(m_fx->db().dm().DB, "TVR", invoice, {}, xml));
    m_fx->db().allowWrites("E_FATURALAR", "INSERT");
    // No sequence row is left after the two failures, so neither taken number stayed used.
    QCOMPARE(m_fx->db().count("FATURA_SIRA"), 0);

    constexpr int PerWorkstation = 15;
    QStringList numbers[2];
    QString failures[2];
    // Stores PerWorkstation invoices over the given connection and records their numbers. An
    // AppError is kept as its message, so the thread ends normally and the failure is reported
    // after the join.
    auto workstation = [&](Connection &connection, int index) {
        try {
            for (int i = 0; i < PerWorkstation; ++i)
                numbers[index] << InvoiceStore::storeNext(connection, "TVR", invoice, {}, xml).number;
        } catch (const AppError &error) {
            failures[index] = error.message();
        }
    };
    // A connection is used by the thread that opened it.
    std::thread other([&] {
        // A second TDM with its own connection name opens a connection with the same settings
        // inside the thread, as another workstation would.
        TDM second(QStringLiteral("ikinci"));
        second.DB.setSettings(m_fx->db().dm().DB.settings());
        second.DB.open();
        workstation(second.DB, 1);
    });
    workstation(m_fx->db().dm().DB, 0);
    other.join();
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
    QStringList all = numbers[0] + numbers[1];
    // Once sorted, the 30 numbers must be exactly numbers 1 to 30. A duplicate or a gap would
    // shift the list and fail the comparison.
    all.sort();
    QStringList expected;
    for (int i = 1; i <= 2 * PerWorkstation; ++i)
        expected << InvoiceStore::invoiceNumber("TVR", 2026, i);
    QCOMPARE(all, expected);
    QCOMPARE(m_fx->db().count("E_FATURALAR"), 2 * PerWorkstation);
    QCOMPARE(m_fx->stored("SELECT SON_NO FROM FATURA_SIRA").toInt(), 2 * PerWorkstation);
    // The number is the prefix, the four-digit year and the count padded with zeros to nine
    // digits.
    QCOMPARE(InvoiceStore::invoiceNumber("TVR", 2026, 1), QStringLiteral("TVR2026000000001"));
}

// The list shows the firm's invoices; one saved again is the file that was made, byte for
// byte; the paper copy prints its figures, lines and the payable amount in words.
void TestEFatura::listSavesAgainAndPrints()
{
    // The invoice made first is the reference that the list and the file saved again are compared
    // with.
    const QString made = m_folder.filePath("ilk.xml");
    m_fx->make(InvoiceFixture::Choice::of("Fabrika"), made);
    QVERIFY(QFile::exists(made));
    m_fx->dialogs().clear();

    const QString again = m_folder.filePath("yeniden.xml");
    QStringList listed;
    PreparedReport paper;
    TPPuantajYazdir print;
    showMarchPrintout(print);
    // Inside the list handler, a second handler is installed before SpeedYazdir is clicked. That
    // handler catches the preview dialog and copies out its prepared report. The list itself is
    // then rejected.
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *list = qobject_cast<TEFaturaListesi *>(dialog);
        if (!list || !ScreenFixture::activate(list))
            return int(QDialog::Rejected);
        listed = ScreenFixture::listed(ScreenFixture::grid(list, "GridEFaturalar"), "FATURA_NO");
        m_fx->dialogs().chooseFile(again);
        ScreenFixture::click(list, "SpeedKaydet");
        m_fx->dialogs().onExec([&](QDialog *preview) {
            if (preview->objectName() == QLatin1String("RaporOnizleme"))
                paper = frxRAPOR().prepared();
            return int(QDialog::Accepted);
        });
        ScreenFixture::click(list, "SpeedYazdir");
        return int(QDialog::Rejected);
    });
    ScreenFixture::click(&print, "SpeedEFaturaListesi");
    QCOMPARE(listed, QStringList{"TVR2026000000001"});
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    // Saving again writes the stored XML, so the two files are identical byte for byte.
    QCOMPARE(readFile(again), readFile(made));

    QStringList texts;
    for (const PreparedPage &page : paper.pages)
        for (const PreparedItem &item : page.items)
            texts << item.object.text;
    // Amounts on paper use dot thousands and a decimal comma, as in 3.473,08 TL.
    for (const QString &shown : {QStringLiteral("TVR2026000000001"), QStringLiteral("Sabah - Fabrika"),
                                 QStringLiteral("Ek Sefer Havalimanı"), QStringLiteral("3.473,08 TL"),
                                 QStringLiteral("315,74 TL"),
                                 QStringLiteral("Yalnız Üç Bin Dört Yüz Yetmiş Üç Türk Lirası Sekiz Kuruş")})
        QVERIFY2(texts.contains(shown), qPrintable(shown + " not in " + texts.join(" | ")));
}

// An invoice of all the firm's projects says so in the list, as the firm printout does.
void TestEFatura::listNamesAllProjects()
{
    m_fx->make(InvoiceFixture::Choice::of(QString(), -1), QString());
    // The answer is queued before the second make, which asks because the month already has an
    // invoice.
    m_fx->dialogs().answer(true); // a second invoice for the month
    m_fx->make(InvoiceFixture::Choice::of("Fabrika"), QString());
    // The all-projects invoice is listed as Tüm Projeler rather than with an empty name, after the
    // Fabrika one.
    QCOMPARE(listedColumn("PROJE_ADI"), (QStringList{"Fabrika", "Tüm Projeler"}));
}

void TestEFatura::showMarchPrintout(TPPuantajYazdir &print)
{
    print.FFirma = QStringLiteral("Anka Tekstil");
    print.FAy = QStringLiteral("Mart");
    print.FYil = QStringLiteral("2026");
    TimesheetSelection selection;
    selection.firmKey = QStringLiteral("1");
    TimesheetRows::open(m_fx->db().dm(), selection);
    ScreenFixture::show(&print);
}

QStringList TestEFatura::listedColumn(const QString &field)
{
    TPPuantajYazdir print;
    showMarchPrintout(print);
    QStringList listed;
    // The handler only reads the column and then rejects the list.
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        if (auto *list = qobject_cast<TEFaturaListesi *>(dialog); list && ScreenFixture::activate(list))
            listed = ScreenFixture::listed(ScreenFixture::grid(list, "GridEFaturalar"), field);
        return int(QDialog::Rejected);
    });
    ScreenFixture::click(&print, "SpeedEFaturaListesi");
    return listed;
}

QTEST_MAIN(TestEFatura)
#include "tst_efatura.moc"
