/*
 * Checks that the compact row store gives back each cell with the type, value and NULL-ness it was
 * given, through appends, rewrites, widening columns, prepared values, per-column versions and the
 * range and distinct-value scans. Each test calls reset(n) to get n empty columns, adds rows with
 * appendRow(), writes cells with setValue() or a typed setter, and reads them back through
 * value(), isNull() and row(). same() and compareColumn() compare more strictly than QVariant's
 * ==, so a value that came back as another type, a NaN, a -0, a null QString turned empty or a
 * changed time spec fails the test.
 */
#include "RowStore.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>
#include <functional>

// The compact row store gives back exactly what was put in: type, value and NULL.
class RowStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackAsTheyWentIn_data();
    void valuesComeBackAsTheyWentIn();
    void columnsWidenAndKeepEarlierValues();
    void rewritingCellsKeepsTheOthers();
    void rowsGrowAndShrink();
    void preparedValuesStoreAsTheValuesThemselves();
    void versionsGrowWithEveryChangeOfTheirColumn();
    void scansReadTheCellsOfTheRowsAsked();
};

namespace {

// Gives type name, null flag and text for failure messages; the type name is what separates a
// qlonglong 5 from a double 5, whose texts look alike.
QString describe(const QVariant &value)
{
    return QStringLiteral("%1 null=%2 %3").arg(QString::fromLatin1(value.typeName())).arg(value.isNull())
        .arg(value.toString());
}

// Same type, same NULL-ness, same value (a NaN equal to a NaN, -0 not equal to 0, a null
// QString not equal to an empty one).
bool same(const QVariant &a, const QVariant &b)
{
    // Types are compared first, so qlonglong(5) against 5.0 fails here even where QVariant's ==
    // would convert and call them equal.
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    // Under == a NaN never equals a NaN and -0.0 equals 0.0, so both cases are decided by hand:
    // 0.0 against -0.0 passes x == y but the sign bits differ, so the result is false.
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    // A null QString and an empty one are equal as strings, so isNull() must match too: QString()
    // against "" fails.
    if (a.typeId() == QMetaType::QString)
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    // QDateTime's == compares instants, so the same moment in UTC and in local time would pass;
    // the time spec has to match as well.
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() && a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    return a == b;
}

// Walks the rows of one column up to the length of expected, checking value() and isNull()
// separately, so a store whose isNull() disagrees with the value it returns also fails.
void compareColumn(const RowStore &store, int column, const QVariantList &expected)
{
    for (int row = 0; row < expected.size(); ++row) {
        const QVariant got = store.value(row, column);
        if (!same(got, expected[row]))
            QFAIL(qPrintable(QStringLiteral("row %1: %2, expected %3").arg(row).arg(describe(got),
                                                                            describe(expected[row]))));
        QCOMPARE(store.isNull(row, column), expected[row].isNull());
    }
}

} // namespace

