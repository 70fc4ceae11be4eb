/*
 * Checks the invoice's calculations and texts without a database: amounts in Turkish words, line
 * amounts rounded half up to kuruş, the number texts the UBL writer produces, the invoice totals,
 * and VKN/TCKN classification by check digits. Every amount enters through money(), so the data
 * rows give figures as decimal text. Results are compared as the writer's text, so any rounding
 * shows in the two decimals. The payable 3473.08 from the totals test is the same figure the
 * "every group" row spells out.
 */
#include "AmountInWords.h"
#include "EInvoice.h"
#include "TaxNumber.h"
#include "UblInvoiceWriter.h"

#include <QtTest>

// The invoice's figures and texts, without a database.
class TestEInvoice : public QObject
{
    Q_OBJECT

private slots:
    void amountsInTurkishWords_data();
    void amountsInTurkishWords();
    void lineAmountsRoundHalfUpToKurus_data();
    void lineAmountsRoundHalfUpToKurus();
    void numbersAreWrittenWithAPoint();
    void totalsAgreeToTheKurus();
    void taxNumbersByTheirCheckDigits_data();
    void taxNumbersByTheirCheckDigits();
};

static Currency money(const char *text)
{
    return Currency::fromDouble(QByteArray(text).toDouble());
}

void TestEInvoice::amountsInTurkishWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    // Kuruş is named only when it is not zero, and zero lira still reads Sıfır. Yüz and Bin take
    // no Bir, but Milyon does, as the 1001000 row shows.
    QTest::newRow("zero") << "0" << "Yalnız Sıfır Türk Lirası";
    QTest::newRow("kuruş only") << "0.05" << "Yalnız Sıfır Türk Lirası Beş Kuruş";
    QTest::newRow("one") << "1" << "Yalnız Bir Türk Lirası";
    QTest::newRow("ten and eleven kuruş") << "10.11" << "Yalnız On Türk Lirası On Bir Kuruş";
    QTest::newRow("hundred, no 'Bir'") << "100" << "Yalnız Yüz Türk Lirası";
    QTest::newRow("hundred and one") << "101.90" << "Yalnız Yüz Bir Türk Lirası Doksan Kuruş";
    QTest::newRow("thousand, no 'Bir'") << "1000" << "Yalnız Bin Türk Lirası";
    QTest::newRow("thousand one hundred") << "1100" << "Yalnız Bin Yüz Türk Lirası";
    QTest::newRow("two thousand") << "2000" << "Yalnız İki Bin Türk Lirası";
    QTest::newRow("hundred thousand") << "100000" << "Yalnız Yüz Bin Türk Lirası";
    QTest::newRow("a million and one thousand") << "1001000" << "Yalnız Bir Milyon Bin Türk Lirası";
    QTest::newRow("every group") << "3473.08" << "Yalnız Üç Bin Dört Yüz Yetmiş Üç Türk Lirası Sekiz Kuruş";
    QTest::newRow("billions") << "2000000345.67"
                              << "Yalnız İki Milyar Üç Yüz Kırk Beş Türk Lirası Altmış Yedi Kuruş";
}

void TestEInvoice::amountsInTurkishWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(amountInWords(money(amount.toLatin1())), words);
}

void TestEInvoice::lineAmountsRoundHalfUpToKurus_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("fraction of trips") << "15.5" << "150" << "2325.00";
    // 0.5 × 24.69 = 12.345. Half up gives 12.35, where rounding half to even would give 12.34, so
    // this row tells the two rules apart.
    QTest::newRow("half kuruş up, not to even") << "0.5" << "24.69" << "12.35";
    QTest::newRow("half kuruş up to an even kuruş") << "0.5" << "24.67" << "12.34"; // 12.335
    // 3 × 0.3333 = 0.9999 rounds to 1.00, and 7 × 12.3456 = 86.4192 rounds to 86.42. Rounding the
    // price first would give 0.99, so the four decimals must last until after the multiplication.
    QTest::newRow("below half") << "3" << "0.3333" << "1.00";
    QTest::newRow("four-decimal price") << "7" << "12.3456" << "86.42";
}

void TestEInvoice::lineAmountsRoundHalfUpToKurus()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QCOMPARE(UblInvoiceWriter::amountText(EInvoice::lineAmount(money(quantity.toLatin1()), money(price.toLatin1()))),
             amount);
}

