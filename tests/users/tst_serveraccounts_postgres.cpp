/*
 * Exercises the accounts screen against a live PostgreSQL test server, where each KULLANICILAR
 * account row is paired with a server login. AccountsFixture drives the screen by filling the
 * type, name, password and display-name boxes and pressing the add button. It then checks the
 * result from outside the screen: by logging in with fresh connection settings, by querying
 * pg_roles and pg_has_role, and by reading the table directly. initTestCase runs first; it skips
 * the whole class when no server port is given and selects the postgres backend before any fixture
 * is built.
 */
#include "ConnectionSettingsStore.h"
#include "DataGrid.h"
#include "ScreenFixture.h"
#include "ServerAccounts.h"
#include "ServerLogin.h"
#include "TDM.h"
#include "TKullaniciGiris.h"
#include "TKullaniciHesaplari.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// The accounts screen on a database prepared for account logins, DM working as the staff
// administrator's own login.
class AccountsFixture : public ScreenFixture
{
public:
    AccountsFixture() : ScreenFixture(QStringLiteral("cxGridDBTableView1"), QStringLiteral("KULLANICILAR")) {}
    TKullaniciHesaplari *open() { return showScreen<TKullaniciHesaplari>(); }
    // A login name no other test database uses (logins belong to the whole server).
    QString loginName(const QString &name) { return db().settings().database + QLatin1Char('_') + name; }
    // Fills the form and presses SpeedButton1, which the tests use as the add button; callers then
    // read dialogs() to see whether the add was accepted. The type combo is chosen by its visible
    // text, so a type not in the list gives findText's -1. The display name always carries an
    // apostrophe, so every add also passes a quote through the insert.
    void add(const QString &type, const QString &name, const QString &password)
    {
        auto *kind = find<QComboBox>(QStringLiteral("ComTuru"));
        kind->setCurrentIndex(kind->findText(type));
        retype(find<QLineEdit>(QStringLiteral("EditKullaniciAdi")), name);
        retype(find<QLineEdit>(QStringLiteral("EditKullaniciSifre")), password);
        retype(find<QLineEdit>(QStringLiteral("EditGorunenAd")), QStringLiteral("Görünen 'Ad'"));
        click(QStringLiteral("SpeedButton1"));
    }
    // Copies the fixture's own settings and swaps only user and password, so the attempt goes to
    // the same host, port and database. Only the outcome is kept, which lets a test tell Accepted
    // from Refused.
    ServerLogin::Outcome loginWith(const QString &name, const QString &password)
    {
        ConnectionSettings settings = db().settings();
        settings.user = name;
        settings.password = password;
        return ServerLogin::attempt(settings).outcome;
    }
    // Asks the server catalogue directly, bypassing the screen. The name is bound rather than
    // spliced, so names with quotes reach the query unchanged; a failed query reads as no login.
    bool loginExists(const QString &name)
    {
        QSqlQuery query(db().checkConnection());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"));
        query.addBindValue(name);
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    }
    // pg_has_role with MEMBER also counts membership through a chain of granted roles, not only
    // direct grants; a failed query reads as not a member.
    bool memberOf(const QString &name, const QString &group)
    {
        QSqlQuery query(db().checkConnection());
        query.prepare(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"));
        query.addBindValue(name);
        query.addBindValue(group);
        return query.exec() && query.next() && query.value(0).toBool();
    }
};

} // namespace

class ServerAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addedAccountGetsItsLoginAndNoStoredPassword();
    void refusedNamesWriteNothing_data();
    void refusedNamesWriteNothing();
    void passwordCellSetsTheLoginsPassword();
    void deletingAnAccountDropsItsLogin();
    void accountWithoutLoginIsToldSoAtLogin();
};

// Without TAVRELO_TEST_PG_PORT every test in the class is skipped rather than failed.
void ServerAccountsTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TAVRELO_TEST_PG_PORT"))
        QSKIP("needs the test PostgreSQL server (scripts/test.sh starts it)");
    qputenv("TAVRELO_TEST_BACKEND", "postgres");
    // Test mode sends anything written to QStandardPaths locations into Qt's test directories
    // rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

