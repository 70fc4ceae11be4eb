/*
 * Drives the login window end to end through AppFixture. AppFixture seeds users and permission
 * rows in a test database, starts the application shell, types into and clicks the login controls,
 * and collects the dialogs it raises in app.dialogs. DM, the shared data module, holds the current
 * user across tests, so cleanup clears it after each one. Table-driven cases cover name and
 * password matching. Further tests cover the password box limit, permission flags and the
 * permission gate, the rewriting of clear-text passwords as hashes, the count of hash
 * verifications, per-name throttling, login records, connection-setting failures and closing the
 * window.
 */
#include "AppFixture.h"

#include "ActionRunner.h"
#include "AppStyle.h"
#include "LoginThrottle.h"
#include "PasswordHash.h"
#include "PermissionGate.h"
#include "Permissions.h"
#include "TDM.h"
#include "UserSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// Each private slot runs as one QtTest case in declaration order; a slot with a _data twin runs
// once per row that the twin adds.
class LoginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void loginTable_data();
    void loginTable();
    void passwordBoxTakesTwelveCharacters();
    void enterDoesNotLogIn();
    void flagsComeFromTheUsersRowByName();
    void onlyExactEvetOpensTheGate();
    void userWithoutPermissionRowIsRefusedEverywhere();
    void clearTextPasswordIsReplacedByItsHash();
    void everyCheckCostsOneHashVerification_data();
    void everyCheckCostsOneHashVerification();
    void repeatedFailuresForANameMakeItWait();
    void waitGrowsWithEachFailure();
    void successfulLoginsAreRecorded();
    void unreachableServerShowsTheErrorAndRetriesWithNewSettings();
    void damagedSettingIsNamedAndNothingConnects();
    void closingTheLoginWindowEndsTheProgram();

private:
    // Runs requirePermission on the logged-in user's value for a flag inside runAction and returns
    // runAction's result, so a refusal reads as false; the tests below also expect each refusal to
    // add one refusal message.
    static bool gateAllows(const QString &flag);
};

void LoginTest::initTestCase()
{
    // Switches QStandardPaths to its test locations, away from the user's real directories.
    QStandardPaths::setTestModeEnabled(true);
    // As at start-up, so the password mask is checked under the program's own style.
    QVERIFY(AppStyle::applyCyanDusk(*qApp));
}

void LoginTest::cleanup()
{
    // DM may be null before any test has started the application; otherwise clearing the current
    // user keeps one test's login from carrying into the next.
    if (DM)
        DM->clearCurrentUser();
}

bool LoginTest::gateAllows(const QString &flag)
{
    return runAction([&] { requirePermission(DM->flag(flag)); });
}

namespace {
// LoggedIn expects the main page; Refused expects exactly the wrong-credentials message; Nothing
// expects the window to stay up with no message at all.
enum class Outcome { LoggedIn, Refused, Nothing };
}
// Registers Outcome with Qt's meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Outcome)

void LoginTest::loginTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("userIndex"); // among the users the test writes, for LoggedIn

    // Rows with userIndex -1 never read it; only LoggedIn rows index into ids.
    QTest::newRow("right name and password") << "ali" << "Gizli-1" << Outcome::LoggedIn << 0;
    QTest::newRow("wrong name") << "veli" << "Gizli-1" << Outcome::Refused << -1;
    QTest::newRow("wrong password") << "ali" << "Gizli-2" << Outcome::Refused << -1;
    QTest::newRow("password in other capitals") << "ali" << "gizli-1" << Outcome::Refused << -1;
    QTest::newRow("name typed with a trailing space") << "ali " << "Gizli-1" << Outcome::Refused << -1;
    // Apostrophes and quote tricks check that typed text reaches the database as data: the trick
    // rows must log nobody in.
    QTest::newRow("apostrophes in name and password") << "o'neil" << "it's'me" << Outcome::LoggedIn << 1;
    QTest::newRow("apostrophe, wrong password") << "o'neil" << "it's" << Outcome::Refused << -1;
    QTest::newRow("quote trick in the name") << "ali' OR '1'='1" << "x' OR '1'='1" << Outcome::Refused << -1;
    QTest::newRow("quote trick in the password") << "ali" << "' OR ''='" << Outcome::Refused << -1;
    // ayse has four rows and "iki" verifies only against the second, index 3, so matching must go
    // past the first row with that name.
    QTest::newRow("several rows: the one whose password verifies") << "ayse" << "iki" << Outcome::LoggedIn << 3;
    // "üç" verifies against both index 4 and index 5; expecting index 4 means the earliest
    // matching row wins.
    QTest::newRow("several rows: the first of two matching") << "ayse" << "üç" << Outcome::LoggedIn << 4;
    // An empty field stops the click before any check: no refusal and no message.
    QTest::newRow("empty password") << "ali" << "" << Outcome::Nothing << -1;
    QTest::newRow("empty name") << "" << "Gizli-1" << Outcome::Nothing << -1;
    QTest::newRow("both empty") << "" << "" << Outcome::Nothing << -1;
}

