/*
 * Tests the program's first start on a database with no tables, an older one, or one without
 * users. The schema is made at once on the embedded database, and only after a yes on a server
 * database. Tables added later are made on each open without touching stored rows. The
 * first-account form makes one user with every permission flag and, if asked, sample firms linked
 * to that user. Each test function builds its own AppFixture, starts the shell, fills the login
 * window's first-account page by object name and checks rows through the fixture's own connection.
 * The form's refusals, an account made elsewhere meanwhile, a failing permission row, overlong
 * names and two workstations racing are each checked to leave exactly zero or one account.
 */
#include "AppFixture.h"

#include "FirstAccount.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "TDM.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QSqlError>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

class FirstRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void databaseWithoutTablesGetsThem();
    void olderDatabaseGetsTheNewTablesOnEveryOpen();
    void declinedTablesLeaveTheServerDatabaseAlone();
    void firstAccountWithSampleData();
    void firstAccountWithoutSampleData();
    void firstAccountFormRefuses_data();
    void firstAccountFormRefuses();
    void accountMadeElsewhereMeanwhileIsNotDoubled();
    void accountWithoutItsPermissionRowIsNotLeftBehind();
    void namesStopAtTheirColumnsLength();
    void twoWorkstationsStartingAtOnceMakeOneFirstAccount();

private:
    // True only while the stacked page container shows the first-account panel; the login page or
    // any other page gives false.
    static bool onFirstAccountPage(AppFixture &app);
    // Retypes the four boxes of the first-account form; the repeated password is a separate
    // argument so a mismatch can be typed.
    static void fillAccountForm(AppFixture &app, const QString &name, const QString &display, const QString &password,
                                const QString &repeated);
};

void FirstRunTest::initTestCase()
{
    // Makes QStandardPaths use test locations, so settings the program writes during the run stay
    // out of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void FirstRunTest::cleanup()
{
    // Runs after every test function, skipped ones included, so the pointer is checked before it
    // is used.
    if (DM)
        DM->clearCurrentUser();
}

bool FirstRunTest::onFirstAccountPage(AppFixture &app)
{
    return app.control<QStackedWidget>("pnlSAYFALAR")->currentWidget() == app.control<QWidget>("pnlILK_HESAP");
}

void FirstRunTest::fillAccountForm(AppFixture &app, const QString &name, const QString &display,
                                   const QString &password, const QString &repeated)
{
    ScreenFixture::retype(app.control<QLineEdit>("edtYENI_KULLANICI_ADI"), name);
    ScreenFixture::retype(app.control<QLineEdit>("edtGORUNEN_AD"), display);
    ScreenFixture::retype(app.control<QLineEdit>("edtYENI_SIFRE"), password);
    ScreenFixture::retype(app.control<QLineEdit>("edtYENI_SIFRE_TEKRAR"), repeated);
}

void FirstRunTest::databaseWithoutTablesGetsThem()
{
    // Built with false, the fixture leaves the database without tables, as the next check asserts.
    AppFixture app(false);
    QVERIFY(!DM->DB.hasSchema());
    // A server database is created only after the user agrees; the embedded one at once.
    if (TestDatabase::isPostgres())
        app.dialogs.answer(true);
    app.start();
    QVERIFY(DM->DB.hasSchema());
    // One question on PostgreSQL (the one answered yes above) and none on the embedded database.
    QCOMPARE(app.dialogs.questions().size(), TestDatabase::isPostgres() ? 1 : 0);
    QVERIFY(app.dialogs.errors().isEmpty());
    // With no users yet the start lands on the first-account page: the login button is hidden and
    // focus waits in the new login-name box.
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 0);
    QVERIFY(onFirstAccountPage(app));
    QVERIFY(!app.control<QPushButton>("SPED_BTN_1")->isVisible());
    QCOMPARE(QApplication::focusWidget(), app.control<QWidget>("edtYENI_KULLANICI_ADI"));
}

