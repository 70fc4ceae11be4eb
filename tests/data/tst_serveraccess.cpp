// What a prepared PostgreSQL database lets each kind of login do, asked through plain SQL
// connections as those logins (not through the program), on the test cluster, whose
// access rules check passwords by SCRAM for every role but the fixtures' superuser.
#include "Connection.h"
#include "ServerPreparation.h"
#include "TestDatabase.h"

#include "PasswordHash.h"
#include "Permissions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// Kinds of login the rule cases run as. Owner reuses the fixture's own connection. Each other kind
// gets its own named connection, opened with its account name from m_names and the shared
// Password.
enum class Login { Owner, Staff, Admin, Customer, CustomerReadOnly };

// Tells rules() how to judge a case. The two refusals are checked by the server's SQLSTATE alone,
// so their expected text stays empty. Value compares text, so numbers are written as strings such
// as "240". Affected compares numRowsAffected after the statement.
enum class Outcome {
    Refused,  // the server refuses it for want of a right (SQLSTATE 42501)
    Invalid,  // the server refuses the value given (SQLSTATE 22023)
    Value,    // the first column of the first row reads `expected`
    Affected, // it changes `expected` rows
};

// Every login the test makes uses this password. It holds an apostrophe, a non-ASCII letter and a
// space, so each login check also carries such characters through the connection and the SCRAM
// verifier.
const QString Password = QStringLiteral("Gizli'Ş 1a");

} // namespace

// Both enums become QTest data columns in rules_data, which needs them registered as metatypes.
Q_DECLARE_METATYPE(Login)
Q_DECLARE_METATYPE(Outcome)

class ServerAccessTest : public QObject
{
    Q_OBJECT

private slots:
    // Seeds the fixtures, runs the preparation once and gives the customers their logins. Every
    // later slot relies on the names and account numbers it stores.
    void initTestCase();
    void cleanupTestCase();
    void rules_data();
    void rules();
    void preparationRunsAgainAndLeavesLoginsWorking();
    void accountChangesFollowTheLogin();
    void gateLoginOnlyAsksAboutWaitingAccounts();
    void preparationStopsOnNamesNoLoginCanTake();

private:
    // The fixture's connection as the database owner. All setup, inspection and cleanup queries go
    // through it, so the logins under test are never used for bookkeeping.
    QSqlDatabase owner() { return m_db->checkConnection(); }
    bool canLogIn(const QString &login, const QString &password = Password);
    QSqlDatabase connection(Login login);
    // Every account and login name starts with the test database's name. cleanupTestCase uses that
    // same prefix to find the roles it drops, e.g. name("_firma") for a database "tdb" gives
    // "tdb_firma".
    QString name(const QString &suffix) const { return m_db->settings().database + suffix; }
    int insertAccount(const QString &loginName, const QString &type, const QString &password,
                      const QStringList &setFlags);
    bool roleExists(const QString &role);
    bool isMember(const QString &role, const QString &group);

    // Created only when the PostgreSQL server is present. cleanupTestCase uses a null value here
    // to tell that the case was skipped.
    std::unique_ptr<TestDatabase> m_db;
    // Holds the account name for each Login except Owner, which has no entry and logs in with the
    // fixture's credentials.
    QHash<Login, QString> m_names;
    QHash<Login, int> m_ids;
    // Increases with every canLogIn call, so each attempt gets a connection name that was never
    // used before.
    int m_connections = 0;
};

// Opens a throwaway connection as the given login. It reports success only if the open works and
// tavrelo_hazir() returns exactly 1, so a wrong password and an unprepared database both give
// false. The connection is closed and removed before returning.
bool ServerAccessTest::canLogIn(const QString &login, const QString &password)
{
    const QString connectionName = QStringLiteral("as-%1").arg(++m_connections);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(m_db->settings().host);
        db.setPort(m_db->settings().port);
        db.setDatabaseName(m_db->settings().database);
        db.setUserName(login);
        db.setPassword(password);
        // A refused password makes open() return false here. The query below is then never run.
        opened = db.open();
        if (opened) {
            QSqlQuery ready(db);
            opened = ready.exec(QStringLiteral("SELECT tavrelo_hazir()")) && ready.next() && ready.value(0).toInt() == 1;
        }
        db.close();
    }
    // Runs only after the block has destroyed the last QSqlDatabase copy of this connection, which
    // removeDatabase needs to drop it without the connection still being in use.
    QSqlDatabase::removeDatabase(connectionName);
    return opened;
}

// Opens each non-owner login once, under "login-<enum value>", and reuses it for every later case.
// For example, Login::Customer (value 3) becomes "login-3". A failed open ends the whole run with
// qFatal, since every rule for that login depends on it.
QSqlDatabase ServerAccessTest::connection(Login login)
{
    if (login == Login::Owner)
        return owner();
    const QString connectionName = QStringLiteral("login-%1").arg(int(login));
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(m_db->settings().host);
    db.setPort(m_db->settings().port);
    db.setDatabaseName(m_db->settings().database);
    db.setUserName(m_names.value(login));
    db.setPassword(Password);
    if (!db.open())
        qFatal("%s cannot log in: %s", qPrintable(m_names.value(login)), qPrintable(db.lastError().text()));
    return db;
}

