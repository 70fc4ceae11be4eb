/*
 * Tests logging in when each account is a PostgreSQL role. initTestCase starts a private server
 * that demands passwords and names it to the test backend through environment variables. init
 * builds a fresh fixture with tavrelo_hazir() and stored settings for account logins without a
 * stored user. Each test then makes roles, KULLANICILAR rows and permissions before driving the
 * login window. cleanup clears DM's user, drops the fixture, then drops every role it made.
 */
#include "AppFixture.h"
#include "Permissions.h"
#include "PrivatePostgres.h"
#include "ServerLogin.h"
#include "ServerPreparation.h"
#include "TDM.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// A workstation of a database whose accounts are server logins: the login window connects
// with the typed name and password and the server checks them. The test runs a PostgreSQL
// server of its own that asks every login but the fixtures' superuser for its password
// (SCRAM-SHA-256). The database stands in for a prepared one: the account's login may read
// KULLANICILAR without SIFRE, and tavrelo_hazir() answers.
class AccountLoginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginTable_data();
    void loginTable();
    void unreachableServerShowsTheError();
    void unpreparedDatabaseIsNamed();
    void loginWithAVerifierMadeHere();

private:
    // A login role named `name` with `password`, rights as a prepared database gives staff.
    void addLogin(const QString &name, const QString &password);
    // Role names are the test database's name, an underscore, then the given name: "ali" in
    // database d gives d_ali.
    QString loginName(const QString &name) const { return m_app->db.settings().database + QLatin1Char('_') + name; }

    std::unique_ptr<PrivatePostgres> m_server;
    std::unique_ptr<AppFixture> m_app;
    QStringList m_roles;
};

void AccountLoginTest::initTestCase()
{
    // Test mode keeps standard paths away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    if (!PrivatePostgres::available())
        QSKIP("no PostgreSQL server programs are installed");
    m_server = std::make_unique<PrivatePostgres>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QVERIFY2(m_server->requirePasswords(), qPrintable(m_server->error()));
    const ConnectionSettings server = m_server->settings(QStringLiteral("postgres"));
    // The environment is set once, before init makes the first fixture.
    qputenv("TAVRELO_TEST_BACKEND", "postgres");
    qputenv("TAVRELO_TEST_PG_HOST", server.host.toUtf8());
    qputenv("TAVRELO_TEST_PG_PORT", QByteArray::number(server.port));
    qputenv("TAVRELO_TEST_PG_USER", server.user.toUtf8());
}

void AccountLoginTest::init()
{
    m_app = std::make_unique<AppFixture>();
    // The function is created over the fixture's connection, then closed to PUBLIC, so only roles
    // granted EXECUTE in addLogin can call it.
    m_app->db.exec("CREATE FUNCTION tavrelo_hazir() RETURNS integer LANGUAGE sql AS 'SELECT 1'");
    m_app->db.exec("REVOKE ALL ON FUNCTION tavrelo_hazir() FROM PUBLIC");
    StoredServerSettings stored = m_app->testDatabaseSettings();
    stored.user.clear();
    stored.password.clear();
    stored.accountLogins = true;
    m_app->storeSettings(stored);
}

void AccountLoginTest::cleanup()
{
    if (DM)
        DM->clearCurrentUser();
    m_app.reset();
    // Logins belong to the whole server; the database that used them is gone now.
    for (const QString &role : std::as_const(m_roles)) {
        // The drop goes through the connection named test-admin, and IF EXISTS ignores a role that
        // is already gone.
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("test-admin"));
        QSqlQuery(admin).exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(QString(role).replace('"', "\"\"")));
    }
    m_roles.clear();
}