void LoginTest::loginTable()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(Outcome, outcome);
    QFETCH(int, userIndex);

    // Every row builds a fresh fixture with the same six users in this order, so ids lines up with
    // the userIndex column.
    AppFixture app;
    const QList<qint64> ids = {
        app.addUser("ali", AppFixture::hashed("Gizli-1"), "Kullanıcı", "Ali Veli"),
        app.addUser("o'neil", AppFixture::hashed("it's'me"), "Firma", "O'Neil Ltd."),
        app.addUser("ayse", AppFixture::hashed("bir"), "Kullanıcı", "Ayşe 1"),
        app.addUser("ayse", AppFixture::hashed("iki"), "Kullanıcı", "Ayşe 2"),
        app.addUser("ayse", AppFixture::hashed("üç"), "Kullanıcı", "Ayşe 3"),
        app.addUser("ayse", AppFixture::hashed("üç"), "Kullanıcı", "Ayşe 4"),
    };
    AppShell &shell = app.start();
    // Every click opens the connection first.
    DM->DB.close();
    app.login(name, password);
    // Asserted for every row, the empty-field rows included, so the connection opens even when no
    // check follows.
    QVERIFY(DM->DB.isOpen());
    QVERIFY(app.dialogs.errors().isEmpty());

    if (outcome == Outcome::LoggedIn) {
        const qint64 id = ids.at(userIndex);
        QVERIFY(app.dialogs.messages().isEmpty());
        // DM's current-user fields, the id as text among them, must match the chosen row, not just
        // any row with that name.
        QCOMPARE(DM->KKullanci, name);
        QCOMPARE(DM->KKunllaniciNo, QString::number(id));
        QCOMPARE(DM->KGorunenAd,
                 app.db.scalar(QStringLiteral("SELECT GORUNEN_AD FROM KULLANICILAR WHERE KIMLIK=%1").arg(id)).toString());
        QCOMPARE(DM->KTuru, app.db.scalar(QStringLiteral("SELECT TURU FROM KULLANICILAR WHERE KIMLIK=%1").arg(id)).toString());
        QVERIFY(shell.anasayfa().isVisible());
        QVERIFY(!shell.KullaniciGiris.isVisible());
        // A successful login clears the password box, while a refusal leaves both boxes as typed,
        // as checked at the end.
        QCOMPARE(app.control<QLineEdit>("edtSIFRE")->text(), QString());
        return;
    }
    // Refused rows show exactly one wrong-credentials message, and Nothing rows none.
    QCOMPARE(app.dialogs.messages(),
             outcome == Outcome::Refused ? QStringList{TKullaniciGiris::WrongCredentialsMessage} : QStringList());
    QVERIFY(DM->KKullanci.isEmpty());
    QVERIFY(DM->KKunllaniciNo.isEmpty());
    QVERIFY(shell.KullaniciGiris.isVisible());
    QVERIFY(!shell.anasayfa().isVisible());
    QCOMPARE(app.control<QLineEdit>("editKULLANICI_ADI")->text(), name);
    QCOMPARE(app.control<QLineEdit>("edtSIFRE")->text(), password);
}