// Adds an account through the owner: the name goes in as both KULLANICI_ADI and GORUNEN_AD, and
// the password is stored exactly as given, empty included. It reads back KIMLIK, then writes one
// KullaniciYetkileri row covering every flag in Permissions::flagNames(). Any failure is fatal,
// because the tests that follow use the returned number.
int ServerAccessTest::insertAccount(const QString &loginName, const QString &type, const QString &password,
                                    const QStringList &setFlags)
{
    QSqlQuery query(owner());
    query.prepare(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, GORUNEN_AD, SIFRE, TURU) "
                                 "VALUES (?, ?, ?, ?) RETURNING KIMLIK"));
    query.addBindValue(loginName);
    query.addBindValue(loginName);
    query.addBindValue(password);
    query.addBindValue(type);
    if (!query.exec() || !query.next())
        qFatal("account: %s", qPrintable(query.lastError().text()));
    const int id = query.value(0).toInt();
    // Each value is written quoted, the account number too. For account 7 the values start with
    // '7', followed by one quoted Yes or No per flag, in flagNames() order, chosen by whether
    // setFlags names that flag.
    QStringList columns{QStringLiteral("KullaniciNo")};
    QStringList values{QStringLiteral("'%1'").arg(id)};
    for (const QString &flag : Permissions::flagNames()) {
        columns << flag;
        values << QStringLiteral("'%1'").arg(setFlags.contains(flag) ? Permissions::Yes : Permissions::No);
    }
    m_db->exec(QStringLiteral("INSERT INTO KullaniciYetkileri (%1) VALUES (%2)")
                   .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    return id;
}