// The name mixes Turkish letters, an apostrophe and double quotes, and the password holds a quote,
// a semicolon and comment dashes; both must reach the server login literally. SIFRE must stay NULL
// because the password lives only in the login. The near-miss password, one dash shorter, must be
// refused, which proves the exact string was set. A Firma account joins tavrelo_firma and not
// tavrelo_kullanici.
void ServerAccountsTest::addedAccountGetsItsLoginAndNoStoredPassword()
{
    AccountsFixture fx;
    QVERIFY(ServerAccounts::inUse(DM->DB));
    fx.open();
    const QString name = fx.loginName("Işıl O'Neil \"x\"");
    fx.add("Firma", name, "ıİş'Ş-1;--");
    // On failure every shown text is printed, so the cause of the refusal is visible.
    QVERIFY2(fx.dialogs().shown().isEmpty(), qPrintable((fx.dialogs().messages() + fx.dialogs().errors()).join('\n')));
    // Quotes in the name are doubled by hand because stored() takes a finished SQL string.
    QCOMPARE(fx.stored(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR WHERE KULLANICI_ADI = '%1'")
                           .arg(QString(name).replace('\'', "''"))).toInt(), 1);
    QVERIFY(fx.stored(QStringLiteral("SELECT SIFRE FROM KULLANICILAR WHERE KULLANICI_ADI = '%1'")
                          .arg(QString(name).replace('\'', "''"))).isNull());
    QVERIFY(ScreenFixture::listed(fx.grid(), "KULLANICI_ADI").contains(name));
    QCOMPARE(fx.loginWith(name, "ıİş'Ş-1;--"), ServerLogin::Outcome::Accepted);
    QCOMPARE(fx.loginWith(name, "ıİş'Ş-1;-"), ServerLogin::Outcome::Refused);
    QVERIFY(fx.memberOf(name, "tavrelo_firma"));
    QVERIFY(!fx.memberOf(name, "tavrelo_kullanici"));
    // A successful add empties all three text boxes, ready for the next account.
    for (const char *box : {"EditKullaniciAdi", "EditKullaniciSifre", "EditGorunenAd"})
        QVERIFY2(fx.find<QLineEdit>(box)->text().isEmpty(), box);
}

void ServerAccountsTest::refusedNamesWriteNothing_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("message");
    // The database name and "_" take 25 bytes; "ş" takes two.
    QTest::newRow("taken") << "ali" << ServerAccounts::NameTakenMessage;
    // 25 + 19 × 2 + 1 = 64 bytes, one more than PostgreSQL's 63-byte limit for identifiers.
    QTest::newRow("64 bytes") << QString(19, QChar(u'ş')) + "a" << ServerAccounts::NameTooLongMessage;
    // 25 + 19 × 2 = 63 bytes, exactly at the limit, so it must be accepted; the empty message
    // marks a row that expects success.
    QTest::newRow("63 bytes") << QString(19, QChar(u'ş')) << QString();
}

// Every row first adds the ali account and then tries the row's own name. An accepted name must
// create a working login. A refused name must show exactly the row's message, leave ali as the
// only account written, and keep ali's login working.
void ServerAccountsTest::refusedNamesWriteNothing()
{
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    AccountsFixture fx;
    fx.open();
    fx.add("Kullanıcı", fx.loginName("ali"), "Gizli-12");
    QVERIFY(fx.dialogs().shown().isEmpty());
    const QString name = fx.loginName(suffix);
    fx.add("Kullanıcı", name, "Gizli-34");
    if (message.isEmpty()) {
        QVERIFY(fx.dialogs().shown().isEmpty());
        QVERIFY(fx.loginExists(name));
        QCOMPARE(fx.loginWith(name, "Gizli-34"), ServerLogin::Outcome::Accepted);
        return;
    }
    QCOMPARE(fx.dialogs().messages(), QStringList{message});
    QCOMPARE(fx.stored("SELECT COUNT(*) FROM KULLANICILAR WHERE KULLANICI_ADI LIKE '%_ali'").toInt(), 1);
    // The administrator's own row is excluded, so a count of 1 means nothing but ali was written.
    QCOMPARE(fx.stored("SELECT COUNT(*) FROM KULLANICILAR WHERE KULLANICI_ADI <> '" + fx.db().adminLogin() + "'").toInt(),
             1);
    QCOMPARE(fx.loginWith(fx.loginName("ali"), "Gizli-12"), ServerLogin::Outcome::Accepted);
    // For the taken case the login does exist, because it is ali's, so the absence check runs only
    // for the other names.
    if (suffix != "ali")
        QVERIFY(!fx.loginExists(name));
    // What was typed stays for correcting.
    QCOMPARE(fx.find<QLineEdit>("EditKullaniciAdi")->text(), name);
}

