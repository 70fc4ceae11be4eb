/*
 * Tests TurkishFormat's number, money, date and time writers and its two parsers, mostly as
 * data-driven rows of value and expected text. Each parser is checked for the texts it accepts and
 * for the texts it rejects. A rejected text must raise a ConversionError whose message quotes the
 * input. The date parser must also read back what dateTime() writes. initTestCase sets an English
 * default locale before any row runs, so every later check runs under it.
 */
#include "Errors.h"
#include "TurkishFormat.h"

#include <QLocale>
#include <QTest>

class TestTurkishFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void general_data();
    void general();
    void money_data();
    void money();
    void withFormat_data();
    void withFormat();
    void parseNumber_data();
    void parseNumber();
    void parseNumberRejects_data();
    void parseNumberRejects();
    void dates();
    void parseDateTime_data();
    void parseDateTime();
    void parseDateTimeRejects_data();
    void parseDateTimeRejects();
};

// The texts must not follow the machine's locale; run under one that writes numbers differently.
void TestTurkishFormat::initTestCase()
{
    // US English uses '.' for decimals and ',' for grouping, the reverse of the expected texts, so
    // any use of the default locale would turn 3,5 into 3.5 and fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTurkishFormat::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer, no grouping") << 1234567.0 << "1234567";
    QTest::newRow("decimal comma, no trailing zeros") << 3.5 << "3,5";
    QTest::newRow("negative") << -1234.25 << "-1234,25";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounding to 15 significant digits leaves 0.3.
    QTest::newRow("binary noise rounded to 15 digits") << 0.1 + 0.2 << "0,3";
    QTest::newRow("money sum") << 1234.5 * 3 << "3703,5";
    QTest::newRow("15 digits kept") << 123456789012345.0 << "123456789012345";
    // Sixteen significant digits are more than 15, so the text switches to exponent form with the
    // mantissa rounded to 15 digits: 1.234567890123456 becomes 1,23456789012346.
    QTest::newRow("16 digits go to exponent") << 1234567890123456.0 << "1,23456789012346E15";
    // Together with the next row, this places the switch to exponent form between 1E-4 and 1E-5.
    QTest::newRow("small") << 0.00001 << "1E-5";
    QTest::newRow("small fraction") << 0.0001 << "0,0001";
}

void TestTurkishFormat::general()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TurkishFormat::general(value), text);
}

void TestTurkishFormat::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0,00 TL";
    QTest::newRow("grouping") << 1234.5 << "1.234,50 TL";
    QTest::newRow("below a thousand") << 999.0 << "999,00 TL";
    QTest::newRow("millions") << 1234567.891 << "1.234.567,89 TL";
    // The rounding to two decimals happens before grouping: 999.999 becomes 1000.00, and only then
    // is the group separator added.
    QTest::newRow("rounding carries into grouping") << 999.999 << "1.000,00 TL";
    QTest::newRow("negative") << -1234.5 << "-1.234,50 TL";
    // -0.001 rounds to -0.00, which is written without a minus sign.
    QTest::newRow("negative rounding to zero has no sign") << -0.001 << "0,00 TL";
    QTest::newRow("billions") << 12345678901.25 << "12.345.678.901,25 TL";
}

void TestTurkishFormat::money()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TurkishFormat::money(value), text);
    // Going through withFormat with MoneyFormat must give the same text as money(), so the two
    // paths cannot drift apart.
    QCOMPARE(TurkishFormat::withFormat(value, TurkishFormat::MoneyFormat), text);
}

void TestTurkishFormat::withFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("no format is general") << 3.5 << "" << "3,5";
    // The format string uses ',' for grouping and '.' for decimals, but the output swaps them to
    // the Turkish separators.
    QTest::newRow("shorter money format") << 1234.5 << "###,###,##0.00 TL" << "1.234,50 TL";
    QTest::newRow("three decimals, no suffix") << 1234.5 << "#,##0.000" << "1.234,500";
    // With no decimals, 1234.5 is rounded up to 1235 and then grouped.
    QTest::newRow("no decimals, rounded") << 1234.5 << "#,##0" << "1.235";
}

void TestTurkishFormat::withFormat()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(TurkishFormat::withFormat(value, format), text);
}