void LoginTest::passwordBoxTakesTwelveCharacters()
{
    AppFixture app;
    app.addUser("uzun", AppFixture::hashed("abcdefghijklm")); // 13 characters: never typeable
    app.addUser("tam", AppFixture::hashed("abcdefghijkl"));   // 12 characters
    AppShell &shell = app.start();
    auto *password = app.control<QLineEdit>("edtSIFRE");
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    // Typing thirteen characters leaves twelve in the box, so the thirteen-character password
    // can't be entered and the login is refused.
    app.login("uzun", "abcdefghijklm");
    QCOMPARE(password->text(), QStringLiteral("abcdefghijkl"));
    // Each of the twelve characters is masked as '*'.
    QCOMPARE(password->displayText(), QString(12, QLatin1Char('*')));
    QCOMPARE(app.dialogs.messages(), QStringList{TKullaniciGiris::WrongCredentialsMessage});

    app.login("tam", "abcdefghijkl");
    QCOMPARE(DM->KKullanci, QStringLiteral("tam"));
    QVERIFY(shell.anasayfa().isVisible());
}

void LoginTest::enterDoesNotLogIn()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();
    // The name box has focus when the window first shows.
    QCOMPARE(QApplication::focusWidget(), app.control<QWidget>("editKULLANICI_ADI"));
    auto *name = app.control<QLineEdit>("editKULLANICI_ADI");
    auto *password = app.control<QLineEdit>("edtSIFRE");
    ScreenFixture::retype(name, "ali");
    ScreenFixture::retype(password, "Gizli-1");
    for (QLineEdit *box : {name, password}) {
        // Neither Return nor Enter, in either box, may log in; only the mouse click below does.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    QVERIFY(DM->KKullanci.isEmpty());
    QVERIFY(!shell.anasayfa().isVisible());
    // shown() holds every recorded dialog, so not even a message may have appeared.
    QVERIFY(app.dialogs.shown().isEmpty());

    QTest::mouseClick(app.control<QPushButton>("SPED_BTN_1"), Qt::LeftButton);
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
}

void LoginTest::flagsComeFromTheUsersRowByName()
{
    AppFixture app;
    const qint64 id = app.addUser("ali", AppFixture::hashed("Gizli-1"));
    const qint64 other = app.addUser("veli", AppFixture::hashed("x"));
    QHash<QString, QString> flags;
    const QStringList names = Permissions::flagNames();
    for (int i = 0; i < names.size(); ++i)
        flags.insert(names[i], QStringLiteral("d%1").arg(i + 1));
    app.addPermissions(id, flags);
    QHash<QString, QString> otherFlags;
    // veli's row holds Permissions::Yes for every flag, so reading another user's row would also
    // show up.
    for (const QString &flag : names)
        otherFlags.insert(flag, Permissions::Yes);
    app.addPermissions(other, otherFlags);

    app.start();
    app.login("ali", "Gizli-1");
    // Pins the flag count at 24, which the refusal count in
    // userWithoutPermissionRowIsRefusedEverywhere also relies on.
    QCOMPARE(names.size(), 24);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(DM->flag(names[i]), QStringLiteral("d%1").arg(i + 1));
}

void LoginTest::onlyExactEvetOpensTheGate()
{
    AppFixture app;
    const qint64 id = app.addUser("ali", AppFixture::hashed("Gizli-1"));
    // Only the exact "Evet" opens the gate; "Hayır", empty, "evet", "EVET" and KAracKayitSil,
    // absent from this map, are all refused.
    app.addPermissions(id, {{"KPuantajListe", "Evet"},
                            {"KAracListesi", "Hayır"},
                            {"KFirmaListesi", ""},
                            {"KAyarlar", "evet"},
                            {"KNakitGirisCikisListe", "EVET"}});
    app.start();
    app.login("ali", "Gizli-1");
    QVERIFY(!DM->KKullanci.isEmpty());

    QVERIFY(gateAllows("KPuantajListe"));
    QVERIFY(app.dialogs.messages().isEmpty());
    for (const char *refused : {"KAracListesi", "KFirmaListesi", "KAyarlar", "KNakitGirisCikisListe", "KAracKayitSil"})
        QVERIFY2(!gateAllows(refused), refused);
    // Each of the five refusals adds one refusal message, and the allowed flag adds none.
    QCOMPARE(app.dialogs.messages(), QStringList(5, Permissions::RefusalMessage));
}