// Looks the name up in pg_roles, which spans the whole cluster, so the answer does not depend on
// which database the owner is connected to.
bool ServerAccessTest::roleExists(const QString &role)
{
    QSqlQuery query(owner());
    query.prepare(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"));
    query.addBindValue(role);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

// Uses pg_has_role with MEMBER, which is also true when the membership comes through another role.
bool ServerAccessTest::isMember(const QString &role, const QString &group)
{
    QSqlQuery query(owner());
    query.prepare(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"));
    query.addBindValue(role);
    query.addBindValue(group);
    return query.exec() && query.next() && query.value(0).toBool();
}

void ServerAccessTest::initTestCase()
{
    // Without PostgreSQL the whole class is skipped and m_db stays null.
    if (!TestDatabase::isPostgres())
        QSKIP("needs the PostgreSQL test server");
    m_db = std::make_unique<TestDatabase>();
    // Two firms, each with a project, a route and an unapproved and an approved row.
    m_db->exec(QStringLiteral("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Bizim Firma'), (2, 'Öteki Firma')"));
    // The fixed ids let the rule cases name rows directly: project, route and firm 1 belong
    // together, and so do those numbered 2.
    m_db->exec(QStringLiteral("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (1, 'P1', 1), (2, 'P2', 2)"));
    m_db->exec(QStringLiteral("INSERT INTO GUZERGAHLAR (KIMLIK, GUZERGAH, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, "
                              "FIRMA_KIMLIK) VALUES (1, 'G1', 'Sahip', 120, 100, 1, 1), (2, 'G2', 'Sahip', 220, 200, 2, 2)"));
    // Row 1 is firm 1 and unapproved ('Hayır'), row 2 firm 1 and approved, row 3 firm 2 with a
    // NULL approval, row 4 firm 2 and approved. The counts and sums in rules_data come from these
    // four rows.
    m_db->exec(QStringLiteral(
        "INSERT INTO tPuantaj (PUANTAJ_KIMLIK, FIRMA_KIMLIK, GUZERGAH_KIMLIK, DONEM_AY, DONEM_YIL, G1, FIRMA_TUTAR, "
        "ARABACI_TUTAR, ARAC_SAHIBI, ONAYLANDI_MI) VALUES "
        "(1, '1', '1', 'Ocak', '2026', 1, 120, 100, 'Sahip', 'Hayır'), (2, '1', '1', 'Şubat', '2026', 1, 120, 100, 'Sahip', 'Evet'), "
        "(3, '2', '2', 'Ocak', '2026', 1, 220, 200, 'Sahip', NULL), (4, '2', '2', 'Şubat', '2026', 1, 220, 200, 'Sahip', 'Evet')"));
    // One vehicle and one cash row, so the customers' refusals on these tables are checked against
    // tables that hold data.
    m_db->exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI_IBAN) VALUES ('34 AB 123', 'TR00')"));
    m_db->exec(QStringLiteral("INSERT INTO NAKIT_HAREKET (PLAKA, TUTAR) VALUES ('34 AB 123', 50)"));

    // The administrator's suffix has a space and non-ASCII letters, so its login must work as a
    // quoted identifier. Owner gets no entry here.
    m_names = {{Login::Staff, name(QStringLiteral("_personel"))},
               {Login::Admin, name(QStringLiteral(" Yönetici Ş"))},
               {Login::Customer, name(QStringLiteral("_firma"))},
               {Login::CustomerReadOnly, name(QStringLiteral("_firma_okur"))}};
    // The staff account's password was stored in clear by an older tool: the preparation
    // hashes it and gives the account its login with it.
    m_ids[Login::Staff] = insertAccount(m_names[Login::Staff], QStringLiteral("Kullanıcı"), Password,
                                        {QStringLiteral("KPuantajListe"), QStringLiteral("KPuantajDuzenle")});
    // Both customer accounts are stored without a password. The preparation therefore only lists
    // them as waiting and makes no login for them.
    m_ids[Login::Customer] = insertAccount(m_names[Login::Customer], QStringLiteral("Firma"), QString(),
                                           {QStringLiteral("KPuantajListe"), QStringLiteral("KPuantajDuzenle")});
    m_ids[Login::CustomerReadOnly] = insertAccount(m_names[Login::CustomerReadOnly], QStringLiteral("Firma"),
                                                   QString(), {QStringLiteral("KPuantajListe")});
    // Both customers are tied to firm 1 only. This is why they see 'Bizim Firma', route G1 and
    // timesheet rows 1 and 2.
    m_db->exec(QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%1, 1), (%2, 1)")
                   .arg(m_ids[Login::Customer])
                   .arg(m_ids[Login::CustomerReadOnly]));

    // Runs the preparation over the owner's connection and asks it to create the named
    // administrator with Password.
    const ServerPreparation::Report report =
        ServerPreparation(owner()).run({.adminName = m_names[Login::Admin], .adminPassword = Password});
    QVERIFY2(report.refusedNames.isEmpty(), qPrintable(report.refusedNames.join('\n')));
    // Exactly one rehash: the staff account's clear-text password. The customers' passwords are
    // empty.
    QCOMPARE(report.rehashedPasswords, 1);
    QVERIFY(report.loginsMade.contains(m_names[Login::Staff]));
    QVERIFY(report.loginsMade.contains(m_names[Login::Admin]));
    // Compared as an ordered list, so the report must name the customers in this order.
    QCOMPARE(report.waiting, QStringList({m_names[Login::Customer], m_names[Login::CustomerReadOnly]}));
    QVERIFY(PasswordHash::verify(
        m_db->scalar(QStringLiteral("SELECT SIFRE FROM KULLANICILAR WHERE KIMLIK = %1").arg(m_ids[Login::Staff])).toString(),
        Password));
    // The preparation created the administrator's account row. Its number is found by name, and
    // that account must hold KAyarlar.
    m_ids[Login::Admin] = m_db->scalar(QStringLiteral("SELECT KIMLIK FROM KULLANICILAR WHERE KULLANICI_ADI = '%1'")
                                           .arg(m_names[Login::Admin]))
                              .toInt();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT KAyarlar FROM KullaniciYetkileri WHERE KullaniciNo = '%1'")
                              .arg(m_ids[Login::Admin]))
                 .toString(),
             Permissions::Yes);

    // The administrator gives the customers their logins, sending only SCRAM verifiers.
    QSqlDatabase admin = connection(Login::Admin);
    // The administrator calls tavrelo_hesap_sifresi for each customer. The verifier is computed
    // from Password and the customer's name, so the server only ever receives the verifier.
    for (Login customer : {Login::Customer, Login::CustomerReadOnly}) {
        QSqlQuery set(admin);
        set.prepare(QStringLiteral("SELECT tavrelo_hesap_sifresi(?, ?)"));
        set.addBindValue(m_ids[customer]);
        set.addBindValue(QString::fromLatin1(ServerPreparation::scramVerifier(admin, Password, m_names[customer])));
        QVERIFY2(set.exec(), qPrintable(set.lastError().text()));
    }
    // The customer role joins tavrelo_firma but not tavrelo_kullanici, while the staff role joins
    // tavrelo_kullanici.
    QVERIFY(isMember(m_names[Login::Customer], QStringLiteral("tavrelo_firma")));
    QVERIFY(!isMember(m_names[Login::Customer], QStringLiteral("tavrelo_kullanici")));
    QVERIFY(isMember(m_names[Login::Staff], QStringLiteral("tavrelo_kullanici")));
}

