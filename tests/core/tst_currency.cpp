/*
 * Tests Currency, which keeps an amount as a 64-bit count of ten-thousandths (100.0 has raw value
 * 1000000). fromDouble and multiplication round half to even, and values or results outside the
 * 64-bit range throw ConversionError. Each _data function supplies rows that its slot fetches and
 * compares.
 */
#include "Currency.h"
#include "Errors.h"

#include <QtTest>

class CurrencyTest : public QObject
{
    Q_OBJECT

private slots:
    void fromDoubleRoundsHalfToEven_data();
    void fromDoubleRoundsHalfToEven();
    void productRoundsHalfToEven_data();
    void productRoundsHalfToEven();
    void outOfRangeIsAnError();
};

void CurrencyTest::fromDoubleRoundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("whole") << 100.0 << qint64(1000000);
    QTest::newRow("four decimals") << 80.25 << qint64(802500);
    QTest::newRow("fraction of a ten-thousandth") << 0.00003 << qint64(0);
    // 0.00025 scales to 2.5 ten-thousandths, and half to even gives 2; 0.00075 gives 7.5 and so 8.
    QTest::newRow("half rounds to even (down)") << 0.00025 << qint64(2);
    QTest::newRow("half rounds to even (up)") << 0.00075 << qint64(8);
    QTest::newRow("negative half") << -0.00025 << qint64(-2);
    // The scaled double is a hair under the half, so it rounds down: the rule works on the double.
    QTest::newRow("below the half in binary") << 0.00015 << qint64(1);
    QTest::newRow("inexact binary") << 0.0003 << qint64(3);
}

void CurrencyTest::fromDoubleRoundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Currency::fromDouble(value).raw(), raw);
}

void CurrencyTest::productRoundsHalfToEven_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("product");
    QTest::newRow("3.5 x 100") << qint64(35000) << qint64(1000000) << qint64(3500000);
    QTest::newRow("3.5 x 80.25") << qint64(35000) << qint64(802500) << qint64(2808750);
    QTest::newRow("0.0001 x 0.5 -> 0") << qint64(1) << qint64(5000) << qint64(0);
    // Here 3 × 5000 = 15000, which rescales to 1.5 ten-thousandths and rounds to the even 2.
    QTest::newRow("0.0003 x 0.5 -> 0.0002") << qint64(3) << qint64(5000) << qint64(2);
    QTest::newRow("negative half") << qint64(-3) << qint64(5000) << qint64(-2);
    // The 128-bit product keeps large operands exact.
    QTest::newRow("large") << qint64(9000000000000LL) << qint64(100000) << qint64(90000000000000LL);
}

void CurrencyTest::productRoundsHalfToEven()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, product);
    QCOMPARE((Currency::fromRaw(a) * Currency::fromRaw(b)).raw(), product);
}

void CurrencyTest::outOfRangeIsAnError()
{
    // 1e15 × 10000 is past INT64_MAX (about 9.22e18), and NaN has no value at all, so both throw
    // rather than wrap.
    QVERIFY_THROWS_EXCEPTION(ConversionError, Currency::fromDouble(1e15));
    QVERIFY_THROWS_EXCEPTION(ConversionError, Currency::fromDouble(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, Currency::fromDouble(-1e300));
    const Currency big = Currency::fromRaw(INT64_MAX / 2);
    // INT64_MAX / 2 times 3, or added three times, exceeds INT64_MAX, so the product and the sum
    // both throw.
    QVERIFY_THROWS_EXCEPTION(ConversionError, big * Currency::fromDouble(3));
    QVERIFY_THROWS_EXCEPTION(ConversionError, big + big + big);
    // Near the top of the range: the exact scaled value 9223372036854770000 comes out 336 lower,
    // matching scaling in double precision, where values this large are spaced 1024 apart.
    QCOMPARE(Currency::fromDouble(922337203685477.0).raw(), qint64(9223372036854770000LL) - 336);
}

QTEST_GUILESS_MAIN(CurrencyTest)
#include "tst_currency.moc"
