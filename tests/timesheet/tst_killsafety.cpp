#include "TDM.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

// A workstation killed (SIGKILL: no clean-up, no rollback of its own) in the middle of an
// approval run of 5,000 rows or of "Tüm Güzergahları Ekle" for 5,000 routes leaves all of
// it or nothing: a child process does the run through the program's code and is killed
// while it has written half of it; then the database is checked, and a run to the end
// still works.
class KillSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void approvalRunKilledMidwayLeavesNothingApproved();
    void addingAllRoutesKilledMidwayLeavesAllOrNothing();

private:
    static constexpr int Rows = 5000;

    QStringList childArguments(const QString &operation) const;
    // Starts the child, waits until its run is held midway, kills it and waits until the
    // database has let go of it.
    void killMidway(const QString &operation);
    // Holds any run writing tPuantaj rows on the server once it has written half of them.
    void holdRunsMidwayOnTheServer();
    int count(const QString &where) { return m_db->count("tPuantaj", where); }

    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// The numbers 1..5000 as a table, for one set-based insert of the fixture's rows.
const QString Numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) ");

} // namespace

void KillSafetyTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil')");
    m_db->exec("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (10, 'Fabrika', 1)");
}

QStringList KillSafetyTest::childArguments(const QString &operation) const
{
    const ConnectionSettings &s = m_db->settings();
    if (TestDatabase::isPostgres())
        return {operation, "postgres", s.host, QString::number(s.port), s.user, s.database};
    return {operation, "sqlite", s.filePath};
}

void KillSafetyTest::holdRunsMidwayOnTheServer()
{
    // Counts the rows its transaction has written; at the 2,500th it keeps the run waiting.
    m_db->exec("CREATE FUNCTION hold_midway() RETURNS trigger AS $$ BEGIN"
               " PERFORM set_config('tavrelo.rows', CAST(CAST(COALESCE(NULLIF(current_setting('tavrelo.rows', true), ''),"
               " '0') AS integer) + 1 AS text), true);"
               " IF current_setting('tavrelo.rows') = '2500' THEN PERFORM pg_sleep(2); END IF;"
               " RETURN NULL; END $$ LANGUAGE plpgsql");
    m_db->exec("CREATE TRIGGER hold_midway AFTER INSERT OR UPDATE ON tPuantaj FOR EACH ROW EXECUTE FUNCTION hold_midway()");
}

void KillSafetyTest::killMidway(const QString &operation)
{
    const bool server = TestDatabase::isPostgres();
    if (server)
        holdRunsMidwayOnTheServer();
    QProcess child;
    child.setProgram(QCoreApplication::applicationDirPath() + "/killsafety_child");
    child.setArguments(childArguments(operation));
    child.start();
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

    QSqlQuery query(m_db->checkConnection());
    QString heldBackend;
    QDeadlineTimer deadline(60000);
    for (;;) {
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable("the run ended before it was held: " + child.readAllStandardOutput()
                            + child.readAllStandardError()));
        QVERIFY2(!deadline.hasExpired(), "the run was never held midway");
        if (server) {
            QVERIFY(query.exec("SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
                               " AND wait_event = 'PgSleep'"));
            if (query.next()) {
                heldBackend = query.value(0).toString();
                break;
            }
            QThread::msleep(10);
        } else if (child.waitForReadyRead(50) && child.readAllStandardOutput().contains("mid-run")) {
            break;
        }
    }
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    if (server) {
        // The server ends the dead workstation's session by itself once the hold is over.
        m_db->exec("DROP TRIGGER hold_midway ON tPuantaj");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QSqlQuery gone(m_db->checkConnection());
                return gone.exec("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + heldBackend) && gone.next()
                    && gone.value(0).toInt() == 0;
            }(),
            20000);
    }
}

void KillSafetyTest::approvalRunKilledMidwayLeavesNothingApproved()
{
    m_db->exec(Numbers + "INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_KIMLIK, PROJE_ADI, GUZERGAH_KIMLIK,"
                         " GUZERGAH, ARAC_PLAKA, ARAC_SAHIBI, DONEM_AY, DONEM_YIL, G1, FIRMA_TUTAR, ARABACI_TUTAR)"
                         " SELECT '1', 'Anka Tekstil', '10', 'Fabrika', CAST(i AS VARCHAR(50)), 'Güzergah ' || CAST(i AS VARCHAR(10)),"
                         " '34ABC12', 'Kemal Usta', 'Mart', '2026', 1, 150, 120 FROM n");
    QCOMPARE(count(QString()), Rows);

    killMidway("approve");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(count(QString()), Rows);
    QCOMPARE(count("ONAYLANDI_MI IS NULL AND ONAYLAYAN IS NULL AND ONAY_TARIHI IS NULL"), Rows);
    if (!TestDatabase::isPostgres())
        QCOMPARE(m_db->scalar("PRAGMA integrity_check").toString(), QString("ok"));

    // Nothing is left locked: the run, done again to its end, approves every row.
    QProcess again;
    QStringList arguments = childArguments("approve");
    if (!TestDatabase::isPostgres())
        arguments << "--to-the-end";
    again.start(QCoreApplication::applicationDirPath() + "/killsafety_child", arguments);
    QVERIFY(again.waitForFinished(120000));
    QVERIFY2(again.exitCode() == 0 && again.readAllStandardOutput().contains("done"), again.readAllStandardError());
    QCOMPARE(count("ONAYLANDI_MI = 'Evet' AND ONAYLAYAN = 'Gece Vardiyası'"), Rows);
}

void KillSafetyTest::addingAllRoutesKilledMidwayLeavesAllOrNothing()
{
    m_db->exec(Numbers + "INSERT INTO GUZERGAHLAR (GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, FIRMA_KIMLIK)"
                         " SELECT 'Güzergah ' || CAST(i AS VARCHAR(10)), '34ABC12', 'Kemal Usta', 150, 120, 10, 1 FROM n");
    QCOMPARE(m_db->count("GUZERGAHLAR"), Rows);

    killMidway("addall");
    if (QTest::currentTestFailed())
        return;
    // A statement the server had whole may end after its sender died; whatever it did, it
    // did for every route, once, or for none.
    const int added = count("DONEM_AY = 'Mart' AND DONEM_YIL = '2026'");
    QVERIFY2(added == 0 || added == Rows, qPrintable(QString::number(added)));
    if (added == Rows)
        QCOMPARE(m_db->scalar("SELECT COUNT(DISTINCT GUZERGAH_KIMLIK) FROM tPuantaj").toInt(), Rows);
    if (!TestDatabase::isPostgres()) {
        QCOMPARE(added, 0); // the statement never ended: its journal undoes it
        QCOMPARE(m_db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
    }
}

QTEST_GUILESS_MAIN(KillSafetyTest)
#include "tst_killsafety.moc"