void AccountLoginTest::addLogin(const QString &name, const QString &password)
{
    // The name is double-quoted with inner quotes doubled, and the password single-quoted with
    // apostrophes doubled, so texts like Ayşe O'Neil "İ" stay whole in the SQL text.
    const QString quoted = QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"');
    QString literal = password;
    literal.replace('\'', "''");
    m_app->db.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(quoted, literal));
    m_roles << name;
    // Data rights on every table, then narrowed for KULLANICILAR below.
    m_app->db.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(quoted));
    // Every column of KULLANICILAR but the password hash.
    m_app->db.exec(QStringLiteral("REVOKE ALL ON KULLANICILAR FROM %1").arg(quoted));
    m_app->db.exec(QStringLiteral("GRANT SELECT (KIMLIK, KULLANICI_ADI, TURU, GORUNEN_AD) ON KULLANICILAR TO %1").arg(quoted));
    m_app->db.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION tavrelo_hazir() TO %1").arg(quoted));
}

namespace {
// LoggedIn means DM holds the user and the main window shows. Refused means one wrong-credentials
// message. Nothing means no message and no login.
enum class Outcome { LoggedIn, Refused, Nothing };
}
Q_DECLARE_METATYPE(Outcome)

void AccountLoginTest::loginTable_data()
{
    QTest::addColumn<QString>("name");     // appended to the database name, as every login here is
    QTest::addColumn<QString>("password");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("right name and password") << "ali" << "Gizli-1" << Outcome::LoggedIn;
    QTest::newRow("wrong password") << "ali" << "Gizli-2" << Outcome::Refused;
    QTest::newRow("unknown login") << "veli" << "Gizli-1" << Outcome::Refused;
    // This name and password mix Turkish letters, a space, both quote kinds, a semicolon and a
    // comment marker.
    QTest::newRow("Turkish letters, space and quotes") << "Ayşe O'Neil \"İ\"" << "şİ'\"ç; --" << Outcome::LoggedIn;
    QTest::newRow("quotes, wrong password") << "Ayşe O'Neil \"İ\"" << "şİ'" << Outcome::Refused;
    // yabanci has a role and password but no KULLANICILAR row, so the program must refuse it.
    QTest::newRow("a server login without an account row") << "yabanci" << "Gizli-3" << Outcome::Refused;
    // This row types the bare name with an empty password and expects no message at all.
    QTest::newRow("empty password") << "ali" << "" << Outcome::Nothing;
}

void AccountLoginTest::loginTable()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(Outcome, outcome);

    AppFixture &app = *m_app;
    // Every row sets up the same three roles; the fixture's database is new each time, and cleanup
    // drops the roles.
    addLogin(loginName("ali"), "Gizli-1");
    addLogin(loginName("Ayşe O'Neil \"İ\""), "şİ'\"ç; --");
    addLogin(loginName("yabanci"), "Gizli-3");
    // The KULLANICILAR rows hold no password: the server checks it.
    const qint64 ali = app.addUser(loginName("ali"), QString(), "Kullanıcı", "Ali Veli");
    // Ayşe gets no permission row, so her flags read as empty.
    const qint64 ayse = app.addUser(loginName("Ayşe O'Neil \"İ\""), QString(), "Firma", "Ayşe Ltd.");
    QHash<QString, QString> flags;
    for (const QString &flag : Permissions::flagNames())
        flags.insert(flag, Permissions::Yes);
    app.addPermissions(ali, flags);

    AppShell &shell = app.start();
    QVERIFY(app.dialogs.shown().isEmpty());
    app.login(outcome == Outcome::Nothing ? name : loginName(name), password);
    // No row may show an error dialog; a refused login shows a message instead.
    QVERIFY2(app.dialogs.errors().isEmpty(), qPrintable(app.dialogs.errors().join('\n')));
    if (outcome == Outcome::LoggedIn) {
        const qint64 id = name == "ali" ? ali : ayse;
        QVERIFY(app.dialogs.messages().isEmpty());
        QCOMPARE(DM->KKullanci, loginName(name));
        QCOMPARE(DM->KKunllaniciNo, QString::number(id));
        QCOMPARE(DM->KTuru, name == "ali" ? QStringLiteral("Kullanıcı") : QStringLiteral("Firma"));
        QCOMPARE(DM->flag("KAyarlar"), name == "ali" ? Permissions::Yes : QString());
        QVERIFY(shell.anasayfa().isVisible());
        // A successful login empties the password box.
        QCOMPARE(app.control<QLineEdit>("edtSIFRE")->text(), QString());
        // The program's connection is the account's own login.
        QSqlQuery who(DM->DB.database());
        // session_user shows that the server saw the account's own role, not the fixtures'
        // superuser.
        QVERIFY(who.exec("SELECT session_user") && who.next());
        QCOMPARE(who.value(0).toString(), loginName(name));
        return;
    }
    QCOMPARE(app.dialogs.messages(),
             outcome == Outcome::Refused ? QStringList{TKullaniciGiris::WrongCredentialsMessage} : QStringList());
    QVERIFY(DM->KKullanci.isEmpty());
    QVERIFY(!shell.anasayfa().isVisible());
    QVERIFY(shell.KullaniciGiris.isVisible());
}