void LoginTest::userWithoutPermissionRowIsRefusedEverywhere()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();
    app.login("ali", "Gizli-1");
    QVERIFY(shell.anasayfa().isVisible());
    for (const QString &flag : Permissions::flagNames()) {
        // With no permission row every flag reads as empty, which the gate refuses, yet the login
        // itself still succeeds.
        QVERIFY(DM->flag(flag).isEmpty());
        QVERIFY2(!gateAllows(flag), qPrintable(flag));
    }
    QCOMPARE(app.dialogs.messages(), QStringList(24, Permissions::RefusalMessage));
}

void LoginTest::clearTextPasswordIsReplacedByItsHash()
{
    AppFixture app;
    // Stored as clear text, not as a hash.
    const qint64 id = app.addUser("eski", "düz'metin");
    auto storedPassword = [&] {
        return app.db.scalar(QStringLiteral("SELECT SIFRE FROM KULLANICILAR WHERE KIMLIK=%1").arg(id)).toString();
    };
    app.start();

    // A failed login leaves the clear text in place; only a successful one rewrites it.
    app.login("eski", "düz'meti");
    QCOMPARE(app.dialogs.messages(), QStringList{TKullaniciGiris::WrongCredentialsMessage});
    QCOMPARE(storedPassword(), QStringLiteral("düz'metin"));

    app.login("eski", "düz'metin");
    QCOMPARE(DM->KKullanci, QStringLiteral("eski"));
    const QString stored = storedPassword();
    // After the first successful login the stored value is a hash that verifies against the same
    // password.
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, "düz'metin"));

    // The next start logs in against the hash.
    DM->clearCurrentUser();
    // Restarts on the same fixture; the stored value must stay the same hash, so a login against a
    // hash doesn't rewrite it again.
    app.start();
    app.login("eski", "düz'metin");
    QCOMPARE(DM->KKullanci, QStringLiteral("eski"));
    QCOMPARE(storedPassword(), stored);
}

namespace {
// A hash asking for 4 GiB and 1000 passes: verifying it would tie the workstation up for minutes.
const QString PlantedHash = QStringLiteral("$argon2id$v=19$m=4194304,t=1000,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                                           "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
}

// Rows cover each kind of stored password: no row for the name, a program hash, clear text and the
// over-cost planted hash.
void LoginTest::everyCheckCostsOneHashVerification_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("unknown name") << "yok" << "Gizli-1" << false;
    QTest::newRow("wrong password") << "ali" << "Gizli-2" << false;
    QTest::newRow("right password") << "ali" << "Gizli-1" << true;
    QTest::newRow("clear text, wrong password") << "eski" << "düz-metin" << false;
    QTest::newRow("clear text, right password") << "eski" << "düz'metin" << true;
    QTest::newRow("over-cost hash") << "tuzak" << "Gizli-1" << false;
}