// Each row puts one column's values in, one after the other, so every column goes from
// empty through its narrow forms; the last cases mix types in one column.
void RowStoreTest::valuesComeBackAsTheyWentIn_data()
{
    QTest::addColumn<QVariantList>("values");
    // The 120 ms part checks that sub-second precision survives; the UTC value checks that the
    // time spec is kept.
    const QDateTime local(QDate(2026, 4, 30), QTime(23, 59, 59, 120));
    const QDateTime utc(QDate(2026, 4, 30), QTime(23, 59, 59), Qt::UTC);
    // The values step past the signed 8-bit, 16-bit and 32-bit ranges in turn (-128 fits a byte,
    // 300 does not, -70000 needs more than 16 bits, 1 << 40 more than 32), so the column must
    // widen several times while earlier cells keep their values.
    QTest::newRow("integers of every width") << QVariantList{qlonglong(1), QVariant(), qlonglong(-128), qlonglong(300),
                                                             qlonglong(-70000), qlonglong(1) << 40, qlonglong(7)};
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    QTest::newRow("ints") << QVariantList{1, 2147483647, -2147483647 - 1, QVariant()};
    // The largest qulonglong is out of range for qlonglong; since same() checks the type, it must
    // come back unsigned and whole.
    QTest::newRow("unsigned") << QVariantList{qulonglong(18446744073709551615ULL), qulonglong(0), uint(4000000000U)};
    QTest::newRow("bools") << QVariantList{true, false, QVariant(), true};
    // -0.0 and NaN exercise the strict comparison; 2147483648.0 is whole but just past the int
    // range.
    QTest::newRow("doubles") << QVariantList{1.0, 0.0, 2.5, -0.0, 1e300, std::nan(""), 3.0, QVariant(), 2147483648.0};
    // Whole doubles, -2147483648.0 among them, must still come back as double and not as an
    // integer type.
    QTest::newRow("integral doubles") << QVariantList{QVariant(), 1.0, 0.0, -3.0, 40000.0, -2147483648.0};
    // "ABC " must keep its trailing space, and the null QString, the empty one and the untyped
    // QVariant() must stay three different values.
    QTest::newRow("texts") << QVariantList{QStringLiteral("ABC"), QStringLiteral("ABC"), QString(), QStringLiteral(""),
                                           QVariant(), QStringLiteral("çğıöşü İ"), QStringLiteral("ABC ")};
    // QDateTime() is an invalid date-time held in a QDateTime variant, unlike the untyped
    // QVariant() before it; the last value carries a fixed offset of 3600 seconds.
    QTest::newRow("date-times") << QVariantList{local, local, QVariant(), utc, local.addDays(1), QDateTime(),
                                                QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600)};
    // QVariant(QMetaType) makes a NULL that still has a type; a typed NULL must not come back
    // untyped, nor an untyped one typed.
    QTest::newRow("typed NULLs") << QVariantList{QStringLiteral("A"), QVariant(QMetaType::fromType<QString>()),
                                                 QVariant(QMetaType::fromType<double>()), QVariant()};
    // The same 5 in six types in one column; each must come back in its own type.
    QTest::newRow("mixed types") << QVariantList{qlonglong(5), 5.0, QStringLiteral("5"), QDate(2026, 4, 1),
                                                 QByteArray("5"), 5, QVariant()};
    QTest::newRow("texts then a number") << QVariantList{QStringLiteral("x"), QVariant(), 2.5, QStringLiteral("x")};
}

void RowStoreTest::valuesComeBackAsTheyWentIn()
{
    QFETCH(QVariantList, values);
    RowStore store;
    // Two columns and no rows; only column 1 is written, so column 0 must read as an untyped NULL
    // in every appended row.
    store.reset(2);
    for (const QVariant &value : values) {
        const int row = store.appendRow();
        store.setValue(row, 1, value);
    }
    compareColumn(store, 1, values);
    QVariantList nulls;
    for (int row = 0; row < values.size(); ++row)
        nulls << QVariant();
    compareColumn(store, 0, nulls);
    // The column is checked again after squeeze(), so squeezing must not change what any cell
    // reads as.
    store.squeeze();
    compareColumn(store, 1, values);
    // row() must agree with value() for the first cell.
    QVERIFY(same(store.row(0).at(1), values.first()));
}