void AccountLoginTest::unreachableServerShowsTheError()
{
    AppFixture &app = *m_app;
    StoredServerSettings stored = app.testDatabaseSettings();
    stored.server = QStringLiteral("127.0.0.1:1"); // nothing listens there
    stored.user.clear();
    stored.password.clear();
    stored.accountLogins = true;
    app.storeSettings(stored);
    AppShell &shell = app.start();
    app.login("ali", "Gizli-1");
    // An unreachable server is an error, not a refusal: no message, and exactly one error starting
    // with the connection failure text.
    QCOMPARE(app.dialogs.messages(), QStringList());
    QCOMPARE(app.dialogs.errors().size(), 1);
    QVERIFY(app.dialogs.errors().first().startsWith("Veritabanına bağlanılamadı."));
    QVERIFY(!shell.anasayfa().isVisible());
}

void AccountLoginTest::unpreparedDatabaseIsNamed()
{
    AppFixture &app = *m_app;
    addLogin(loginName("ali"), "Gizli-1");
    app.addUser(loginName("ali"), QString(), "Kullanıcı", "Ali Veli");
    // Without tavrelo_hazir() the login must name the database as unprepared, close DM's
    // connection and not log in.
    app.db.exec("DROP FUNCTION tavrelo_hazir()");
    AppShell &shell = app.start();
    app.login(loginName("ali"), "Gizli-1");
    QCOMPARE(app.dialogs.errors().size(), 1);
    QVERIFY(app.dialogs.errors().first().contains("hazırlanmamış"));
    QVERIFY(!DM->DB.isOpen());
    QVERIFY(DM->KKullanci.isEmpty());
    QVERIFY(!shell.anasayfa().isVisible());
}

void AccountLoginTest::loginWithAVerifierMadeHere()
{
    AppFixture &app = *m_app;
    const QString verifier =
        QString::fromLatin1(ServerPreparation::scramVerifier(app.db.checkConnection(), "Yeni'Şifre", loginName("ali")));
    // The verifier must name the method and 4096 iterations and must not contain the password's
    // text.
    QVERIFY(verifier.startsWith("SCRAM-SHA-256$4096:"));
    QVERIFY(!verifier.contains("Yeni"));
    addLogin(loginName("ali"), "eski");
    // The role is created with password eski and then given the verifier directly, so ServerLogin
    // must accept the new password and refuse the old one.
    app.db.exec(QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(loginName("ali"), verifier));
    ConnectionSettings settings = app.db.settings();
    settings.user = loginName("ali");
    settings.password = "Yeni'Şifre";
    QCOMPARE(ServerLogin::attempt(settings).outcome, ServerLogin::Outcome::Accepted);
    settings.password = "eski";
    QCOMPARE(ServerLogin::attempt(settings).outcome, ServerLogin::Outcome::Refused);
}

QTEST_MAIN(AccountLoginTest)
#include "tst_accountlogin_postgres.moc"
