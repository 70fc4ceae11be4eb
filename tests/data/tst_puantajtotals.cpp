/*
 * Checks the timesheet dataset's computed totals and its edit guard against a fresh test database.
 * Each test inserts one tPuantaj row through openRow, then opens the data module's PuantajDB
 * dataset. It reads TOPLAM_TUR, the sum of the day cells G1 to G31, and FIRMA_TOPLAMI and
 * ARABACI_TOPLAMI, which are that sum times FIRMA_TUTAR and ARABACI_TUTAR. The edit tests also
 * drive edit, setString, setDouble and post, and check what reaches the table.
 */
#include "Errors.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QtTest>

// Row totals and the edit guard of the timesheet dataset.
class PuantajTotalsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, so every row starts from a
    // database with no tPuantaj rows.
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup() { m_db.reset(); }
    void totalsOnRead_data();
    void totalsOnRead();
    void totalsFollowEachCellWhileEditing();
    void cellOutsideTheCurrencyRangeKeepsThePartialSum();
    void approvedRowRefusesEditSilently_data();
    void approvedRowRefusesEditSilently();

private:
    Dataset &openRow(const QString &assignments);
    std::unique_ptr<TestDatabase> m_db;
};

Dataset &PuantajTotalsTest::openRow(const QString &assignments)
{
    // The UPDATE below has no WHERE clause, so it relies on this insert being the only row; with
    // empty assignments every cell but GUZERGAH stays null.
    m_db->exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH) VALUES ('R')"));
    if (!assignments.isEmpty())
        m_db->exec(QStringLiteral("UPDATE tPuantaj SET ") + assignments);
    Dataset &puantaj = *m_db->dm().PuantajDB;
    puantaj.open();
    return puantaj;
}

void PuantajTotalsTest::totalsOnRead_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<double>("trips");
    QTest::addColumn<double>("firm");
    QTest::addColumn<double>("owner");
    QTest::newRow("all days empty") << QString() << 0.0 << 0.0 << 0.0;
    // Worked: 2 + 1.5 = 3.5 trips, 3.5 × 100 = 350 and 3.5 × 80.25 = 280.875; the empty G3 adds
    // nothing.
    QTest::newRow("2 + 1.5 + empty") << "G1=2, G2=1.5, FIRMA_TUTAR=100, ARABACI_TUTAR=80.25"
                                     << 3.5 << 350.0 << 280.875;
    // Null prices give zero totals, not null ones.
    QTest::newRow("empty prices") << "G5=4" << 4.0 << 0.0 << 0.0;
    QTest::newRow("zero cell counts") << "G1=0, G2=1, FIRMA_TUTAR=10" << 1.0 << 10.0 << 0.0;
    // 0.0001 × 0.5 = 0.00005 lies exactly halfway at four decimals and rounds to the even 0.0000.
    QTest::newRow("half to even, down") << "G1=0.0001, FIRMA_TUTAR=0.5, ARABACI_TUTAR=0.5" << 0.0001 << 0.0 << 0.0;
    // 0.0003 × 0.5 = 0.00015 rounds up to the even 0.0002.
    QTest::newRow("half to even, up") << "G1=0.0003, FIRMA_TUTAR=0.5" << 0.0003 << 0.0002 << 0.0;
    // Nisan has 30 days, but G31 still counts: 2 × 10 = 20.
    QTest::newRow("day 31 of a 30-day month") << "G31=2, DONEM_AY='Nisan', FIRMA_TUTAR=10" << 2.0 << 20.0 << 0.0;
    // Each 0.33333 is cut to 0.3333 before summing, so trips are 0.6666 and the firm total is
    // 0.6666 × 3 = 1.9998, not 2.
    QTest::newRow("cells rounded to four decimals") << "G1=0.33333, G2=0.33333, FIRMA_TUTAR=3"
                                                    << 0.6666 << 1.9998 << 0.0;
}

void PuantajTotalsTest::totalsOnRead()
{
    QFETCH(QString, assignments);
    QFETCH(double, trips);
    QFETCH(double, firm);
    QFETCH(double, owner);
    Dataset &puantaj = openRow(assignments);
    QCOMPARE(puantaj.asDouble(QStringLiteral("TOPLAM_TUR")), trips);
    QCOMPARE(puantaj.asDouble(QStringLiteral("FIRMA_TOPLAMI")), firm);
    QCOMPARE(puantaj.asDouble(QStringLiteral("ARABACI_TOPLAMI")), owner);
}