// Values written after a column widened (or turned into QVariants) leave the earlier ones
// as they were, and the typed setters and copies agree with setValue().
void RowStoreTest::columnsWidenAndKeepEarlierValues()
{
    RowStore store;
    store.reset(4);
    QVariantList numbers, reals, texts, keys;
    // i steps by 97 below 70000, giving 722 rows; i - 35000 runs from -35000 to 34937, past the
    // signed 16-bit range at both ends.
    for (int i = 0; i < 70000; i += 97) {
        const int row = store.appendRow();
        store.setInt64(row, 0, i - 35000);
        numbers << qlonglong(i - 35000);
        // Most rows get a whole number from 0 to 4, every third gets i / 8.0 (i = 291 gives
        // 36.375), so the double column sees whole values for its first three rows, then
        // fractions.
        store.setDouble(row, 1, i % 3 ? double(i % 5) : i / 8.0);
        reals << (i % 3 ? double(i % 5) : i / 8.0);
        if (i % 7 == 0) {
            // When i is a multiple of 7, the previous row's text cell is copied instead of
            // written; at i = 0 row 0 is copied onto itself and stays NULL, which is what the
            // expected list records.
            store.copyCell(row - 1 < 0 ? 0 : row - 1, row, 2);
            texts << (row > 0 ? texts.last() : QVariant());
        } else {
            // 97 and 400 share no factor, so i % 400 goes through 400 texts before repeating;
            // column 2 holds repeats, column 3 a new text in every row.
            const QString text = QStringLiteral("firma %1").arg(i % 400);
            store.setText(row, 2, text);
            texts << text;
        }
        // Texts that never repeat stop being looked up in a table of distinct texts.
        const QString key = QStringLiteral("anahtar %1").arg(i);
        store.setText(row, 3, key);
        keys << key;
    }
    compareColumn(store, 0, numbers);
    compareColumn(store, 1, reals);
    compareColumn(store, 2, texts);
    compareColumn(store, 3, keys);
    // A text in a number column turns it into QVariants, earlier values kept.
    store.setValue(3, 0, QStringLiteral("x"));
    // Row 3 of the integer column now holds a text and row 4 is written again through setInt64();
    // both, and every other row, must read back as given.
    numbers[3] = QStringLiteral("x");
    store.setInt64(4, 0, 1);
    numbers[4] = qlonglong(1);
    compareColumn(store, 0, numbers);
}

void RowStoreTest::rewritingCellsKeepsTheOthers()
{
    RowStore store;
    store.reset(4);
    // One row with a value in every column, one with NULLs in the double and date-time columns.
    const QVector<QVariant> first{qlonglong(1), 2.5, QStringLiteral("A"), QDateTime(QDate(2026, 4, 1), QTime(8, 0))};
    const QVector<QVariant> second{qlonglong(2), QVariant(), QStringLiteral("B"), QVariant()};
    store.appendRow(first);
    store.appendRow(second);
    store.appendRow(first);
    QCOMPARE(store.row(1), second);
    QVector<QVariant> changed = second;
    // 1e9 + 0.5 is a fraction beyond the int range; setRow() changes two cells of row 1 while rows
    // 0 and 2 must still equal first.
    changed[1] = 1e9 + 0.5;
    changed[3] = QDateTime(QDate(2026, 4, 2), QTime(9, 0));
    store.setRow(1, changed);
    QCOMPARE(store.row(0), first);
    QCOMPARE(store.row(1), changed);
    QCOMPARE(store.row(2), first);
    // Writing the NULLs back: cell (1, 1) must be NULL again while row 2's cell in that column
    // keeps its value.
    store.setRow(1, second);
    QCOMPARE(store.row(1), second);
    QVERIFY(store.isNull(1, 1));
    QVERIFY(!store.isNull(2, 1));
}

void RowStoreTest::rowsGrowAndShrink()
{
    RowStore store;
    store.reset(2);
    // Reading a row that does not exist yet gives an untyped NULL.
    QCOMPARE(store.value(0, 0), QVariant());
    store.appendRow({QStringLiteral("A"), 1.5});
    const int row = store.appendRow({QStringLiteral("B"), 2.5});
    QCOMPARE(store.rowCount(), 2);
    // Row 1 is removed; reading it afterwards gives an untyped NULL.
    store.removeLastRow();
    QCOMPARE(store.rowCount(), 1);
    QCOMPARE(store.value(row, 0), QVariant());
    // The row appended in its place starts empty.
    QCOMPARE(store.appendRow(), row);
    // Column 1 of the new row must read as NULL too, not the 2.5 the removed row held.
    QVERIFY(store.isNull(row, 0));
    QCOMPARE(store.value(row, 1), QVariant());
    QCOMPARE(store.row(0), (QVector<QVariant>{QStringLiteral("A"), 1.5}));
    // An out-of-range column and a negative row both read as an untyped NULL.
    QCOMPARE(store.value(0, 5), QVariant());
    QCOMPARE(store.value(-1, 0), QVariant());
    // reset() drops every row and sets the new column count.
    store.reset(1);
    QCOMPARE(store.rowCount(), 0);
    QCOMPARE(store.columnCount(), 1);
}