// Counted, not timed: an unknown name costs what a wrong password does, and a planted
// over-cost hash is never verified (verifying it would take minutes and 4 GiB).
void LoginTest::everyCheckCostsOneHashVerification()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, loggedIn);
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    app.addUser("eski", "düz'metin");
    app.addUser("tuzak", PlantedHash);
    app.start();
    // The planted hash exceeds the program's cost limit, while the fixture's own hashes don't.
    QVERIFY(PasswordHash::exceedsProgramCost(PlantedHash));
    QVERIFY(!PasswordHash::exceedsProgramCost(AppFixture::hashed("Gizli-1")));

    const int before = PasswordHash::verificationCount();
    app.login(name, password);
    // Every row costs exactly one verification: an unknown name and a clear-text row still spend
    // one, and so does the planted-hash row, even though verify refuses that hash without
    // counting, as checked below.
    QCOMPARE(PasswordHash::verificationCount() - before, 1);
    QCOMPARE(DM->KKullanci.isEmpty(), !loggedIn);
    QCOMPARE(app.dialogs.messages(),
             loggedIn ? QStringList() : QStringList{TKullaniciGiris::WrongCredentialsMessage});

    // Asked directly, the planted hash is refused without a verification at all.
    const int direct = PasswordHash::verificationCount();
    QVERIFY(!PasswordHash::verify(PlantedHash, password));
    QCOMPARE(PasswordHash::verificationCount(), direct);
}

void LoginTest::repeatedFailuresForANameMakeItWait()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();
    auto *loginButton = app.control<QPushButton>("SPED_BTN_1");
    // The first FreeFailures wrong passwords leave the button enabled; the failure after them
    // starts the wait.
    for (int failure = 1; failure <= LoginThrottle::FreeFailures; ++failure) {
        app.login("ali", "yanlis");
        QVERIFY(loginButton->isEnabled());
    }
    app.login("ali", "yanlis");
    // Every failure, the one that starts the wait included, shows the wrong-credentials message.
    QCOMPARE(app.dialogs.messages(), QStringList(LoginThrottle::FreeFailures + 1, TKullaniciGiris::WrongCredentialsMessage));
    // The name waits; the window does not: another name may try at once.
    QVERIFY(!loginButton->isEnabled());
    QCOMPARE(loginButton->toolTip(), TKullaniciGiris::WaitHint);
    // Retyping the name re-evaluates the button for that name.
    ScreenFixture::retype(app.control<QLineEdit>("editKULLANICI_ADI"), "veli");
    QVERIFY(loginButton->isEnabled());
    ScreenFixture::retype(app.control<QLineEdit>("editKULLANICI_ADI"), "ali");
    QVERIFY(!loginButton->isEnabled());
    // A click that reaches the window meanwhile checks nothing.
    const int before = PasswordHash::verificationCount();
    QMetaObject::invokeMethod(loginButton, &QPushButton::click);
    QCOMPARE(PasswordHash::verificationCount(), before);

    // Waits out the first wait with two seconds of slack; then the right password logs in.
    QTRY_VERIFY_WITH_TIMEOUT(loginButton->isEnabled(), int(LoginThrottle::FirstWaitMs) + 2000);
    app.login("ali", "Gizli-1");
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
    QVERIFY(shell.anasayfa().isVisible());
}

void LoginTest::waitGrowsWithEachFailure()
{
    // Exercises a LoginThrottle directly, with no window.
    LoginThrottle throttle;
    QList<qint64> waits;
    // FreeFailures + 9 failures: the free ones, then nine waits growing from FirstWaitMs.
    for (int failure = 0; failure < LoginThrottle::FreeFailures + 9; ++failure) {
        throttle.failed("ali");
        waits << throttle.remainingMs("ali");
    }
    QCOMPARE(waits.mid(0, LoginThrottle::FreeFailures), QList<qint64>(LoginThrottle::FreeFailures, 0));
    // 1, 2, 4, ... seconds, up to the longest wait.
    for (int i = LoginThrottle::FreeFailures; i < waits.size(); ++i) {
        // Example: i = FreeFailures + 2 expects FirstWaitMs << 2, four times the first wait,
        // capped at LongestWaitMs.
        const qint64 expected =
            qMin(LoginThrottle::FirstWaitMs << (i - LoginThrottle::FreeFailures), LoginThrottle::LongestWaitMs);
        // remainingMs is read just after the failure and may already have fallen, so up to 500 ms
        // below the expected value passes.
        QVERIFY2(waits[i] <= expected && waits[i] > expected - 500, qPrintable(QString::number(waits[i])));
    }
    // Another name has no wait, and a success clears the name's wait.
    QCOMPARE(throttle.remainingMs("veli"), 0);
    throttle.succeeded("ali");
    QCOMPARE(throttle.remainingMs("ali"), 0);
}

