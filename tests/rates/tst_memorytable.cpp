/*
 * Tests an in-memory table built from the exchange-rate field list, and the item model that shows
 * it. init gives every test a fresh open table. Each test writes records through the append,
 * setFieldText, then post or cancel cycle and reads them back by row and field index. The
 * data-driven case checks how text becomes a stored value under a Turkish default locale. The
 * model case wraps the table in MemoryTableModel under QAbstractItemModelTester and checks that
 * rows appear only after post and drop away on close.
 */
#include "Errors.h"
#include "ExchangeRateTable.h"
#include "MemoryTable.h"
#include "MemoryTableModel.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QTest>

#include <memory>

class TestMemoryTable : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void setFieldText_data();
    void setFieldText();
    void fieldsAreFoundIgnoringCase();
    void postKeepsAndCancelDropsTheRecord();
    void refusesWritesOutsideAnAppend();
    void modelFollowsTheTable();

private:
    // Recreated by init before every test, so records left by one test, posted or not, never reach
    // the next.
    std::unique_ptr<MemoryTable> table;
};

void TestMemoryTable::init()
{
    table = std::make_unique<MemoryTable>(QStringLiteral("tblExchangeRates"), exchangeRateFields());
    table->open();
}

void TestMemoryTable::setFieldText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored"); // invalid QVariant with `fails`: ConversionError
    QTest::addColumn<bool>("fails");

    // Text fields keep the text exactly as given, including surrounding spaces and leading zeros.
    QTest::newRow("text unchanged") << "isim" << " ABD DOLARI " << QVariant(" ABD DOLARI ") << false;
    QTest::newRow("digits stay text in a text field") << "unit" << "0100" << QVariant("0100") << false;
    QTest::newRow("decimal point") << "forexbuying" << "7.3405" << QVariant(7.3405) << false;
    // A whole number still comes back as a double, so 42105 must compare equal to 42105.0.
    QTest::newRow("whole number") << "forexbuying" << "42105" << QVariant(42105.0) << false;
    QTest::newRow("exponent") << "forexbuying" << "1.5e3" << QVariant(1500.0) << false;
    QTest::newRow("negative") << "crossrateusd" << "-0.25" << QVariant(-0.25) << false;
    // Empty text in a numeric field stores a null value and does not throw.
    QTest::newRow("empty number is no value") << "forexbuying" << "" << QVariant() << false;
    // The comma is refused even though the Turkish default locale set below uses it as the decimal
    // separator, so numbers are parsed the same way whatever the program locale.
    QTest::newRow("decimal comma") << "forexbuying" << "7,3405" << QVariant() << true;
    QTest::newRow("grouped digits") << "forexbuying" << "1,234" << QVariant() << true;
    QTest::newRow("two points") << "forexbuying" << "1.2.3" << QVariant() << true;
    QTest::newRow("word") << "forexbuying" << "yok" << QVariant() << true;
}

void TestMemoryTable::setFieldText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    QFETCH(bool, fails);

    // A Turkish program locale must not change how the feed's numbers are read.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The guard puts the old default locale back even when a failing row returns early or a
    // QCOMPARE aborts the test.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    table->append();
    const int index = table->fieldByName(field);
    if (fails) {
        // The failing row never posts; the half-written record is dropped when init builds the
        // next table.
        QVERIFY_THROWS_EXCEPTION(ConversionError, table->setFieldText(index, text));
        return;
    }
    table->setFieldText(index, text);
    table->post();
    QCOMPARE(table->value(0, index), stored);
    // Nullness is checked on its own so the empty-number row proves that no value at all was
    // stored.
    QCOMPARE(table->value(0, index).isNull(), stored.isNull());
}

void TestMemoryTable::fieldsAreFoundIgnoringCase()
{
    // 0 and 9 are the first and last of the ten exchange-rate fields; an unknown name throws
    // AppError instead of returning an index.
    QCOMPARE(table->fieldByName(QStringLiteral("CurrencyCode")), 0);
    QCOMPARE(table->fieldByName(QStringLiteral("CROSSRATEOTHER")), 9);
    QVERIFY_THROWS_EXCEPTION(AppError, table->fieldByName(QStringLiteral("Kod")));
}

void TestMemoryTable::postKeepsAndCancelDropsTheRecord()
{
    const int code = table->fieldByName(QStringLiteral("currencycode"));
    table->append();
    table->setFieldText(code, QStringLiteral("USD"));
    table->post();
    table->append();
    table->setFieldText(code, QStringLiteral("EUR"));
    // Cancel drops the EUR record, so GBP becomes row 1 and the count is 2.
    table->cancel();
    table->append();
    table->setFieldText(code, QStringLiteral("GBP"));
    table->post();

    QCOMPARE(table->recordCount(), 2);
    QCOMPARE(table->value(0, code), QVariant(QStringLiteral("USD")));
    QCOMPARE(table->value(1, code), QVariant(QStringLiteral("GBP")));
    // A field never set on an appended record reads back as null.
    QVERIFY(table->value(1, QStringLiteral("isim")).isNull());
}

void TestMemoryTable::refusesWritesOutsideAnAppend()
{
    // With no append pending, both writing a field and posting throw.
    QVERIFY_THROWS_EXCEPTION(AppError, table->setFieldText(0, QStringLiteral("USD")));
    QVERIFY_THROWS_EXCEPTION(AppError, table->post());
    table->close();
    // A closed table refuses append, and the failed calls leave no record behind.
    QVERIFY_THROWS_EXCEPTION(AppError, table->append());
    QCOMPARE(table->recordCount(), 0);
}

void TestMemoryTable::modelFollowsTheTable()
{
    MemoryTableModel model(*table);
    // The tester checks the model's consistency on every signal it emits while the table changes
    // below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("currencycode"));
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("crossrateother"));

    table->append();
    table->setFieldText(table->fieldByName(QStringLiteral("currencycode")), QStringLiteral("USD"));
    table->setFieldText(table->fieldByName(QStringLiteral("forexbuying")), QStringLiteral("7.3405"));
    // An appended record stays out of the model until post.
    QCOMPARE(model.rowCount(), 0); // not posted yet
    table->post();

    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("USD"));
    // Display text uses a decimal comma, while EditRole gives back the stored double.
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("7,3405"));
    QCOMPARE(model.index(0, 4).data(Qt::EditRole), QVariant(7.3405));
    // Column 8 was never set, so its display data is an invalid QVariant.
    QVERIFY(!model.index(0, 8).data().isValid());

    table->close();
    // Closing the table empties the model; clearing and reopening it leaves no rows.
    QCOMPARE(model.rowCount(), 0);
    table->clear();
    table->open();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestMemoryTable)
#include "tst_memorytable.moc"