// A database made before the invoice tables existed gets them when the program opens it;
// opening it again changes nothing, rows stored meanwhile included.
void FirstRunTest::olderDatabaseGetsTheNewTablesOnEveryOpen()
{
    AppFixture app;
    // These five tables are dropped so the database looks like one made before them; every other
    // table keeps its rows.
    const QStringList added{"E_FATURA_SATIRLARI", "E_FATURALAR", "FATURA_SIRA", "FIRMA_VERGI", "FIRMA_BILGILERI"};
    for (const QString &table : added)
        app.db.exec("DROP TABLE " + table);
    app.start();
    // The schema is already there, so nothing is asked; the missing tables are added quietly.
    QVERIFY(app.dialogs.questions().isEmpty());
    app.db.exec("INSERT INTO FIRMA_BILGILERI (KIMLIK, UNVAN, FATURA_ON_EKI) VALUES (1, 'O''Neil Turizm', 'TVR')");
    app.db.exec("INSERT INTO FATURA_SIRA (ON_EK, YIL, SON_NO) VALUES ('TVR', 2026, 4)");
    // The name and password match no user; only the second open of the database matters here.
    app.login("yok", "yok"); // opens the database again
    QVERIFY(app.dialogs.errors().isEmpty());
    // Rows stored between the two opens survive the second one unchanged, apostrophe included.
    QCOMPARE(app.db.scalar("SELECT UNVAN FROM FIRMA_BILGILERI").toString(), QStringLiteral("O'Neil Turizm"));
    QCOMPARE(app.db.scalar("SELECT SON_NO FROM FATURA_SIRA").toInt(), 4);
    // Writing to each re-added table shows it came back with the columns the program uses.
    app.db.exec("INSERT INTO FIRMA_VERGI (FIRMA_KIMLIK, VKN_TCKN) VALUES (1, '1234567890')");
    app.db.exec("INSERT INTO E_FATURALAR (FATURA_NO, XML) VALUES ('TVR2026000000005', '<Invoice/>')");
    app.db.exec("INSERT INTO E_FATURA_SATIRLARI (FATURA_NO, SIRA, MIKTAR) VALUES ('TVR2026000000005', 1, 15.5)");
    // The insert gave no OLUSTURMA_TARIHI, so a non-null value there comes from the table itself.
    QCOMPARE(app.db.count("E_FATURALAR", "OLUSTURMA_TARIHI IS NOT NULL"), 1);
}

void FirstRunTest::declinedTablesLeaveTheServerDatabaseAlone()
{
    if (!TestDatabase::isPostgres())
        QSKIP("the embedded database is created without a question");
    AppFixture app(false);
    // Declining leaves exactly one dialog, no tables and the window off the first-account page.
    app.dialogs.answer(false);
    app.start();
    QCOMPARE(app.dialogs.shown().size(), 1);
    QCOMPARE(app.dialogs.shown().first().caption, QStringLiteral("Veritabanı"));
    QVERIFY(!DM->DB.hasSchema());
    QVERIFY(!onFirstAccountPage(app));

    // Asked again at the next "Giriş".
    app.dialogs.answer(true);
    // The name and password are arbitrary; the login attempt asks the question again and the yes
    // answer creates the tables.
    app.login("a", "b");
    QVERIFY(DM->DB.hasSchema());
    QVERIFY(onFirstAccountPage(app));
}