void RowStoreTest::preparedValuesStoreAsTheValuesThemselves()
{
    RowStore store;
    store.reset(4);
    for (int row = 0; row < 3; ++row)
        store.appendRow({QStringLiteral("Ali"), QVariant(), qlonglong(row), QVariant()});
    // A 255-character text made only of single quotes.
    const QString quoted = QString(255, QLatin1Char('\''));
    const QDateTime day(QDate(2026, 3, 15), QTime(0, 0));
    // A column of texts, one still empty, one of integers given a text, one of date-times.
    const QVector<QVariant> values{quoted, QStringLiteral("Evet"), QStringLiteral("on"), day};
    // Values are prepared once per column and written to rows 0 and 2 only, so row 1 keeps its
    // original cells in every check below.
    QVector<RowStore::Prepared> prepared;
    for (int column = 0; column < 4; ++column)
        prepared << store.prepare(column, values[column]);
    for (int row = 0; row < 3; row += 2)
        for (int column = 0; column < 4; ++column)
            store.setPrepared(row, column, prepared[column]);
    compareColumn(store, 0, {quoted, QStringLiteral("Ali"), quoted});
    compareColumn(store, 1, {QStringLiteral("Evet"), QVariant(), QStringLiteral("Evet")});
    // Column 2 held the integers 0, 1 and 2; rows 0 and 2 now read the text "on" while row 1 keeps
    // qlonglong(1).
    compareColumn(store, 2, {QStringLiteral("on"), qlonglong(1), QStringLiteral("on")});
    compareColumn(store, 3, {day, QVariant(), day});
    // A typed NULL text written through a prepared value comes back as the same typed NULL.
    const RowStore::Prepared nullText = store.prepare(0, QVariant(QMetaType::fromType<QString>()));
    store.setPrepared(1, 0, nullText);
    compareColumn(store, 0, {quoted, QVariant(QMetaType::fromType<QString>()), quoted});

    // Read again, the column's table holds other texts: a value prepared before still
    // stores as itself.
    store.reset(1);
    // After reset() the column holds other texts; prepared[0], made before the reset, must still
    // read back as the quoted text in row 1.
    store.appendRow({QStringLiteral("Veli")});
    store.appendRow({QStringLiteral("Ayşe")});
    const RowStore::Prepared before = prepared[0];
    store.setPrepared(1, 0, before);
    compareColumn(store, 0, {QStringLiteral("Veli"), quoted});

    // A column that gave up its table for plain values takes the value.
    RowStore varied;
    // first is prepared while the column holds one text; 598 distinct texts follow, then it is
    // written to the last row and must read "ilk" while the row before keeps its own text.
    varied.reset(1);
    varied.appendRow({QStringLiteral("ilk")});
    const RowStore::Prepared first = varied.prepare(0, QStringLiteral("ilk"));
    for (int row = 1; row < 600; ++row)
        varied.appendRow({QStringLiteral("metin %1").arg(row)});
    varied.setPrepared(599, 0, first);
    QCOMPARE(varied.value(599, 0), QVariant(QStringLiteral("ilk")));
    QCOMPARE(varied.value(598, 0), QVariant(QStringLiteral("metin 598")));
}

void RowStoreTest::versionsGrowWithEveryChangeOfTheirColumn()
{
    RowStore store;
    store.reset(2);
    store.appendRow({QStringLiteral("A"), 1.5});
    // Last version seen for each column, updated by changedSinceSeen().
    quint64 seen[2] = {store.version(0), store.version(1)};
    bool wentBack = false;
    // Reports whether the column's version rose since the previous call, records any drop in
    // wentBack, and moves the snapshot on, so each call compares only with the call before.
    auto changedSinceSeen = [&](int column) {
        const bool changed = store.version(column) > seen[column];
        wentBack = wentBack || store.version(column) < seen[column];
        seen[column] = store.version(column);
        return changed;
    };
    // Each way of writing column 0 must raise version(0) and leave version(1) unchanged; "copied"
    // appends an empty row, then copies row 0's cell into it.
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"text", [&] { store.setText(0, 0, QStringLiteral("B")); }},
        {"value", [&] { store.setValue(0, 0, QStringLiteral("C")); }},
        {"prepared", [&] { store.setPrepared(0, 0, store.prepare(0, QStringLiteral("D"))); }},
        {"copied", [&] { store.appendRow(); store.copyCell(0, 1, 0); }},
        {"touched", [&] { store.touch(0); }},
    };
    for (const auto &[what, change] : changes) {
        change();
        QVERIFY2(changedSinceSeen(0), what);
        QVERIFY2(!changedSinceSeen(1), what);
    }
    // A write to column 1 raises only column 1's version.
    store.setDouble(0, 1, 2.5);
    QVERIFY(changedSinceSeen(1) && !changedSinceSeen(0));
    // Many distinct texts turn a column into plain values; its version does not go back.
    for (int row = 0; row < 600; ++row)
        store.appendRow({QStringLiteral("metin %1").arg(row), QVariant()});
    QVERIFY(changedSinceSeen(0));
    // Removing a row raises the versions of both columns, as does reset(), and none of the
    // versions may ever go down.
    store.removeLastRow();
    QVERIFY(changedSinceSeen(0) && changedSinceSeen(1));
    store.reset(2);
    QVERIFY(changedSinceSeen(0) && changedSinceSeen(1));
    QVERIFY(!wentBack);
}

