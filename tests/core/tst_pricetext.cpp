/*
 * Tests PriceText::parse, which reads a price typed with a decimal comma into a Currency and
 * returns an empty optional for empty text. Text that is not a price, or that has more than 12
 * whole or 2 decimal digits after leading and trailing zeros are dropped, throws ConversionError.
 * Its Turkish message quotes the field label passed in and the typed text.
 */
#include "Errors.h"
#include "PriceText.h"

#include <QtTest>

class PriceTextTest : public QObject
{
    Q_OBJECT

private slots:
    void readsPrices_data();
    void readsPrices();
    void refusesWithTheBoxLabel_data();
    void refusesWithTheBoxLabel();
};

void PriceTextTest::readsPrices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("whole") << "150" << qint64(1500000);
    QTest::newRow("decimal comma") << "110,25" << qint64(1102500);
    QTest::newRow("comma without decimals") << "12," << qint64(120000);
    QTest::newRow("comma first") << ",5" << qint64(5000);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("twelve digits, two decimals") << "999999999999,99" << qint64(9999999999999900LL);
    // Sixteen digits are typed, but without the leading zeros twelve remain, which is within the
    // limit.
    QTest::newRow("leading zeros count for nothing") << "0000999999999999" << qint64(9999999999990000LL);
    // Four decimals are typed, but without the trailing zeros one remains, so the price passes the
    // two-decimal limit.
    QTest::newRow("trailing zeros count for nothing") << "1,5000" << qint64(15000);
}

void PriceTextTest::readsPrices()
{
    QFETCH(QString, text);
    QFETCH(qint64, raw);
    const std::optional<Currency> price = PriceText::parse(text, "Firma Tutar");
    QVERIFY(price.has_value());
    QCOMPARE(price->raw(), raw);
    // Empty text is no price but also no error: parse returns an empty optional instead of
    // throwing.
    QVERIFY(!PriceText::parse(QString(), "Firma Tutar").has_value());
}

void PriceTextTest::refusesWithTheBoxLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString notANumber = "\"Arabacı Tutarı\" alanındaki \"%1\" bir tutar değil.";
    const QString tooLarge = "\"Arabacı Tutarı\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: \"%1\"";
    QTest::newRow("two commas") << "1,2,3" << notANumber.arg("1,2,3");
    QTest::newRow("lone comma") << "," << notANumber.arg(",");
    QTest::newRow("minus") << "-5" << notANumber.arg("-5");
    QTest::newRow("point") << "1.5" << notANumber.arg("1.5");
    QTest::newRow("letters") << "12a" << notANumber.arg("12a");
    // Arabic-Indic digits are refused as not a number, so only ASCII 0 to 9 are read as digits.
    QTest::newRow("other digits") << "١٢" << notANumber.arg("١٢");
    QTest::newRow("thirteen digits") << "1000000000000" << tooLarge.arg("1000000000000");
    // A third non-zero decimal is refused with the size message, not rounded away.
    QTest::newRow("three decimals") << "1,005" << tooLarge.arg("1,005");
}

void PriceTextTest::refusesWithTheBoxLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        PriceText::parse(text, "Arabacı Tutarı");
        QFAIL("accepted");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), message);
    }
}

QTEST_APPLESS_MAIN(PriceTextTest)
#include "tst_pricetext.moc"
