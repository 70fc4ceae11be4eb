/*
 * Checks StoredValues' conversions between driver values, stored text and the text shown to users,
 * with no database involved. The field helper builds a minimal FieldDef of a given type. Each slot
 * passes that field with one input to a single conversion and compares the result. The slots also
 * pin which inputs become NULL and which throw ConversionError. Text shown to users carries a
 * decimal comma, while numbers a driver hands over as text carry a decimal point.
 */
#include "Errors.h"
#include "StoredValues.h"

#include <QtTest>

// The conversions between values, their stored forms and their text, without a database.
class StoredValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void storedDateForms_data();
    void storedDateForms();
    void storedDateBytesMatchItsText();
    void typedTextByFieldType_data();
    void typedTextByFieldType();
    void typedIntegerRejectsOtherText();
    void driverValuesTakeTheFieldsType();
    void textOfShowsTurkishForms();
};

// Builds the field definition the conversions take. fixedWidth marks a char(n) column, whose
// padding normalise removes.
static FieldDef field(FieldType type, bool fixedWidth = false)
{
    FieldDef def;
    def.name = QStringLiteral("F");
    def.type = type;
    def.fixedWidth = fixedWidth;
    return def;
}

void StoredValuesTest::storedDateForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime noon(QDate(2026, 2, 28), QTime(12, 30, 5));
    QTest::newRow("program's form") << "2026-02-28 12:30:05" << noon;
    // The T separator is accepted and the milliseconds are dropped, since the result must equal
    // 12:30:05 exactly.
    QTest::newRow("ISO with T and ms") << "2026-02-28T12:30:05.250" << noon;
    QTest::newRow("day only") << "2026-02-28" << QDateTime(QDate(2026, 2, 28), QTime(0, 0));
    // February 30 does not exist, so the result is an invalid QDateTime rather than a rolled-over
    // date.
    QTest::newRow("no such day") << "2026-02-30 00:00:00" << QDateTime();
    QTest::newRow("not a date") << "Nisan" << QDateTime();
}

void StoredValuesTest::storedDateForms()
{
    QFETCH(QString, stored);
    QFETCH(QDateTime, expected);
    QCOMPARE(StoredValues::parseDateTime(stored), expected);
}

// The fast reading of the program's own form gives what the text reading gives, and
// other texts fall back to it.
void StoredValuesTest::storedDateBytesMatchItsText()
{
    // The list mixes a leap day that exists (2024) and one that does not (2026) with forms outside
    // the program's own. Both readings must agree on valid, invalid and fallback cases.
    for (const char *text : {"2026-12-31 23:59:59", "2024-02-29 00:00:00", "2026-02-29 00:00:00",
                             "2026-04-01T08:00:00", "2026-04-01"}) {
        const QByteArray bytes(text);
        QCOMPARE(StoredValues::dateTime(bytes.constData(), int(bytes.size())).toDateTime(),
                 StoredValues::parseDateTime(QString::fromLatin1(bytes)));
    }
    // The key packs the 19-character program form into the digits yyyyMMddHHmmss, so 2026-12-31
    // 23:59:59 gives 20261231235959. The T form and the date alone give -1.
    QCOMPARE(StoredValues::dateTimeKey("2026-12-31 23:59:59", 19), 20261231235959LL);
    QCOMPARE(StoredValues::dateTimeKey("2026-12-31T23:59:59", 19), -1LL);
    QCOMPARE(StoredValues::dateTimeKey("2026-12-31", 10), -1LL);
}

void StoredValuesTest::typedTextByFieldType_data()
{
    // The type is carried as an int and cast back to FieldType when fetched.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("float with comma") << int(FieldType::Float) << "1234,5" << QVariant(1234.5);
    QTest::newRow("integer with spaces") << int(FieldType::Integer) << " 42 " << QVariant(qint64(42));
    QTest::newRow("empty float is NULL") << int(FieldType::Float) << "" << QVariant();
    QTest::newRow("empty date is NULL") << int(FieldType::DateTime) << "" << QVariant();
    QTest::newRow("empty text stays text") << int(FieldType::Text) << "" << QVariant(QStringLiteral(""));
    QTest::newRow("text as typed") << int(FieldType::Text) << " O'Brien " << QVariant(QStringLiteral(" O'Brien "));
}

void StoredValuesTest::typedTextByFieldType()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant value = StoredValues::fromText(field(FieldType(type)), text);
    QCOMPARE(value, expected);
    // The null flags are compared as well, so an empty text cannot pass as NULL or the other way
    // round. Empty numbers and dates become NULL, while empty text stays an empty string.
    QCOMPARE(value.isNull(), expected.isNull());
}

void StoredValuesTest::typedIntegerRejectsOtherText()
{
    // A partly numeric text such as 12a is rejected as a whole rather than read up to its first
    // bad character.
    QVERIFY_THROWS_EXCEPTION(ConversionError, StoredValues::fromText(field(FieldType::Integer), QStringLiteral("12a")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, StoredValues::fromText(field(FieldType::Float), QStringLiteral("x")));
}

void StoredValuesTest::driverValuesTakeTheFieldsType()
{
    // char(n) padding goes, other text keeps its spaces.
    QCOMPARE(StoredValues::normalise(field(FieldType::Text, true), QStringLiteral("Evet  ")), QVariant("Evet"));
    QCOMPARE(StoredValues::normalise(field(FieldType::Text), QStringLiteral("Evet  ")), QVariant("Evet  "));
    // Numbers a driver hands over as text, with the decimal point.
    QCOMPARE(StoredValues::normalise(field(FieldType::Float), QStringLiteral("150.25")), QVariant(150.25));
    QCOMPARE(StoredValues::normalise(field(FieldType::Integer), QStringLiteral("7")), QVariant(qint64(7)));
    // A number given for a text field is written with the decimal comma, so 2.5 becomes "2,5".
    QCOMPARE(StoredValues::normalise(field(FieldType::Text), 2.5), QVariant("2,5"));
    // A date given for a date-time field gets midnight as its time.
    QCOMPARE(StoredValues::normalise(field(FieldType::DateTime), QDate(2026, 3, 1)),
             QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    QVERIFY(StoredValues::normalise(field(FieldType::Float), QVariant()).isNull());
    // Only trailing spaces go; leading and inner spaces stay.
    QCOMPARE(StoredValues::trimRight(QStringLiteral("  a b  ")), QStringLiteral("  a b"));
}

void StoredValuesTest::textOfShowsTurkishForms()
{
    QCOMPARE(StoredValues::textOf(field(FieldType::Float), 1234.5), QStringLiteral("1234,5"));
    // A whole-valued number for an integer field is shown without decimals, so 12.0 becomes "12".
    QCOMPARE(StoredValues::textOf(field(FieldType::Integer), 12.0), QStringLiteral("12"));
    QCOMPARE(StoredValues::textOf(field(FieldType::Text), QVariant()), QString());
    QCOMPARE(StoredValues::numberOf(QStringLiteral("2,5")), 2.5);
    // NULL counts as zero.
    QCOMPARE(StoredValues::numberOf(QVariant()), 0.0);
}

QTEST_GUILESS_MAIN(StoredValuesTest)
#include "tst_storedvalues.moc"