void LoginTest::successfulLoginsAreRecorded()
{
    AppFixture app;
    app.addUser("o'neil", AppFixture::hashed("Gizli-1"));
    app.start();
    app.login("o'neil", "yanlis");
    // A failure writes no row; only the successful login records the name as typed, apostrophe
    // included, with a non-null login time.
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM GIRIS_LOGLAR").toInt(), 0);
    app.login("o'neil", "Gizli-1");
    QCOMPARE(DM->KKullanci, QStringLiteral("o'neil"));
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM GIRIS_LOGLAR").toInt(), 1);
    QCOMPARE(app.db.scalar("SELECT KULLANICI_ADI FROM GIRIS_LOGLAR").toString(), QStringLiteral("o'neil"));
    QVERIFY(!app.db.scalar("SELECT GIRIS_TARIHI FROM GIRIS_LOGLAR").isNull());
}

void LoginTest::unreachableServerShowsTheErrorAndRetriesWithNewSettings()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();

    const QString databasePassword = QStringLiteral("Gizli-Db-42");
    // Points the connection at port 1 on the loopback address, where this test expects no server,
    // so the click fails with a single error.
    app.storeSettings({DatabaseKind::PostgreSql, "127.0.0.1:1", "tavrelo", databasePassword, "TOLVAN"});
    app.login("ali", "Gizli-1");
    QCOMPARE(app.dialogs.errors().size(), 1);
    QVERIFY(!app.dialogs.errors().first().isEmpty());
    // No dialog text or caption, nor the window title, may reveal the database password.
    for (const auto &box : app.dialogs.shown())
        QVERIFY(!box.text.contains(databasePassword) && !box.caption.contains(databasePassword));
    QVERIFY(!shell.KullaniciGiris.windowTitle().contains(databasePassword));
    QVERIFY(shell.KullaniciGiris.isVisible());
    QVERIFY(!shell.anasayfa().isVisible());
    QVERIFY(DM->KKullanci.isEmpty());

    // Fixed settings take effect at the next click, without a restart.
    app.storeSettings(app.testDatabaseSettings());
    QTest::mouseClick(app.control<QPushButton>("SPED_BTN_1"), Qt::LeftButton);
    // Still one error: the retry added none and logged in.
    QCOMPARE(app.dialogs.errors().size(), 1);
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
    QVERIFY(shell.anasayfa().isVisible());
}

void LoginTest::damagedSettingIsNamedAndNothingConnects()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();
    // Writes a value for the password key directly, outside the settings store, which the test
    // expects to be reported as a damaged "Şifre" setting.
    QSettings(UserSettings::Organisation, UserSettings::Application)
        .setValue(ConnectionSettingsStore::PasswordKey, "4G7Q");
    DM->DB.close();

    app.login("ali", "Gizli-1");
    QCOMPARE(app.dialogs.errors().size(), 1);
    const QString error = app.dialogs.errors().first();
    // The error names the setting by its label in quotes and must not repeat the stored value.
    QVERIFY2(error.contains(QStringLiteral("\"Şifre\"")), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("4G7Q")));
    // DB was closed beforehand, so finding it still closed shows that no connection was attempted.
    QVERIFY(!DM->DB.isOpen());
    QVERIFY(DM->KKullanci.isEmpty());
    QVERIFY(shell.KullaniciGiris.isVisible());
}

void LoginTest::closingTheLoginWindowEndsTheProgram()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    AppShell &shell = app.start();
    // QSignalSpy records each emission of closed.
    QSignalSpy closed(&shell.KullaniciGiris, &TKullaniciGiris::closed);
    // One click on SpeedButton1 emits closed once, hides the window and leaves nobody logged in.
    QTest::mouseClick(app.control<QPushButton>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!shell.KullaniciGiris.isVisible());
    QVERIFY(DM->KKullanci.isEmpty());
}

// QTEST_MAIN supplies main with a QApplication, which the widgets and qApp need; the moc include
// provides the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