void FirstRunTest::firstAccountWithSampleData()
{
    AppFixture app;
    AppShell &shell = app.start();
    QVERIFY(onFirstAccountPage(app));
    // A Turkish letter in the name and apostrophes in the display name and password check that the
    // save quotes them.
    fillAccountForm(app, "yönetici", "Ali O'Brien", "Ilk'Parola1", "Ilk'Parola1");
    app.control<QCheckBox>("chkORNEK_VERI")->setChecked(true);
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QVERIFY2(app.dialogs.shown().isEmpty(), qPrintable(app.dialogs.errors().join('\n')));

    QSqlQuery user(app.db.checkConnection());
    QVERIFY(user.exec("SELECT KIMLIK, GORUNEN_AD, SIFRE, TURU FROM KULLANICILAR WHERE KULLANICI_ADI='yönetici'"));
    QVERIFY(user.next());
    const qint64 id = user.value(0).toLongLong();
    QCOMPARE(user.value(1).toString(), QStringLiteral("Ali O'Brien"));
    // SIFRE holds a hash that verifies against the typed password, not the password itself.
    QVERIFY(PasswordHash::verify(user.value(2).toString(), "Ilk'Parola1"));
    QCOMPARE(user.value(3).toString(), FirstAccount::UserType);
    QVERIFY(!user.next());

    QSqlQuery permissions(app.db.checkConnection());
    QVERIFY(permissions.exec(QStringLiteral("SELECT * FROM KullaniciYetkileri WHERE KullaniciNo='%1'").arg(id)));
    QVERIFY(permissions.next());
    // Every flag name Permissions lists must read Permissions::Yes for the first user.
    for (const QString &flag : Permissions::flagNames())
        QCOMPARE(permissions.value(flag).toString(), Permissions::Yes);

    // Every firm of the sample data is the new user's.
    const int firms = app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt();
    QVERIFY(firms > 0);
    // Two checks together: every firm is linked to the new user, and no link points at a firm that
    // does not exist.
    QCOMPARE(app.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT FirmaNo) FROM KullaniciFirmalar WHERE KullaniciNo=%1").arg(id))
                 .toInt(),
             firms);
    QCOMPARE(app.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KullaniciFirmalar k WHERE KullaniciNo=%1 AND NOT EXISTS "
                                          "(SELECT 1 FROM FIRMALAR f WHERE f.KIMLIK=k.FirmaNo)").arg(id))
                 .toInt(),
             0);
    // The sample data also fills timesheet rows.
    QVERIFY(app.db.scalar("SELECT COUNT(*) FROM tPuantaj").toInt() > 0);

    // The new user is logged in and reaches the main window.
    QCOMPARE(DM->KKullanci, QStringLiteral("yönetici"));
    QCOMPARE(DM->KKunllaniciNo, QString::number(id));
    QCOMPARE(DM->flag("KPuantajListe"), Permissions::Yes);
    QVERIFY(shell.anasayfa().isVisible());
    QVERIFY(!shell.KullaniciGiris.isVisible());
}

void FirstRunTest::firstAccountWithoutSampleData()
{
    AppFixture app;
    AppShell &shell = app.start();
    // The sample-data box is left as the page shows it; the zero firm count below shows that this
    // means none.
    fillAccountForm(app, "ali", "Ali", "parola12", "parola12");
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt(), 0);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KullaniciFirmalar").toInt(), 0);
    QVERIFY(shell.anasayfa().isVisible());
}

void FirstRunTest::firstAccountFormRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    // One refusal per row, each with the exact message the form must show.
    QTest::newRow("no login name") << "" << "Ali" << "p" << "p" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("no display name") << "ali" << "" << "p" << "p" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("no password") << "ali" << "Ali" << "" << "" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("passwords differ") << "ali" << "Ali" << "parola12" << "Parola12" << TKullaniciGiris::PasswordMismatchMessage;
    // Seven characters is refused while the eight-character "parola12" is accepted in other tests
    // here.
    QTest::newRow("password of 7 characters") << "ali" << "Ali" << "parola1" << "parola1" << PasswordHash::TooShortMessage;
}

void FirstRunTest::firstAccountFormRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, display);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    AppFixture app;
    AppShell &shell = app.start();
    fillAccountForm(app, name, display, password, repeated);
    // Checked so that a refusal also proves no sample firms were written.
    app.control<QCheckBox>("chkORNEK_VERI")->setChecked(true);
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    // Exactly one message and nothing else: a second box would fail the comparison.
    QCOMPARE(app.dialogs.messages(), QStringList{message});
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 0);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt(), 0);
    QVERIFY(onFirstAccountPage(app));
    QVERIFY(!shell.anasayfa().isVisible());
}

void FirstRunTest::accountMadeElsewhereMeanwhileIsNotDoubled()
{
    AppFixture app;
    app.start();
    QVERIFY(onFirstAccountPage(app));
    app.addUser("baska", AppFixture::hashed("x")); // another workstation was quicker
    fillAccountForm(app, "ali", "Ali", "parola12", "parola12");
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    // The form refuses instead of making a second user, then switches to the login page so the
    // existing account can log in.
    QCOMPARE(app.dialogs.messages(), QStringList{TKullaniciGiris::AccountExistsMessage});
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QVERIFY(!onFirstAccountPage(app));
    QVERIFY(app.control<QPushButton>("SPED_BTN_1")->isVisible());
}