void TestTurkishFormat::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("decimal comma") << "3,5" << 3.5;
    QTest::newRow("price") << "1234,50" << 1234.5;
    // A comma with no digits before it, or none after it, is still accepted as long as there are
    // digits on one side.
    QTest::newRow("leading comma") << ",25" << 0.25;
    QTest::newRow("trailing comma") << "7," << 7.0;
    QTest::newRow("negative") << "-12,5" << -12.5;
    QTest::newRow("plus sign") << "+8" << 8.0;
    QTest::newRow("exponent") << "1,5E3" << 1500.0;
    QTest::newRow("surrounding blanks") << "  7 " << 7.0;
}

void TestTurkishFormat::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TurkishFormat::parseNumber(text), value);
}

void TestTurkishFormat::parseNumberRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("letters") << "abc";
    // A point is neither a decimal nor a group separator on input. Grouped text and money text are
    // therefore refused, even though money() writes them.
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("grouped") << "1.234,50";
    QTest::newRow("two commas") << "3,5,1";
    QTest::newRow("bare comma") << ",";
    QTest::newRow("bare sign") << "-";
    QTest::newRow("dangling exponent") << "1E";
    QTest::newRow("money text") << "12,00 TL";
}

void TestTurkishFormat::parseNumberRejects()
{
    QFETCH(QString, text);
    try {
        TurkishFormat::parseNumber(text);
        QFAIL("no ConversionError");
    } catch (const ConversionError &error) {
        // The message quotes the input exactly as given, blanks included; the blank row expects '
        // ' inside the quotes.
        QCOMPARE(error.message(), QStringLiteral("'%1' geçerli bir sayı değil.").arg(text));
    }
}

void TestTurkishFormat::dates()
{
    QCOMPARE(TurkishFormat::shortDate(QDate(2026, 12, 31)), QStringLiteral("31.12.2026"));
    QCOMPARE(TurkishFormat::shortDate(QDate(2026, 1, 5)), QStringLiteral("05.01.2026"));
    QCOMPARE(TurkishFormat::longTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    QCOMPARE(TurkishFormat::longTime(QTime(23, 59, 58)), QStringLiteral("23:59:58"));
    // At midnight only the date is written. Any other time adds seconds, so 10:15 becomes
    // "10:15:00".
    QCOMPARE(TurkishFormat::dateTime(QDateTime(QDate(2026, 12, 31), QTime(0, 0))), QStringLiteral("31.12.2026"));
    QCOMPARE(TurkishFormat::dateTime(QDateTime(QDate(2026, 12, 31), QTime(10, 15))),
             QStringLiteral("31.12.2026 10:15:00"));
    // An invalid QDateTime gives a null QString, not a formatted text.
    QCOMPARE(TurkishFormat::dateTime(QDateTime()), QString());
}

void TestTurkishFormat::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("date") << "31.12.2026" << QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    QTest::newRow("date and time") << "31.12.2026 10:15:00" << QDateTime(QDate(2026, 12, 31), QTime(10, 15));
    QTest::newRow("short day and month") << "1.2.2026" << QDateTime(QDate(2026, 2, 1), QTime(0, 0));
    QTest::newRow("blanks around") << " 05.01.2026 " << QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    QTest::newRow("leap day") << "29.02.2028" << QDateTime(QDate(2028, 2, 29), QTime(0, 0));
}

void TestTurkishFormat::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QCOMPARE(TurkishFormat::parseDateTime(text), value);
    // What dateTime() writes reads back unchanged.
    QCOMPARE(TurkishFormat::parseDateTime(TurkishFormat::dateTime(value)), value);
}

void TestTurkishFormat::parseDateTimeRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Refused texts include the wrong field order, a month or hour out of range, and 29 February
    // in a year that is not a leap year.
    QTest::newRow("ISO order") << "2026-12-31";
    QTest::newRow("month 13") << "31.13.2026";
    QTest::newRow("no leap day") << "29.02.2026";
    QTest::newRow("hour 25") << "31.12.2026 25:00:00";
    QTest::newRow("words") << "yarın";
}

void TestTurkishFormat::parseDateTimeRejects()
{
    QFETCH(QString, text);
    try {
        TurkishFormat::parseDateTime(text);
        QFAIL("no ConversionError");
    } catch (const ConversionError &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' geçerli bir tarih değil.").arg(text));
    }
}

QTEST_APPLESS_MAIN(TestTurkishFormat)
#include "tst_turkishformat.moc"