// Edits the SIFRE cell in the grid. F2 opens the in-place editor, each character is sent as a text
// event, Return commits the cell and postPendingEdit posts the row. The new password must take
// over the login, the old one must stop working, and the column must stay NULL.
void ServerAccountsTest::passwordCellSetsTheLoginsPassword()
{
    AccountsFixture fx;
    fx.open();
    const QString name = fx.loginName("veli");
    fx.add("Kullanıcı", name, "eski-sifre");
    DataGrid *grid = fx.grid();
    const int row = ScreenFixture::listed(grid, "KULLANICI_ADI").indexOf(name);
    QVERIFY(row >= 0);
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(row, "SIFRE"));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && grid->isAncestorOf(editor));
    for (const QChar c : QStringLiteral("yeni'Şifre"))
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(grid->postPendingEdit());
    QVERIFY2(fx.dialogs().shown().isEmpty(), qPrintable(fx.dialogs().errors().join('\n')));
    QCOMPARE(fx.loginWith(name, "yeni'Şifre"), ServerLogin::Outcome::Accepted);
    QCOMPARE(fx.loginWith(name, "eski-sifre"), ServerLogin::Outcome::Refused);
    QVERIFY(fx.stored(QStringLiteral("SELECT SIFRE FROM KULLANICILAR WHERE KULLANICI_ADI = '%1'").arg(name)).isNull());
}

void ServerAccountsTest::deletingAnAccountDropsItsLogin()
{
    AccountsFixture fx;
    fx.open();
    const QString name = fx.loginName("silinecek");
    fx.add("Firma", name, "Gizli-56");
    QVERIFY(fx.loginExists(name));
    DataGrid *grid = fx.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(ScreenFixture::listed(grid, "KULLANICI_ADI").indexOf(name), "KULLANICI_ADI"));
    // The yes answer is queued before the delete button is pressed, so the confirmation it raises
    // is answered yes.
    fx.dialogs().answer(true);
    fx.click("SpeedButton2");
    QVERIFY2(fx.dialogs().errors().isEmpty(), qPrintable(fx.dialogs().errors().join('\n')));
    QVERIFY(!ScreenFixture::listed(grid, "KULLANICI_ADI").contains(name));
    QCOMPARE(fx.stored(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR WHERE KULLANICI_ADI = '%1'").arg(name)).toInt(), 0);
    QVERIFY(!fx.loginExists(name));
}

// Inserts a KULLANICILAR row directly, so the account exists without any server login. It then
// stores settings pointing at the test server with accountLogins on, and only after that builds
// and shows the login window.
void ServerAccountsTest::accountWithoutLoginIsToldSoAtLogin()
{
    AccountsFixture fx;
    const QString waiting = fx.loginName("bekleyen");
    fx.exec(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU) VALUES ('%1', 'Kullanıcı')").arg(waiting));
    const ConnectionSettings server = fx.db().settings();
    StoredServerSettings stored;
    stored.kind = DatabaseKind::PostgreSql;
    // The server is stored as host:port text; for example, localhost and 5433 give localhost:5433.
    stored.server = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    stored.database = server.database;
    stored.accountLogins = true;
    ConnectionSettingsStore::write(stored);

    TKullaniciGiris window;
    ScreenFixture::show(&window);
    QCoreApplication::processEvents();
    // Every attempt uses the same throwaway password, so only the name decides which message
    // appears.
    auto loginAs = [&](const QString &name) {
        ScreenFixture::retype(ScreenFixture::box(&window, "editKULLANICI_ADI"), name);
        ScreenFixture::retype(ScreenFixture::box(&window, "edtSIFRE"), "ne-olursa");
        QTest::mouseClick(window.findChild<QPushButton *>("SPED_BTN_1"), Qt::LeftButton);
    };
    loginAs(waiting);
    QCOMPARE(fx.dialogs().messages(), QStringList{TKullaniciGiris::LoginWaitingMessage});
    // A name of no account, and the administrator's with a wrong password, are wrong credentials.
    loginAs(fx.loginName("hic-yok"));
    loginAs(fx.db().adminLogin());
    // Messages accumulate across the three attempts, so the list also checks their order.
    QCOMPARE(fx.dialogs().messages(), (QStringList{TKullaniciGiris::LoginWaitingMessage,
                                                   TKullaniciGiris::WrongCredentialsMessage,
                                                   TKullaniciGiris::WrongCredentialsMessage}));
}

QTEST_MAIN(ServerAccountsTest)
#include "tst_serveraccounts_postgres.moc"
