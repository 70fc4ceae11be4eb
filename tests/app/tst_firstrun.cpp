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
#include <QtTest>

class FirstRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void databaseWithoutTablesGetsThem();
    void declinedTablesLeaveTheServerDatabaseAlone();
    void firstAccountWithSampleData();
    void firstAccountWithoutSampleData();
    void firstAccountFormRefuses_data();
    void firstAccountFormRefuses();
    void accountMadeElsewhereMeanwhileIsNotDoubled();

private:
    static bool onFirstAccountPage(AppFixture &app);
    static void fillAccountForm(AppFixture &app, const QString &name, const QString &display, const QString &password,
                                const QString &repeated);
};

void FirstRunTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void FirstRunTest::cleanup()
{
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
    typeInto(app.control<QLineEdit>("edtYENI_KULLANICI_ADI"), name);
    typeInto(app.control<QLineEdit>("edtGORUNEN_AD"), display);
    typeInto(app.control<QLineEdit>("edtYENI_SIFRE"), password);
    typeInto(app.control<QLineEdit>("edtYENI_SIFRE_TEKRAR"), repeated);
}

void FirstRunTest::databaseWithoutTablesGetsThem()
{
    AppFixture app(false);
    QVERIFY(!DM->DB.hasSchema());
    // A server database is created only after the user agrees; the embedded one at once.
    if (TestDatabase::isPostgres())
        app.dialogs.answer(true);
    app.start();
    QVERIFY(DM->DB.hasSchema());
    QCOMPARE(app.dialogs.questions().size(), TestDatabase::isPostgres() ? 1 : 0);
    QVERIFY(app.dialogs.errors().isEmpty());
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 0);
    QVERIFY(onFirstAccountPage(app));
    QVERIFY(!app.control<QPushButton>("SPED_BTN_1")->isVisible());
    QCOMPARE(QApplication::focusWidget(), app.control<QWidget>("edtYENI_KULLANICI_ADI"));
}

void FirstRunTest::declinedTablesLeaveTheServerDatabaseAlone()
{
    if (!TestDatabase::isPostgres())
        QSKIP("the embedded database is created without a question");
    AppFixture app(false);
    app.dialogs.answer(false);
    app.start();
    QCOMPARE(app.dialogs.shown().size(), 1);
    QCOMPARE(app.dialogs.shown().first().caption, QStringLiteral("Veritabanı"));
    QVERIFY(!DM->DB.hasSchema());
    QVERIFY(!onFirstAccountPage(app));

    // Asked again at the next "Giriş".
    app.dialogs.answer(true);
    app.login("a", "b");
    QVERIFY(DM->DB.hasSchema());
    QVERIFY(onFirstAccountPage(app));
}

void FirstRunTest::firstAccountWithSampleData()
{
    AppFixture app;
    AppShell &shell = app.start();
    QVERIFY(onFirstAccountPage(app));
    fillAccountForm(app, "yönetici", "Ali O'Brien", "Ilk'Parola1", "Ilk'Parola1");
    app.control<QCheckBox>("chkORNEK_VERI")->setChecked(true);
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QVERIFY2(app.dialogs.shown().isEmpty(), qPrintable(app.dialogs.errors().join('\n')));

    QSqlQuery user(app.db.checkConnection());
    QVERIFY(user.exec("SELECT KIMLIK, GORUNEN_AD, SIFRE, TURU FROM KULLANICILAR WHERE KULLANICI_ADI='yönetici'"));
    QVERIFY(user.next());
    const qint64 id = user.value(0).toLongLong();
    QCOMPARE(user.value(1).toString(), QStringLiteral("Ali O'Brien"));
    QVERIFY(PasswordHash::verify(user.value(2).toString(), "Ilk'Parola1"));
    QCOMPARE(user.value(3).toString(), FirstAccount::UserType);
    QVERIFY(!user.next());

    QSqlQuery permissions(app.db.checkConnection());
    QVERIFY(permissions.exec(QStringLiteral("SELECT * FROM KullaniciYetkileri WHERE KullaniciNo='%1'").arg(id)));
    QVERIFY(permissions.next());
    for (const QString &flag : Permissions::flagNames())
        QCOMPARE(permissions.value(flag).toString(), Permissions::Yes);

    // Every firm of the sample data is the new user's.
    const int firms = app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt();
    QVERIFY(firms > 0);
    QCOMPARE(app.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT FirmaNo) FROM KullaniciFirmalar WHERE KullaniciNo=%1").arg(id))
                 .toInt(),
             firms);
    QCOMPARE(app.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KullaniciFirmalar k WHERE KullaniciNo=%1 AND NOT EXISTS "
                                          "(SELECT 1 FROM FIRMALAR f WHERE f.KIMLIK=k.FirmaNo)").arg(id))
                 .toInt(),
             0);
    QVERIFY(app.db.scalar("SELECT COUNT(*) FROM tPuantaj").toInt() > 0);

    // The new user is logged in and reaches the main window.
    QCOMPARE(DM->KKullanci, QStringLiteral("yönetici"));
    QCOMPARE(DM->KKunllaniciNo, QString::number(id));
    QCOMPARE(DM->flag("KPuantajListe"), Permissions::Yes);
    QVERIFY(shell.Anasayfa.isVisible());
    QVERIFY(!shell.KullaniciGiris.isVisible());
}

void FirstRunTest::firstAccountWithoutSampleData()
{
    AppFixture app;
    AppShell &shell = app.start();
    fillAccountForm(app, "ali", "Ali", "parola", "parola");
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt(), 0);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KullaniciFirmalar").toInt(), 0);
    QVERIFY(shell.Anasayfa.isVisible());
}

void FirstRunTest::firstAccountFormRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::newRow("no login name") << "" << "Ali" << "p" << "p" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("no display name") << "ali" << "" << "p" << "p" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("no password") << "ali" << "Ali" << "" << "" << TKullaniciGiris::MissingFieldsMessage;
    QTest::newRow("passwords differ") << "ali" << "Ali" << "parola" << "Parola" << TKullaniciGiris::PasswordMismatchMessage;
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
    app.control<QCheckBox>("chkORNEK_VERI")->setChecked(true);
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QCOMPARE(app.dialogs.messages(), QStringList{message});
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 0);
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM FIRMALAR").toInt(), 0);
    QVERIFY(onFirstAccountPage(app));
    QVERIFY(!shell.Anasayfa.isVisible());
}

void FirstRunTest::accountMadeElsewhereMeanwhileIsNotDoubled()
{
    AppFixture app;
    app.start();
    QVERIFY(onFirstAccountPage(app));
    app.addUser("baska", AppFixture::hashed("x")); // another workstation was quicker
    fillAccountForm(app, "ali", "Ali", "parola", "parola");
    QTest::mouseClick(app.control<QPushButton>("btnHESAP_OLUSTUR"), Qt::LeftButton);
    QCOMPARE(app.dialogs.messages(), QStringList{TKullaniciGiris::AccountExistsMessage});
    QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM KULLANICILAR").toInt(), 1);
    QVERIFY(!onFirstAccountPage(app));
    QVERIFY(app.control<QPushButton>("SPED_BTN_1")->isVisible());
}

QTEST_MAIN(FirstRunTest)
#include "tst_firstrun.moc"
