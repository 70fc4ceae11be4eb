#include "TurkishCollation.h"

#include <QtTest>

// The order rules a plain list of names does not show: case, accents, ties.
class TurkishCollationTest : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
};

void TurkishCollationTest::orders_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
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
    QVERIFY(TurkishCollation::compare(before, after) < 0);
    QVERIFY(TurkishCollation::compare(after, before) > 0);
    QCOMPARE(TurkishCollation::compare(before, before), 0);
}

QTEST_GUILESS_MAIN(TurkishCollationTest)
#include "tst_turkishcollation.moc"