void PuantajTotalsTest::totalsFollowEachCellWhileEditing()
{
    Dataset &puantaj = openRow(QStringLiteral("G1=2, FIRMA_TUTAR=100, ARABACI_TUTAR=80"));
    puantaj.edit();
    // The comma is read as the decimal separator, giving 1.5 and trips of 2 + 1.5.
    puantaj.setString(QStringLiteral("G2"), QStringLiteral("1,5"));
    QCOMPARE(puantaj.asDouble(QStringLiteral("TOPLAM_TUR")), 3.5);
    QCOMPARE(puantaj.asDouble(QStringLiteral("FIRMA_TOPLAMI")), 350.0);
    // An empty string makes G1 null, so it drops out: trips are 1.5 and the owner total is 1.5 ×
    // 80 = 120.
    puantaj.setString(QStringLiteral("G1"), QString());
    QCOMPARE(puantaj.asDouble(QStringLiteral("TOPLAM_TUR")), 1.5);
    QCOMPARE(puantaj.asDouble(QStringLiteral("ARABACI_TOPLAMI")), 120.0);
    puantaj.post();
    QCOMPARE(puantaj.asDouble(QStringLiteral("TOPLAM_TUR")), 1.5);
    // post writes the cleared cell as NULL, not zero.
    QVERIFY(m_db->scalar(QStringLiteral("SELECT G1 FROM tPuantaj")).isNull());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT G2 FROM tPuantaj")).toDouble(), 1.5);
}

void PuantajTotalsTest::cellOutsideTheCurrencyRangeKeepsThePartialSum()
{
    // 1e300 in G2 is outside the currency range, so this row cannot be totalled on read.
    m_db->exec(QStringLiteral("INSERT INTO tPuantaj (G1, G2, G3, FIRMA_TUTAR) VALUES (2, 1e300, 5, 10)"));
    Dataset &puantaj = *m_db->dm().PuantajDB;
    // Read, the row loads with empty totals and the error on it; the list is not lost.
    puantaj.open();
    QCOMPARE(puantaj.rowCount(), 1);
    QVERIFY(puantaj.isNull(QStringLiteral("TOPLAM_TUR")));
    QVERIFY(!puantaj.calculationError(0).isEmpty());
    puantaj.close();
    // While editing, the error reaches the caller and the value is not kept: the cell and
    // the totals stay as they were without it.
    m_db->exec(QStringLiteral("UPDATE tPuantaj SET G2 = NULL"));
    puantaj.open();
    puantaj.edit();
    QVERIFY_THROWS_EXCEPTION(ConversionError, puantaj.setDouble(QStringLiteral("G2"), 1e300));
    QVERIFY(puantaj.isNull(QStringLiteral("G2")));
    // Only G1 and G3 remain: 2 + 5 = 7 trips and 7 × 10 = 70.
    QCOMPARE(puantaj.asDouble(QStringLiteral("TOPLAM_TUR")), 7.0);
    QCOMPARE(puantaj.asDouble(QStringLiteral("FIRMA_TOPLAMI")), 70.0);
}

void PuantajTotalsTest::approvedRowRefusesEditSilently_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("runInProgress");
    QTest::addColumn<bool>("editable");
    // Only the exact text Evet in ONAYLANDI_MI, with no approval run flagged, blocks editing; the
    // other rows each change one of the two.
    QTest::newRow("approved") << "Evet" << "" << false;
    // A non-empty POnayYapiliyor lets the approved row be edited.
    QTest::newRow("approved during a run") << "Evet" << "Evet" << true;
    QTest::newRow("other capitals") << "evet" << "" << true;
    QTest::newRow("trailing blank") << "Evet " << "" << true;
    QTest::newRow("not approved") << "" << "" << true;
}

void PuantajTotalsTest::approvedRowRefusesEditSilently()
{
    QFETCH(QString, mark);
    QFETCH(QString, runInProgress);
    QFETCH(bool, editable);
    Dataset &puantaj = openRow(QStringLiteral("ODENDI_MI='Evet', ONAYLANDI_MI='%1'").arg(mark));
    // This is set after the row is opened, so the guard reads the flag when edit is called.
    m_db->dm().POnayYapiliyor = runInProgress;
    if (editable) {
        puantaj.edit();
        QCOMPARE(puantaj.state(), Dataset::State::Edit);
    } else {
        // The refusal is a SilentAbort, and the dataset stays in Browse.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, puantaj.edit());
        QCOMPARE(puantaj.state(), Dataset::State::Browse);
    }
}

QTEST_GUILESS_MAIN(PuantajTotalsTest)
#include "tst_puantajtotals.moc"