void TestEInvoice::numbersAreWrittenWithAPoint()
{
    // amountText always gives two decimals with a point and no grouping, and an empty Currency
    // gives 0.00. quantityText drops trailing zeros. priceText keeps at least two decimals and all
    // four of 12.3456.
    QCOMPARE(UblInvoiceWriter::amountText(money("1234567.5")), QStringLiteral("1234567.50"));
    QCOMPARE(UblInvoiceWriter::amountText(Currency()), QStringLiteral("0.00"));
    QCOMPARE(UblInvoiceWriter::quantityText(money("15.5")), QStringLiteral("15.5"));
    QCOMPARE(UblInvoiceWriter::quantityText(money("16")), QStringLiteral("16"));
    QCOMPARE(UblInvoiceWriter::quantityText(money("0.25")), QStringLiteral("0.25"));
    QCOMPARE(UblInvoiceWriter::priceText(money("150")), QStringLiteral("150.00"));
    QCOMPARE(UblInvoiceWriter::priceText(money("12.3456")), QStringLiteral("12.3456"));
}

// Payable = line total + VAT − withheld, each figure rounded to kuruş before the next uses it.
void TestEInvoice::totalsAgreeToTheKurus()
{
    EInvoice::Invoice invoice;
    // The four lines come to 2325.00 + 320.00 + 12.35 + 500.00 = 3157.35. VAT at 20% is 631.47,
    // and withholding half of it gives 315.735, which rounds up to 315.74. That makes
    // tax-inclusive 3788.82 and payable 3473.08.
    for (const auto &[quantity, price] : {std::pair{"15.5", "150"}, {"2", "160"}, {"0.5", "24.69"}, {"1", "500"}})
        invoice.lines.append({QString(), money(quantity), money(price), EInvoice::lineAmount(money(quantity), money(price))});
    invoice.vatPercent = 20;
    // The code and percent of the first and last withholdings are asserted, so reordering that
    // list fails here rather than as wrong totals.
    invoice.withholding = EInvoice::withholdings().first();
    QCOMPARE(invoice.withholding.code, QStringLiteral("614"));
    QCOMPARE(invoice.withholding.percent, 50);
    EInvoice::Totals totals = invoice.totals();
    QCOMPARE(UblInvoiceWriter::amountText(totals.lineTotal), QStringLiteral("3157.35"));
    QCOMPARE(UblInvoiceWriter::amountText(totals.vat), QStringLiteral("631.47"));
    QCOMPARE(UblInvoiceWriter::amountText(totals.withheld), QStringLiteral("315.74")); // 315.735 up
    QCOMPARE(UblInvoiceWriter::amountText(totals.taxInclusive), QStringLiteral("3788.82"));
    QCOMPARE(UblInvoiceWriter::amountText(totals.payable), QStringLiteral("3473.08"));
    // Comparing raw values proves payable is exactly the sum of the already rounded figures, with
    // no rounding step of its own.
    QCOMPARE(totals.payable.raw(), totals.lineTotal.raw() + totals.vat.raw() - totals.withheld.raw());

    // With the 0% withholding nothing is withheld, so payable equals the tax-inclusive 3788.82.
    invoice.withholding = EInvoice::withholdings().last();
    QCOMPARE(invoice.withholding.percent, 0);
    totals = invoice.totals();
    QCOMPARE(totals.withheld.raw(), 0);
    QCOMPARE(UblInvoiceWriter::amountText(totals.payable), QStringLiteral("3788.82"));
}

void TestEInvoice::taxNumbersByTheirCheckDigits_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("kind");
    // Each wrong row changes one digit of a valid number, so only the check digits decide the
    // result. A leading zero is accepted for a VKN but not for a TCKN.
    QTest::newRow("VKN") << "1234567890" << int(TaxNumber::Kind::Vkn);
    QTest::newRow("VKN leading zero") << "0123456789" << int(TaxNumber::Kind::Vkn);
    QTest::newRow("VKN weight of 9") << "9876543217" << int(TaxNumber::Kind::Vkn);
    QTest::newRow("VKN wrong check digit") << "1234567891" << int(TaxNumber::Kind::None);
    QTest::newRow("TCKN") << "10000000146" << int(TaxNumber::Kind::Tckn);
    QTest::newRow("TCKN wrong tenth") << "10000000156" << int(TaxNumber::Kind::None);
    QTest::newRow("TCKN wrong eleventh") << "10000000147" << int(TaxNumber::Kind::None);
    QTest::newRow("TCKN starting with 0") << "00000000000" << int(TaxNumber::Kind::None);
    QTest::newRow("letters") << "12345abcde" << int(TaxNumber::Kind::None);
    // Arabic-Indic digits count as digits in Unicode, yet they must give None, so only ASCII 0–9
    // are accepted.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣٤٥٦٧٨٩٠") << int(TaxNumber::Kind::None);
    QTest::newRow("empty") << "" << int(TaxNumber::Kind::None);
}

void TestEInvoice::taxNumbersByTheirCheckDigits()
{
    QFETCH(QString, number);
    QFETCH(int, kind);
    // The kind is compared as an int because the data column holds ints.
    QCOMPARE(int(TaxNumber::kindOf(number)), kind);
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