void FirstRunTest::accountWithoutItsPermissionRowIsNotLeftBehind()
{
    AppFixture app;
    app.start();
    // The new user's permission row cannot be written: its key is taken.
    app.db.exec("INSERT INTO KullaniciYetkileri (KullaniciNo) VALUES ('1')");
    fillAccountForm(app, "ali", "Ali", "parola12", "parola12");
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    // One error with some text, and the user row written before the failing permission row is gone
    // too.
    QCOMPARE(app.dialogs.errors().size(), 1);
    QVERIFY(!app.dialogs.errors().first().trimmed().isEmpty());
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 0);
    QVERIFY(onFirstAccountPage(app));

    // Nothing locks the first user out: once the row is free the account is made.
    app.db.exec("DELETE FROM KullaniciYetkileri");
    // Same form values as before; the second click succeeds once the key is free.
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KullaniciYetkileri").toInt(), 1);
    QVERIFY(app.shell().anasayfa().isVisible());
}

void FirstRunTest::namesStopAtTheirColumnsLength()
{
    AppFixture app;
    app.start();
    // Both texts are 300 characters (3 + 297 and 13 + 287), longer than the 255 the columns take.
    const QString name = "ad'" + QString(297, QChar(u'ş'));
    const QString display = "Görünen 'Ad' " + QString(287, QChar(u'İ'));
    fillAccountForm(app, name, display, "parola12", "parola12");
    // The display box itself stops at 255 while typing.
    QCOMPARE(app.control<QLineEdit>("edtGORUNEN_AD")->text(), display.left(255));
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QVERIFY2(app.dialogs.errors().isEmpty(), qPrintable(app.dialogs.errors().join('\n')));
    // The login name is stored cut to 255 characters.
    QCOMPARE(app.db.scalar("SELECT KULLANICI_ADI FROM KULLANICILAR").toString(), name.left(255));
    QCOMPARE(app.db.scalar("SELECT GORUNEN_AD FROM KULLANICILAR").toString(), display.left(255));
    // The login window's name box takes the same 255, so a stored name can always be typed there.
    QCOMPARE(app.control<QLineEdit>("editKULLANICI_ADI")->maxLength(), 255);
}

void FirstRunTest::twoWorkstationsStartingAtOnceMakeOneFirstAccount()
{
    AppFixture app;
    app.start();
    QVERIFY(onFirstAccountPage(app));
    const ConnectionSettings settings = app.db.settings();
    const bool postgres = TestDatabase::isPostgres();
    // Atomic flags, as both threads read and write them.
    std::atomic<bool> inserted{false};
    std::atomic<bool> done{false};
    // Workstation A writes its first account in a transaction it holds open.
    std::thread workstationA([&] {
        {
            // A separate named connection made inside the thread, since a Qt SQL connection may be
            // used only from the thread that created it.
            QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? "QPSQL" : "QSQLITE", "workstation-a");
            if (postgres) {
                db.setHostName(settings.host);
                db.setPort(settings.port);
                db.setUserName(settings.user);
                db.setDatabaseName(settings.database);
            } else {
                db.setDatabaseName(settings.filePath);
            }
            if (!db.open())
                qFatal("workstation A: %s", qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so the other workstation's
            // write has to wait for the commit.
            query.exec(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
            if (!query.exec("INSERT INTO KULLANICILAR (KULLANICI_ADI, GORUNEN_AD) VALUES ('a', 'A')"))
                qFatal("workstation A: %s", qPrintable(query.lastError().text()));
            inserted = true;
            // Held until B waits for it (seen on the server) or long enough for B to have run.
            for (int waited = 0; waited < 3000; waited += 50) {
                QThread::msleep(50);
                if (postgres && query.exec("SELECT COUNT(*) FROM pg_locks WHERE NOT granted") && query.next()
                    && query.value(0).toInt() > 0)
                    break;
            }
            // After the commit, B's create sees account 'a' and must not add its own.
            query.exec("COMMIT");
            db.close();
        }
        // Called after the inner block has destroyed the QSqlDatabase handle, as Qt requires
        // before a connection is removed.
        QSqlDatabase::removeDatabase("workstation-a");
        done = true;
    });
    // B starts only once A's insert is in its open transaction, so the two really overlap.
    while (!inserted)
        QThread::msleep(10);
    // A returned 0 means no account was made; the checks below show A's account is the only one.
    const qint64 made = FirstAccount::create(*DM, {"b", "B", "parola", false});
    workstationA.join();
    QVERIFY(done);
    QCOMPARE(made, 0);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QCOMPARE(app.db.scalar("SELECT KULLANICI_ADI FROM KULLANICILAR").toString(), QString("a"));
}

QTEST_MAIN(FirstRunTest)
#include "tst_firstrun.moc"
