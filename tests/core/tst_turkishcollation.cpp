/*
 * Checks TurkishCollation through two entry points. orders() takes each pair of texts from a data
 * table and requires compare() to give a consistent order in both directions, and zero for a text
 * against itself. utf8OrdersAsUtf16 runs every pair from a fixed list through both compare() and
 * compareUtf8() and requires the same sign from each.
 */
#include "TurkishCollation.h"

#include <QtTest>

// The order rules a plain list of names does not show: case, accents, ties.
class TurkishCollationTest : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
    void utf8OrdersAsUtf16();
};

void TurkishCollationTest::orders_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each row's first text must sort strictly before its second.
    QTest::newRow("dotless i before i, any case") << "ılık" << "İlik";
    QTest::newRow("capital I is dotless") << "Irmak" << "ilçe";
    QTest::newRow("case ignored before the tie") << "çarşı" << "Deniz";
    QTest::newRow("lower case first on a tie") << "ankara" << "Ankara";
    QTest::newRow("foreign accent as its base letter") << "Kâzım" << "Kazma";
    QTest::newRow("base letter first on a tie") << "Kazım" << "Kâzım";
    QTest::newRow("space before letters") << "34 ABC" << "34ABC";
    QTest::newRow("digits before letters") << "34ABC" << "Adana";
    QTest::newRow("prefix first") << "Ada" << "Adana";
    QTest::newRow("q after p, w after v") << "Pazar" << "Quartz";
    QTest::newRow("g before ğ before h") << "Gözde" << "Ğ";
}

void TurkishCollationTest::orders()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Checking both argument orders and the self-comparison catches a compare() that returns a
    // negative number whatever its input.
    QVERIFY(TurkishCollation::compare(before, after) < 0);
    QVERIFY(TurkishCollation::compare(after, before) > 0);
    QCOMPARE(TurkishCollation::compare(before, before), 0);
}

// SQLite hands the texts over as UTF-8: same order as compare(), ASCII or not.
void TurkishCollationTest::utf8OrdersAsUtf16()
{
    // The list holds an empty text, a character outside the Basic Multilingual Plane (a surrogate
    // pair in UTF-16, four bytes in UTF-8), DEL and punctuation, where byte order and UTF-16 unit
    // order can differ.
    const QStringList texts = {"", "a", "A", "b", "ab", "aB", "Ab", "34ABC12", "34abc12", "34ABC", "34 ABC", "34-ABC",
                               "06KR312", "06kr312", "KR3", "Kr3", "kR3", "I", "i", "ı", "İ", "Irmak", "ilçe", "Ç",
                               "çarşı", "Deniz", "Kâzım", "Kazım", "Kazma", "Körfez", "Kuzey", "Zeytinburnu",
                               "Çayırova", "İzmit", "Ağaç", "Agac", "AĞAÇ", "x\u00e9", "x\U0001F600", "q", "w", "_", "%",
                               "[", "~", "\x7f", "9", "0"};
    for (const QString &a : texts) {
        const QByteArray utf8A = a.toUtf8();
        for (const QString &b : texts) {
            const QByteArray utf8B = b.toUtf8();
            const int expected = TurkishCollation::compare(a, b);
            const int got = TurkishCollation::compareUtf8(utf8A.constData(), utf8A.size(), utf8B.constData(), utf8B.size());
            // Only the sign counts: (x > 0) - (x < 0) maps any int to -1, 0 or 1, so results of 5
            // and 1 count as the same.
            QVERIFY2((expected > 0) - (expected < 0) == (got > 0) - (got < 0), qPrintable(a + " / " + b));
        }
    }
}

QTEST_GUILESS_MAIN(TurkishCollationTest)
#include "tst_turkishcollation.moc"