void RowStoreTest::scansReadTheCellsOfTheRowsAsked()
{
    RowStore store;
    store.reset(5);
    const QString a = QStringLiteral("Ali"), b = QStringLiteral("Veli");
    store.appendRow({2.0, 2.5, a, QVariant(), qlonglong(-7)});
    store.appendRow({QVariant(), 1.0, b, QVariant(), qlonglong(300)});
    store.appendRow({-40.0, 3.0, a, QVariant(), QVariant()});
    store.appendRow({1000.0, 4.0, QVariant(), QVariant(), qlonglong(5)});
    // The scans take a pointer to row numbers and a count, so rows can be asked in any order or
    // subset; here they go from last to first.
    const std::vector<int> rows{3, 2, 1, 0};
    const std::vector<int> firstTwo{0, 1};

    bool any = false;
    qint64 smallest = 0, largest = 0;
    // Column 0 reads 1000.0, -40.0, NULL, 2.0 in the order asked: all whole, so the range is -40
    // to 1000 and any is true; the NULL is skipped.
    QVERIFY(store.wholeNumberRange(0, rows.data(), 4, any, smallest, largest));
    QVERIFY(any);
    QCOMPARE(smallest, -40);
    QCOMPARE(largest, 1000);
    // Only rows 0 and 1, holding 2.0 and NULL, so the smallest and the largest are both 2.
    QVERIFY(store.wholeNumberRange(0, firstTwo.data(), 2, any, smallest, largest));
    QCOMPARE(smallest, 2);
    QCOMPARE(largest, 2);
    // Integers -7, 300 and 5 with one NULL give -7 to 300.
    QVERIFY(store.wholeNumberRange(4, rows.data(), 4, any, smallest, largest));
    QCOMPARE(smallest, -7);
    QCOMPARE(largest, 300);
    QVERIFY(!store.wholeNumberRange(1, rows.data(), 4, any, smallest, largest)); // fractions
    QVERIFY(!store.wholeNumberRange(2, rows.data(), 4, any, smallest, largest)); // texts
    // A column of NULLs succeeds, with any set to false.
    QVERIFY(store.wholeNumberRange(3, rows.data(), 4, any, smallest, largest));
    QVERIFY(!any);

    std::vector<bool> first;
    // Marks, in the order asked, each row whose non-NULL value has not appeared in an earlier row
    // of the list; rows 3, 2, 1, 0 read NULL, Ali, Veli, Ali.
    QVERIFY(store.firstOfEachValue(2, rows.data(), 4, first));
    QCOMPARE(first, (std::vector<bool>{false, true, true, false})); // NULL, Ali, Veli, Ali again
    // A column of NULLs gives false in every row, and the double column 1 is expected to return
    // false.
    QVERIFY(store.firstOfEachValue(3, rows.data(), 4, first));
    QCOMPARE(first, (std::vector<bool>(4, false)));
    QVERIFY(!store.firstOfEachValue(1, rows.data(), 4, first));
}

// The tests need no GUI, so a plain core application runs them.
QTEST_GUILESS_MAIN(RowStoreTest)
#include "tst_rowstore.moc"
