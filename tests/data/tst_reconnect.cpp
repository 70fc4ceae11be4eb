#include "ActionRunner.h"
#include "PrivatePostgres.h"
#include "ScriptedDialogs.h"
#include "TDM.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A server that restarts or goes away under a running program: the statement that meets
// the lost connection fails with the server's own text, the next one reopens it, and no
// write is repeated by itself. The test runs a PostgreSQL server of its own, since it
// restarts it.
class ReconnectTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readAfterARestartFailsOnceThenWorks();
    void writesAfterARestartAreNotRepeatedByThemselves();
    void serverDownReportsItsTextUntilItIsBack();

private:
    QVariant stored(const QString &sql);
    QString lastError() const { return m_dialogs->errors().isEmpty() ? QString() : m_dialogs->errors().last(); }

    std::unique_ptr<PrivatePostgres> m_server;
    std::unique_ptr<TDM> m_dm;
    QString m_database;
    int m_databases = 0;
    ScriptedDialogs *m_dialogs = nullptr;
    Dataset *m_puantaj = nullptr;
};

void ReconnectTest::initTestCase()
{
    if (!PrivatePostgres::available())
        QSKIP("no PostgreSQL server programs are installed (an embedded database has no connection to lose)");
    m_server = std::make_unique<PrivatePostgres>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
}

void ReconnectTest::init()
{
    // A fresh database per test on the one server of this test case.
    m_database = QStringLiteral("tavrelo_reconnect_%1").arg(++m_databases);
    QVERIFY2(m_server->createDatabase(m_database), qPrintable(m_server->error()));
    m_dialogs = &ScriptedDialogs::install();
    m_dm = std::make_unique<TDM>();
    DM = m_dm.get();
    m_dm->DB.setSettings(m_server->settings(m_database));
    m_dm->DB.open();
    m_dm->DB.applySchema();
    m_puantaj = m_dm->PuantajDB;
    m_puantaj->setSql({"select * from tPuantaj where PUANTAJ_KIMLIK>0 order by PUANTAJ_KIMLIK"});
    m_puantaj->open();
    m_puantaj->append();
    m_puantaj->setString("GUZERGAH", "Sabah");
    m_puantaj->post();
}

void ReconnectTest::cleanup()
{
    m_dm.reset();
}

QVariant ReconnectTest::stored(const QString &sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "reconnect-check");
        const ConnectionSettings s = m_server->settings(m_database);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(s.database);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase("reconnect-check");
    return value;
}

void ReconnectTest::readAfterARestartFailsOnceThenWorks()
{
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    QVERIFY(!runAction([&] { m_puantaj->refresh(); }));
    QCOMPARE(m_dialogs->errors().size(), 1);
    const QString error = lastError();
    QVERIFY2(error.contains("Sunucu bağlantısı koptu"), qPrintable(error));
    QVERIFY2(error.section('\n', 0, 0).trimmed().size() > 10, qPrintable(error)); // the server's own text first
    QVERIFY(m_dm->DB.isLost());

    QVERIFY(runAction([&] { m_puantaj->refresh(); }));
    QCOMPARE(m_puantaj->rowCount(), 1);
    QCOMPARE(m_puantaj->asString("GUZERGAH"), QString("Sabah"));
    QVERIFY(!m_dm->DB.isLost());
    QCOMPARE(m_dialogs->errors().size(), 1);
}

void ReconnectTest::writesAfterARestartAreNotRepeatedByThemselves()
{
    // An edit posted after the restart fails and stays pending; posting it again writes it.
    m_puantaj->edit();
    m_puantaj->setString("G1", "4");
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    QVERIFY(!runAction([&] { m_puantaj->post(); }));
    QVERIFY(!lastError().trimmed().isEmpty());
    QVERIFY(m_puantaj->isEditing());
    QVERIFY(stored("SELECT G1 FROM tPuantaj").isNull());
    QVERIFY(runAction([&] { m_puantaj->post(); }));
    QCOMPARE(stored("SELECT G1 FROM tPuantaj").toDouble(), 4.0);

    // A new row: one failed insert, one written when posted again, never two.
    m_puantaj->append();
    m_puantaj->setString("GUZERGAH", "Akşam");
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    QVERIFY(!runAction([&] { m_puantaj->post(); }));
    QCOMPARE(stored("SELECT COUNT(*) FROM tPuantaj").toInt(), 1);
    QVERIFY(runAction([&] { m_puantaj->post(); }));
    QCOMPARE(stored("SELECT COUNT(*) FROM tPuantaj").toInt(), 2);

    // An approval run: nothing written after the failure, the rows shown as stored; run again, all written.
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    auto approve = [&] {
        Dataset::Batch batch(*m_puantaj, QString());
        for (m_puantaj->first(); !m_puantaj->eof(); m_puantaj->next()) {
            m_puantaj->edit();
            m_puantaj->setString("ONAYLANDI_MI", "Evet");
        }
        batch.commit();
    };
    m_dm->POnayYapiliyor = "Evet";
    QVERIFY(!runAction(approve));
    QCOMPARE(stored("SELECT COUNT(*) FROM tPuantaj WHERE ONAYLANDI_MI='Evet'").toInt(), 0);
    m_puantaj->first();
    QCOMPARE(m_puantaj->asString("ONAYLANDI_MI"), QString());
    QVERIFY(runAction(approve));
    QCOMPARE(stored("SELECT COUNT(*) FROM tPuantaj WHERE ONAYLANDI_MI='Evet'").toInt(), 2);
    QCOMPARE(m_dialogs->errors().size(), 3);
    for (const QString &error : m_dialogs->errors())
        QVERIFY2(!error.trimmed().isEmpty(), "an empty error box");
}

void ReconnectTest::serverDownReportsItsTextUntilItIsBack()
{
    QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
    for (int attempt = 0; attempt < 2; ++attempt) // the lost statement, then a failed reopen
        QVERIFY(!runAction([&] { m_puantaj->refresh(); }));
    QCOMPARE(m_dialogs->errors().size(), 2);
    // Our own words are Turkish; the server's own text follows them.
    QVERIFY2(m_dialogs->errors().last().startsWith("Veritabanına bağlanılamadı.\n"), qPrintable(m_dialogs->errors().last()));
    QVERIFY2(m_dialogs->errors().last().contains("127.0.0.1") || m_dialogs->errors().last().contains("connect"),
             qPrintable(m_dialogs->errors().last()));
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    QVERIFY(runAction([&] { m_puantaj->refresh(); }));
    QCOMPARE(m_puantaj->rowCount(), 1);
}

QTEST_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