void ServerAccessTest::cleanupTestCase()
{
    if (!m_db)
        return;
    // Captured before m_db is reset, because the settings are read through it.
    const QString prefix = m_db->settings().database;
    for (const QString &connectionName : QSqlDatabase::connectionNames()) {
        // Only the connections this test opened under these prefixes are still registered. "gate"
        // and "unprepared" are removed by their own tests.
        if (connectionName.startsWith(QLatin1String("login-")) || connectionName.startsWith(QLatin1String("as-"))) {
            // Passing false fetches the handle without opening a closed connection again just to
            // close it.
            QSqlDatabase::database(connectionName, false).close();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }
    // Logins belong to the whole cluster: the database goes first, then this test's logins.
    m_db.reset();
    // A separate superuser connection to the "postgres" database, taken from the environment with
    // "postgres" as the default user. Dropping roles needs a connection that is not tied to the
    // dropped test database.
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("role-cleanup"));
    admin.setHostName(qEnvironmentVariable("TAVRELO_TEST_PG_HOST"));
    admin.setPort(qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT"));
    admin.setUserName(qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres")));
    admin.setDatabaseName(QStringLiteral("postgres"));
    QVERIFY(admin.open());
    QSqlQuery roles(admin);
    // Every role whose name starts with the test database's name, including the ones the later
    // slots created. All names are collected before any DROP is issued.
    QVERIFY(roles.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE starts_with(rolname, '%1')").arg(prefix)));
    QStringList names;
    while (roles.next())
        names << roles.value(0).toString();
    for (const QString &role : std::as_const(names)) {
        QSqlQuery drop(admin);
        // Quoted so that names with spaces or capitals, such as the administrator's, are dropped
        // exactly as created.
        QVERIFY2(drop.exec(QStringLiteral("DROP ROLE \"%1\"").arg(role)), qPrintable(drop.lastError().text()));
    }
}

void ServerAccessTest::rules_data()
{
    QTest::addColumn<Login>("login");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("expected");

    // %F, %P, %A: the customer's, the staff member's, the administrator's account number.
    const auto add = [](const char *tag, Login login, const char *sql, Outcome outcome, const char *expected = "") {
        QTest::newRow(tag) << login << QString::fromUtf8(sql) << outcome << QString::fromUtf8(expected);
    };
    const Login F = Login::Customer;
    const Login P = Login::Staff;
    const Login A = Login::Admin;

    // A customer reads its own firm's rows only, and none of the owner's side.
    add("firma: own timesheet rows", F, "SELECT count(*) FROM tPuantaj", Outcome::Value, "2");
    add("firma: another firm's rows", F, "SELECT count(*) FROM tPuantaj WHERE FIRMA_KIMLIK = '2'", Outcome::Value, "0");
    add("firma: firms", F, "SELECT string_agg(FIRMA_ADI, ',') FROM FIRMALAR", Outcome::Value, "Bizim Firma");
    add("firma: projects", F, "SELECT count(*) FROM PROJELER WHERE FIRMA_KODU = 2", Outcome::Value, "0");
    add("firma: routes", F, "SELECT string_agg(GUZERGAH, ',') FROM GUZERGAHLAR", Outcome::Value, "G1");
    // Column-level refusals: the owner-side prices and the vehicle owner stay closed even though
    // other columns of the same table are readable.
    add("firma: route owner price", F, "SELECT ARABACI FROM GUZERGAHLAR", Outcome::Refused);
    add("firma: route's vehicle owner", F, "SELECT ARAC_SAHIBI FROM GUZERGAHLAR", Outcome::Refused);
    add("firma: row owner price", F, "SELECT ARABACI_TUTAR FROM tPuantaj", Outcome::Refused);
    // The star takes in columns the customer is refused on their own, such as ARABACI_TUTAR, so
    // the whole statement is refused rather than cut down.
    add("firma: select star", F, "SELECT * FROM tPuantaj", Outcome::Refused);
    // 240 is 120 + 120, the FIRMA_TUTAR of rows 1 and 2.
    add("firma: firm price", F, "SELECT sum(FIRMA_TUTAR) FROM tPuantaj", Outcome::Value, "240");
    add("firma: password hashes", F, "SELECT SIFRE FROM KULLANICILAR", Outcome::Refused);
    // Only its own account row is visible, and only its own flags row in the next case.
    add("firma: other accounts", F, "SELECT count(*) FROM KULLANICILAR", Outcome::Value, "1");
    add("firma: other flags", F, "SELECT count(*) FROM KullaniciYetkileri", Outcome::Value, "1");
    add("firma: vehicles", F, "SELECT count(*) FROM ARACLAR", Outcome::Refused);
    add("firma: vouchers", F, "SELECT count(*) FROM NAKIT_HAREKET", Outcome::Refused);
    add("firma: invoices", F, "SELECT count(*) FROM E_FATURALAR", Outcome::Refused);
    add("firma: own flags", F, "UPDATE KullaniciYetkileri SET KAyarlar = 'Evet' WHERE KullaniciNo = '%F'", Outcome::Refused);
    add("firma: own firms", F, "INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%F, 2)", Outcome::Refused);
    add("firma: own type", F, "UPDATE KULLANICILAR SET TURU = 'Kullanıcı' WHERE KIMLIK = %F", Outcome::Refused);
    // Row 1 is firm 1's unapproved row. The doubled quote puts an apostrophe in ACIKLAMA alongside
    // the day change.
    add("firma: day cell", F, "UPDATE tPuantaj SET G1 = 2, ACIKLAMA = 'x''y' WHERE PUANTAJ_KIMLIK = 1", Outcome::Affected, "1");
    // Row 3 belongs to firm 2. The statement runs but sees no row, so it reports 0 affected
    // instead of being refused.
    add("firma: another firm's day cell", F, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 3", Outcome::Affected, "0");
    // Row 2 is visible but approved, so the change is refused with 42501 instead of being filtered
    // away like row 3.
    add("firma: approved day cell", F, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 2", Outcome::Refused);
    add("firma: price", F, "UPDATE tPuantaj SET FIRMA_TUTAR = 1 WHERE PUANTAJ_KIMLIK = 1", Outcome::Refused);
    add("firma: approval", F, "UPDATE tPuantaj SET ONAYLANDI_MI = 'Evet' WHERE PUANTAJ_KIMLIK = 1", Outcome::Refused);
    add("firma: delete", F, "DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK = 1", Outcome::Refused);
    add("firma: insert", F, "INSERT INTO tPuantaj (FIRMA_KIMLIK) VALUES ('1')", Outcome::Refused);
    // The only insert a customer gets: a login record carrying its own session_user.
    add("firma: login record", F, "INSERT INTO GIRIS_LOGLAR (KULLANICI_ADI) VALUES (session_user)", Outcome::Affected, "1");
    add("firma: schema", F, "CREATE TABLE BASKA (A INTEGER)", Outcome::Refused);
    add("firma without edit flag: day cell", Login::CustomerReadOnly,
        "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 1", Outcome::Refused);

    // Staff without "Ayarlar Girebilir", "Pauntaj Siler" or the approval flags.
    add("staff: every row and price", P, "SELECT count(ARABACI_TUTAR) FROM tPuantaj", Outcome::Value, "4");
    add("staff: password hashes", P, "SELECT SIFRE FROM KULLANICILAR", Outcome::Refused);
    // 4 accounts: staff, both customers, and the administrator the preparation created.
    add("staff: accounts", P, "SELECT count(*) FROM KULLANICILAR", Outcome::Value, "4");
    add("staff: own flags", P, "UPDATE KullaniciYetkileri SET KAyarlar = 'Evet' WHERE KullaniciNo = '%P'", Outcome::Refused);
    add("staff: another's type", P, "UPDATE KULLANICILAR SET TURU = 'Kullanıcı' WHERE KIMLIK = %F", Outcome::Refused);
    add("staff: firm assignment", P, "INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%F, 2)", Outcome::Refused);
    add("staff: firm unassignment", P, "DELETE FROM KullaniciFirmalar WHERE KullaniciNo = %F", Outcome::Refused);
    add("staff: new account", P, "INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU) VALUES ('x', 'Kullanıcı')", Outcome::Refused);
    // %V is replaced with a well-formed verifier, so the refusal can only come from the missing
    // right and not from the value.
    add("staff: set a password", P, "SELECT tavrelo_hesap_sifresi(%F, '%V')", Outcome::Refused);
    // Rows 1 ('Hayır') and 3 (NULL) both count as unapproved, giving 2 affected.
    add("staff: day cell", P, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK IN (1, 3)", Outcome::Affected, "2");
    add("staff: approved day cell", P, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 2", Outcome::Refused);
    add("staff: approve", P, "UPDATE tPuantaj SET ONAYLANDI_MI = 'Evet', ONAYLAYAN = 'P' WHERE PUANTAJ_KIMLIK = 1",
        Outcome::Refused);
    add("staff: pay", P, "UPDATE tPuantaj SET ODENDI_MI = 'Evet' WHERE PUANTAJ_KIMLIK = 2", Outcome::Refused);
    add("staff: delete", P, "DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK = 1", Outcome::Refused);
    add("staff: schema", P, "CREATE TABLE BASKA (A INTEGER)", Outcome::Refused);

    // An administrator holding every flag.
    add("admin: approve run", A,
        "UPDATE tPuantaj SET ONAYLANDI_MI = 'Evet', ONAYLAYAN = 'A', ONAY_TARIHI = LOCALTIMESTAMP(0) WHERE PUANTAJ_KIMLIK IN (1, 2)",
        Outcome::Affected, "2");
    add("admin: payment run", A,
        "UPDATE tPuantaj SET ODENDI_MI = 'Evet', ODEME_YAPAN = 'A', ODEME_TARIHI = LOCALTIMESTAMP(0) WHERE PUANTAJ_KIMLIK = 2",
        Outcome::Affected, "1");
    // Even with every flag, an approved day cell stays closed. The next case shows that adding a
    // payment mark to the same statement does not open it.
    add("admin: approved day cell", A, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 2", Outcome::Refused);
    add("admin: approved cell with a mark", A, "UPDATE tPuantaj SET G1 = 2, ODENDI_MI = 'Evet' WHERE PUANTAJ_KIMLIK = 2",
        Outcome::Refused);
    // The administrator may delete an approved row, which staff without the delete flag cannot do.
    add("admin: delete approved", A, "DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK = 2", Outcome::Affected, "1");
    add("admin: flags", A, "UPDATE KullaniciYetkileri SET KPuantajSil = 'Evet' WHERE KullaniciNo = '%P'", Outcome::Affected, "1");
    add("admin: firm assignment", A, "INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%F, 2)", Outcome::Affected, "1");
    add("admin: password hashes", A, "SELECT SIFRE FROM KULLANICILAR", Outcome::Refused);
    // 22023 rather than 42501: the administrator holds the right, but the value is not an
    // acceptable verifier.
    add("admin: clear-text password", A, "SELECT tavrelo_hesap_sifresi(%F, 'Gizli1234')", Outcome::Invalid);
    add("admin: malformed verifier", A, "SELECT tavrelo_hesap_sifresi(%F, 'SCRAM-SHA-256$Gizli1234')", Outcome::Invalid);
    add("admin: schema", A, "CREATE TABLE BASKA (A INTEGER)", Outcome::Refused);

    // The owner (the shared login of an unprepared workstation) is held by none of it.
    add("owner: approved day cell", Login::Owner, "UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = 2", Outcome::Affected, "1");
    add("owner: flags", Login::Owner, "UPDATE KullaniciYetkileri SET KAyarlar = 'Evet' WHERE KullaniciNo = '%P'",
        Outcome::Affected, "1");
    add("owner: delete", Login::Owner, "DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK = 1", Outcome::Affected, "1");
}

void ServerAccessTest::rules()
{
    QFETCH(Login, login);
    QFETCH(QString, sql);
    QFETCH(Outcome, outcome);
    QFETCH(QString, expected);
    // For example, with the customer's account at 3, "KIMLIK = %F" becomes "KIMLIK = 3". %V
    // becomes a fresh verifier for user "x" with password "x", computed over the owner connection.
    sql.replace(QStringLiteral("%F"), QString::number(m_ids[Login::Customer]))
        .replace(QStringLiteral("%P"), QString::number(m_ids[Login::Staff]))
        .replace(QStringLiteral("%V"),
                 QString::fromLatin1(ServerPreparation::scramVerifier(owner(), QStringLiteral("x"), QStringLiteral("x"))));

    QSqlDatabase db = connection(login);
    QVERIFY(db.transaction()); // every case starts from the same rows
    QSqlQuery query(db);
    const bool ran = query.exec(sql);
    const QSqlError error = query.lastError();
    // Only a SELECT that succeeded yields a row. After an UPDATE or a failure this stays empty.
    const QString firstValue = ran && query.next() ? query.value(0).toString() : QString();
    // Read before finish(), which releases the result.
    const int affected = query.numRowsAffected();
    query.finish();
    // The rollback also succeeds after a failed statement has aborted the transaction. Each case
    // therefore leaves the seeded rows as they were for the next one.
    QVERIFY(db.rollback());

    switch (outcome) {
    case Outcome::Refused:
    case Outcome::Invalid:
        QVERIFY2(!ran, "the server let it through");
        // Refusals are told apart only by SQLSTATE. The error text is never compared.
        QCOMPARE(error.nativeErrorCode(), outcome == Outcome::Refused ? QStringLiteral("42501") : QStringLiteral("22023"));
        break;
    case Outcome::Value:
        QVERIFY2(ran, qPrintable(error.text()));
        QCOMPARE(firstValue, expected);
        break;
    case Outcome::Affected:
        QVERIFY2(ran, qPrintable(error.text()));
        QCOMPARE(affected, expected.toInt());
        break;
    }
}

// A second run of the preparation must change nothing. Policies, non-internal triggers and tavrelo
// functions are counted into one "a/b/c" string before and after, and the existing logins must
// still work.
void ServerAccessTest::preparationRunsAgainAndLeavesLoginsWorking()
{
    const auto objects = [this] {
        return m_db->scalar(QStringLiteral("SELECT (SELECT count(*) FROM pg_policies) || '/' || "
                                           "(SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal) || '/' || "
                                           "(SELECT count(*) FROM pg_proc WHERE proname LIKE 'tavrelo%')"))
            .toString();
    };
    const QString before = objects();
    // No administrator is named this time, so none is asked for.
    const ServerPreparation::Report again = ServerPreparation(owner()).run({});
    QVERIFY(again.refusedNames.isEmpty());
    QCOMPARE(again.rehashedPasswords, 0);
    QVERIFY(again.loginsMade.isEmpty());
    QVERIFY(again.waiting.isEmpty());
    QCOMPARE(objects(), before);
    for (Login login : {Login::Staff, Login::Admin, Login::Customer})
        QVERIFY2(canLogIn(m_names[login]), qPrintable(m_names[login]));
    // The customer's login refuses a wrong password, so the checks above are about the password
    // and not only about the role existing.
    QVERIFY(!canLogIn(m_names[Login::Customer], QStringLiteral("yanlış şifre")));
}

// Follows one account made by the administrator. It has no role until a password is set. A rename
// moves the login with its password, a change of TURU swaps its group, and deleting the account
// drops its role.
void ServerAccessTest::accountChangesFollowTheLogin()
{
    QSqlDatabase admin = connection(Login::Admin);
    const QString first = name(QStringLiteral("_yeni"));
    const QString renamed = name(QStringLiteral(" Yeni Ğ"));

    QSqlQuery add(admin);
    add.prepare(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, GORUNEN_AD, TURU) VALUES (?, ?, 'Kullanıcı') "
                               "RETURNING KIMLIK"));
    add.addBindValue(first);
    add.addBindValue(first);
    QVERIFY2(add.exec() && add.next(), qPrintable(add.lastError().text()));
    const int id = add.value(0).toInt();
    // Inserting the row alone makes no login.
    QVERIFY(!roleExists(first));

    QSqlQuery set(admin);
    set.prepare(QStringLiteral("SELECT tavrelo_hesap_sifresi(?, ?)"));
    set.addBindValue(id);
    set.addBindValue(QString::fromLatin1(ServerPreparation::scramVerifier(admin, Password, first)));
    QVERIFY2(set.exec(), qPrintable(set.lastError().text()));
    QVERIFY(canLogIn(first));
    QVERIFY(isMember(first, QStringLiteral("tavrelo_kullanici")));

    QSqlQuery change(admin);
    QVERIFY2(change.exec(QStringLiteral("UPDATE KULLANICILAR SET KULLANICI_ADI = '%1' WHERE KIMLIK = %2").arg(renamed).arg(id)),
             qPrintable(change.lastError().text()));
    // The old login is gone after the rename, and the new name logs in with the old password.
    QVERIFY(!roleExists(first));
    QVERIFY(canLogIn(renamed)); // the password stays with the renamed login

    QVERIFY2(change.exec(QStringLiteral("UPDATE KULLANICILAR SET TURU = 'Firma' WHERE KIMLIK = %1").arg(id)),
             qPrintable(change.lastError().text()));
    QVERIFY(isMember(renamed, QStringLiteral("tavrelo_firma")));
    QVERIFY(!isMember(renamed, QStringLiteral("tavrelo_kullanici")));

    QVERIFY2(change.exec(QStringLiteral("DELETE FROM KULLANICILAR WHERE KIMLIK = %1").arg(id)),
             qPrintable(change.lastError().text()));
    QVERIFY(!roleExists(renamed));

    // An account named like a role of the server that is not its own never touches that role.
    QSqlQuery foreign(admin);
    QVERIFY(foreign.exec(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU) VALUES ('postgres', 'Kullanıcı') "
                                        "RETURNING KIMLIK")) && foreign.next());
    const int foreignId = foreign.value(0).toInt();
    set.bindValue(0, foreignId);
    set.bindValue(1, QString::fromLatin1(ServerPreparation::scramVerifier(admin, Password, QStringLiteral("postgres"))));
    // 42710 (the object already exists): the account's name matches the cluster's existing
    // "postgres" role, so the call fails instead of taking over that role.
    QVERIFY(!set.exec());
    QCOMPARE(set.lastError().nativeErrorCode(), QStringLiteral("42710"));
    QVERIFY(change.exec(QStringLiteral("DELETE FROM KULLANICILAR WHERE KIMLIK = %1").arg(foreignId)));
    // Deleting that account leaves the "postgres" role in place.
    QVERIFY(roleExists(QStringLiteral("postgres")));
}

void ServerAccessTest::gateLoginOnlyAsksAboutWaitingAccounts()
{
    // An account with no password, which makes it a waiting account for the gate to report.
    const int waiting = insertAccount(name(QStringLiteral("_bekleyen")), QStringLiteral("Kullanıcı"), QString(), {});
    {
        QSqlDatabase gate = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gate"));
        gate.setHostName(m_db->settings().host);
        gate.setPort(m_db->settings().port);
        gate.setDatabaseName(m_db->settings().database);
        // The preparation's gate login, connecting with its default password.
        gate.setUserName(ServerPreparation::GateLogin);
        gate.setPassword(ServerPreparation::DefaultGatePassword);
        QVERIFY2(gate.open(), qPrintable(gate.lastError().text()));
        {
            QSqlQuery ask(gate);
            ask.prepare(QStringLiteral("SELECT tavrelo_giris_bekliyor(?)"));
            // Only the waiting account answers true. A customer that already has its login answers
            // false, and so does a name with no account.
            for (const auto &[account, answer] : {std::pair{name(QStringLiteral("_bekleyen")), true},
                                                  std::pair{m_names[Login::Customer], false},
                                                  std::pair{name(QStringLiteral("_hiç_yok")), false}}) {
                ask.bindValue(0, account);
                QVERIFY2(ask.exec() && ask.next(), qPrintable(ask.lastError().text()));
                QCOMPARE(ask.value(0).toBool(), answer);
            }
            QSqlQuery read(gate);
            // The gate can ask its one question but cannot read the accounts table.
            QVERIFY(!read.exec(QStringLiteral("SELECT count(*) FROM KULLANICILAR")));
            QCOMPARE(read.lastError().nativeErrorCode(), QStringLiteral("42501"));
        }
        gate.close();
    }
    // Removed after the block, once no handle to "gate" remains.
    QSqlDatabase::removeDatabase(QStringLiteral("gate"));
    // Removes the flags row and then the account, so the waiting account does not outlast this
    // test.
    m_db->exec(QStringLiteral("DELETE FROM KullaniciYetkileri WHERE KullaniciNo = '%1'").arg(waiting));
    m_db->exec(QStringLiteral("DELETE FROM KULLANICILAR WHERE KIMLIK = %1").arg(waiting));
}

void ServerAccessTest::preparationStopsOnNamesNoLoginCanTake()
{
    // A database of its own, never prepared, whose accounts hold names no login can take.
    ConnectionSettings settings = m_db->settings();
    // The "_b" suffix keeps the administrator name made below under the prefix that
    // cleanupTestCase drops. The database itself is dropped at the end of this test.
    settings.database += QStringLiteral("_b");
    m_db->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(settings.database));
    {
        Connection other(QStringLiteral("unprepared"));
        other.setSettings(settings);
        other.open();
        other.applySchema();
        QSqlQuery accounts(other.database());
        // 64 characters, one more than PostgreSQL's 63-byte limit for identifiers.
        const QString tooLong = QString(64, QLatin1Char('a'));
        // Five accounts: 'ayşe' twice under two types, one name that is too long, a name starting
        // with the reserved pg_ prefix, and the cluster superuser's name.
        QVERIFY(accounts.exec(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU) VALUES ('ayşe', 'Kullanıcı'), "
                                             "('ayşe', 'Firma'), ('%1', 'Kullanıcı'), ('pg_ali', 'Kullanıcı'), "
                                             "('postgres', 'Kullanıcı')")
                                  .arg(tooLong)));
        const QString admin = name(QStringLiteral("_y2"));
        ServerPreparation preparation(other.database());
        const ServerPreparation::Report report = preparation.run({.adminName = admin, .adminPassword = Password});
        // Four entries for five accounts, because both 'ayşe' rows fall under one entry.
        QCOMPARE(report.refusedNames.size(), 4);
        QVERIFY(report.refusedNames[0].contains(QStringLiteral("\"ayşe\"")));
        QVERIFY(report.refusedNames[1].contains(tooLong));
        QVERIFY(report.refusedNames[2].contains(QStringLiteral("pg_ali")));
        QVERIFY(report.refusedNames[3].contains(QStringLiteral("\"postgres\""))); // the cluster's superuser
        // Nothing was made: no rules, no administrator, no login.
        QVERIFY(accounts.exec(QStringLiteral("SELECT (SELECT count(*) FROM pg_proc WHERE proname = 'tavrelo_hazir') || '/' "
                                             "|| (SELECT count(*) FROM KULLANICILAR)")) && accounts.next());
        // "0/5": tavrelo_hazir was not created, and all five accounts are still there.
        QCOMPARE(accounts.value(0).toString(), QStringLiteral("0/5"));
        QVERIFY(!roleExists(admin));

        // Renamed, the same accounts go through.
        QVERIFY(accounts.exec(QStringLiteral("UPDATE KULLANICILAR SET KULLANICI_ADI = KIMLIK || '_' || left(KULLANICI_ADI, 3)")));
        const ServerPreparation::Report renamed = preparation.run({.adminName = admin, .adminPassword = Password});
        QVERIFY2(renamed.refusedNames.isEmpty(), qPrintable(renamed.refusedNames.join('\n')));
        // All five are waiting, since none of them has a password.
        QCOMPARE(renamed.waiting.size(), 5);
        QVERIFY(roleExists(admin));
        // The query and connection are released first, so that nothing of this test is still open
        // on the database when DROP DATABASE runs.
        accounts.finish();
        other.close();
    }
    m_db->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(settings.database));
}

QTEST_GUILESS_MAIN(ServerAccessTest)
#include "tst_serveraccess.moc"
