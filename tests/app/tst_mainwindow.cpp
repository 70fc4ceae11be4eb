/*
 * Drives the logged-in main window through AppFixture, with a fresh fixture in every case. Each
 * case logs in a new user of a given type, or adds one with chosen permission flags, then checks
 * which menu buttons show and how the menu panel lays them out. It also checks the status bar
 * texts, the exit question and the screen each button opens. Dialogs are scripted: answer() and
 * onExec() set the replies in advance, so a click returns at once, and shown(), messages(),
 * questions() and screens() read back what appeared. Permission flags are rewritten on DM between
 * clicks to exercise each gate.
 */
#include "AppFixture.h"

#include "AppStyle.h"
#include "Permissions.h"
#include "TDM.h"
#include "TAracKayit.h"
#include "THakkinda.h"
#include "Today.h"
#include "TurkishFormat.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

// Each private slot is one QtTest case; a slot with a _data twin runs once per row added there,
// with a new AppFixture each time.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void buttonsByUserType_data();
    void buttonsByUserType();
    void buttonsTakeANinthOfThePanel_data();
    void buttonsTakeANinthOfThePanel();
    void logoShowsAtUsualScreenWidths_data();
    void logoShowsAtUsualScreenWidths();
    void statusBarPanels();
    void answeringNoKeepsTheProgramRunning();
    void answeringYesClosesTheLoginWindow();
    void hakkindaOpensTheAboutBox();
    void gatedButtonsOpenTheirScreens_data();
    void gatedButtonsOpenTheirScreens();
    void documentWarningCountsActiveVehiclesAndOpensThem_data();
    void documentWarningCountsActiveVehiclesAndOpensThem();
    void dovizKurlariOpensTheRateScreen();
    void styleFallsBackToTheStandardLook();

private:
    // The nine menu buttons by object name, in their left-to-right order; the layout and
    // visibility checks rely on this order.
    static const QStringList &buttonNames();
};

const QStringList &MainWindowTest::buttonNames()
{
    // A function-local static, built on first use and shared by every case.
    static const QStringList names = {"spd_Puantaj",    "spd_FisKayit",     "spd_Araclar",
                                      "spd_Firmalar",   "spd_Raporlar",     "spd_Istatistik",
                                      "spd_Tanimlamalar", "spd_Ayarlar",    "spd_Hakkinda"};
    return names;
}

void MainWindowTest::initTestCase()
{
    // Sends QStandardPaths to test locations, so settings the program writes during the tests stay
    // apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void MainWindowTest::cleanup()
{
    // Runs after every case and every data row, so a login left by one row does not carry into the
    // next.
    if (DM)
        DM->clearCurrentUser();
}

void MainWindowTest::buttonsByUserType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("visible");
    // Only the exact type text "Firma" narrows the menu to three buttons; the lower-case row shows
    // the match is case-sensitive, and any other type gets all nine.
    QTest::newRow("Firma") << "Firma" << QStringList{"spd_Puantaj", "spd_Raporlar", "spd_Hakkinda"};
    QTest::newRow("Kullanıcı") << "Kullanıcı" << buttonNames();
    QTest::newRow("another type") << "Yönetici" << buttonNames();
    QTest::newRow("firma in small letters") << "firma" << buttonNames();
}

void MainWindowTest::buttonsByUserType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, visible);
    AppFixture app;
    app.loginAsNewUser(type);
    QVERIFY(app.shell().anasayfa().isVisible());
    QStringList shown;
    for (const QString &name : buttonNames()) {
        auto *button = app.control<QToolButton>(name);
        QVERIFY2(button, qPrintable(name));
        // Every button, hidden or shown, must still carry a tooltip and an icon.
        QVERIFY(!button->toolTip().isEmpty());
        QVERIFY(!button->icon().isNull());
        if (button->isVisible())
            shown << name;
    }
    // shown is filled in buttonNames() order, so this also checks that each row lists its names in
    // that order.
    QCOMPARE(shown, visible);
}

void MainWindowTest::buttonsTakeANinthOfThePanel_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("Kullanıcı") << "Kullanıcı";
    QTest::newRow("Firma") << "Firma";
}

void MainWindowTest::buttonsTakeANinthOfThePanel()
{
    QFETCH(QString, type);
    AppFixture app;
    app.loginAsNewUser(type);
    TAnasayfa &anasayfa = app.shell().anasayfa();
    // showNormal leaves any maximised state so that resize takes effect; QTRY_COMPARE then waits,
    // because the panel follows the window only once layout events have run.
    anasayfa.showNormal();
    anasayfa.resize(900, 600);
    QTRY_COMPARE(app.control<QWidget>("Panel_MENU")->width(), 900);
    QCOMPARE(app.control<QWidget>("Panel_MENU")->height(), TAnasayfa::MenuHeight);
    int left = 0;
    for (const QString &name : buttonNames()) {
        auto *button = app.control<QToolButton>(name);
        // A 900 px panel split over nine buttons gives 900 / 9 = 100 px each, and hidden buttons
        // keep that width too.
        QCOMPARE(button->width(), 100); // hidden buttons too
        if (button->isVisible()) {
            // Visible buttons are packed from the left with no gaps: for a Firma user the three
            // shown sit at x = 0, 100 and 200.
            QCOMPARE(button->x(), left);
            left += 100;
        }
    }
    // 905 / 9 is about 100.5, yet the button stays 100 px wide, so the split does not round up.
    anasayfa.resize(905, 600);
    QTRY_COMPARE(app.control<QWidget>("Panel_MENU")->width(), 905);
    QCOMPARE(app.control<QToolButton>("spd_Puantaj")->width(), 100);
}

void MainWindowTest::logoShowsAtUsualScreenWidths_data()
{
    QTest::addColumn<int>("width");
    for (const int width : {1366, 1600, 1920})
        QTest::addRow("%d", width) << width;
}

void MainWindowTest::logoShowsAtUsualScreenWidths()
{
    QFETCH(int, width);
    AppFixture app;
    app.loginAsNewUser("Kullanıcı");
    TAnasayfa &anasayfa = app.shell().anasayfa();
    anasayfa.showNormal();
    anasayfa.resize(width, 700);
    auto *panel = app.control<QWidget>("Panel_MENU");
    QTRY_COMPARE(panel->width(), width);

    auto *logo = app.control<QLabel>("Image3");
    QVERIFY(logo->isVisible());
    QVERIFY(!logo->pixmap().isNull());
    // QRect::right() is x + width - 1, so the logo ends LogoMargin pixels short of the panel's
    // last column; at 1366 px wide that column is 1365 - LogoMargin.
    QCOMPARE(logo->geometry().right(), width - 1 - TAnasayfa::LogoMargin);
    const int buttonWidth = app.control<QToolButton>("spd_Puantaj")->width();
    for (const QString &name : buttonNames()) {
        auto *button = app.control<QToolButton>(name);
        QCOMPARE(button->width(), buttonWidth);
        // At every tested width the equal-width buttons must neither reach the logo nor be
        // narrower than their size hint.
        QVERIFY2(!button->geometry().intersects(logo->geometry()), qPrintable(name));
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(name)); // caption not cut
    }
}

void MainWindowTest::statusBarPanels()
{
    AppFixture app;
    app.loginAsNewUser("Kullanıcı");
    // Status bar labels are named Panel0 to Panel4.
    auto panel = [&](int i) { return app.control<QLabel>(QStringLiteral("Panel%1").arg(i)); };
    QCOMPARE(panel(0)->text(), QStringLiteral("TOLVAN Turizm Müşteri Puantaj Portalı"));
    const QList<int> widths = {230, 200, 200, 200, 200};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(panel(i)->width(), widths[i]);
    // The one-second clock writes panels 1 and 3; 2 and 4 stay empty.
    QTRY_VERIFY_WITH_TIMEOUT(!panel(3)->text().isEmpty(), 2500);
    const QString today = TurkishFormat::shortDate(QDate::currentDate());
    // The caption and the date are joined with no separator.
    QCOMPARE(panel(3)->text(), QStringLiteral("Son Güncelleme") + today);
    QVERIFY(panel(1)->text().startsWith(today + QLatin1Char(' ')));
    // Panel 1 reads the date, one space, then the time; mid() skips the date and the space, and
    // the rest must parse as HH:mm:ss.
    QVERIFY(QTime::fromString(panel(1)->text().mid(today.size() + 1), QStringLiteral("HH:mm:ss")).isValid());
    QVERIFY(panel(2)->text().isEmpty());
    QVERIFY(panel(4)->text().isEmpty());
}

void MainWindowTest::answeringNoKeepsTheProgramRunning()
{
    AppFixture app;
    app.loginAsNewUser("Kullanıcı");
    AppShell &shell = app.shell();
    QSignalSpy ended(&shell.KullaniciGiris, &TKullaniciGiris::closed);
    // Taken before the exit question so that the user number can be checked as unchanged
    // afterwards.
    const QString userNo = DM->KKunllaniciNo;

    // The next question is answered No, so the close event must be refused and close() returns
    // false.
    app.dialogs.answer(false);
    QVERIFY(!shell.anasayfa().close());
    QCOMPARE(app.dialogs.shown().size(), 1);
    const ScriptedDialogs::Shown &asked = app.dialogs.shown().first();
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(asked.caption, QStringLiteral("Program Çıkışı"));
    QCOMPARE(asked.text, QStringLiteral("UYARI : Program Terk edilecek !\nOnaylıyor musunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Question);
    QCOMPARE(asked.modality, Dialogs::Modality::System);
    QVERIFY(shell.anasayfa().isVisible());
    QCOMPARE(ended.size(), 0);
    // Declining the exit leaves the logged-in user and their permission flags as they were.
    QCOMPARE(DM->KKullanci, QStringLiteral("kullanici"));
    QCOMPARE(DM->KKunllaniciNo, userNo);
    QCOMPARE(DM->flag("KAyarlar"), QStringLiteral("Evet"));
}

void MainWindowTest::answeringYesClosesTheLoginWindow()
{
    AppFixture app;
    app.loginAsNewUser("Kullanıcı");
    AppShell &shell = app.shell();
    // The login window's closed signal is counted to prove a Yes ends the session through it,
    // exactly once.
    QSignalSpy ended(&shell.KullaniciGiris, &TKullaniciGiris::closed);
    app.dialogs.answer(true);
    QVERIFY(shell.anasayfa().close());
    QVERIFY(!shell.anasayfa().isVisible());
    QCOMPARE(ended.size(), 1);
    // Closing asks exactly one question, not one per window.
    QCOMPARE(app.dialogs.questions().size(), 1);
}

void MainWindowTest::hakkindaOpensTheAboutBox()
{
    AppFixture app;
    app.loginAsNewUser("Firma");
    QStringList texts;
    // Collects the about box's title and every label text, then rejects it so the click returns.
    app.dialogs.onExec([&](QDialog *box) {
        texts << box->windowTitle();
        for (const QLabel *label : box->findChildren<QLabel *>())
            texts << label->text();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(app.control<QToolButton>("spd_Hakkinda"), Qt::LeftButton);
    QCOMPARE(app.dialogs.screens(), QStringList{"Hakkinda"});
    QVERIFY(texts.contains("Hakkinda"));
    QVERIFY(texts.contains("Destek Bilgileri"));
    QVERIFY(texts.contains(THakkinda::ProductTitle));
    for (const char *caption : {"GSM", "Telefon", "Adres", "Web", "E-mail"})
        QVERIFY2(texts.contains(caption), caption);
}

void MainWindowTest::gatedButtonsOpenTheirScreens_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    // Columns: the button, the flag that gates it, the screen name recorded on opening, and that
    // screen's window title; KPuantajListe gates both Puantaj and İstatistik.
    QTest::newRow("Puantaj") << "spd_Puantaj" << "KPuantajListe" << "TPuantaj" << "Puantaj";
    QTest::newRow("Araçlar") << "spd_Araclar" << "KAracListesi" << "TAracKayit" << "Araç Kayıt";
    QTest::newRow("Firmalar") << "spd_Firmalar" << "KFirmaListesi" << "TFirmaProjeKayit" << "FirmaProjeKayit";
    QTest::newRow("Fiş Kayıt") << "spd_FisKayit" << "KNakitGirisCikisListe" << "TNakitGirisCikis"
                               << "Nakit Giriş Çıkış";
    QTest::newRow("İstatistik") << "spd_Istatistik" << "KPuantajListe" << "Istatistik" << "İstatistikler";
    QTest::newRow("Tanımlama") << "spd_Tanimlamalar" << "KAyarlar" << "TFirmaBilgileri" << "Firma Bilgileri";
}

void MainWindowTest::gatedButtonsOpenTheirScreens()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    AppFixture app;
    app.loginAsNewUser("Kullanıcı");
    auto *launcher = app.control<QToolButton>(button);
    QVERIFY(launcher->isEnabled());

    // Only the exact text "Evet" opens a screen, so "Hayır", an empty value and lower-case "evet"
    // must each bring the no-permission message instead.
    for (const QString &refused : {QStringLiteral("Hayır"), QString(), QStringLiteral("evet")}) {
        DM->setFlag(flag, refused);
        QTest::mouseClick(launcher, Qt::LeftButton);
    }
    // Three refused clicks give three identical messages and open no screen.
    QCOMPARE(app.dialogs.messages(), QStringList(3, QStringLiteral("Bu işlem için yetkiniz yoktur.")));
    QVERIFY(app.dialogs.screens().isEmpty());

    // Granted, the same click now opens the screen; its title is read inside onExec while it is
    // open.
    DM->setFlag(flag, QStringLiteral("Evet"));
    QString shownTitle;
    app.dialogs.onExec([&](QDialog *opened) {
        shownTitle = opened->windowTitle();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(launcher, Qt::LeftButton);
    QCOMPARE(app.dialogs.screens(), QStringList{screen});
    QCOMPARE(shownTitle, title);
}

// Today is 15 March 2026: of the active vehicles, one has an ended insurance and one an
// inspection ending within 30 days; the passive one and the one ending in 31 days do not count.
void MainWindowTest::documentWarningCountsActiveVehiclesAndOpensThem_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("listFlag");
    QTest::addColumn<QString>("panel"); // empty: hidden
    // The warning needs both the vehicle list flag and a non-Firma user; lacking either hides it.
    QTest::newRow("allowed") << "Kullanıcı" << "Evet" << "Belge uyarısı: 2 araç";
    QTest::newRow("no vehicle list") << "Kullanıcı" << "Hayır" << "";
    QTest::newRow("firm user") << "Firma" << "Evet" << "";
}

void MainWindowTest::documentWarningCountsActiveVehiclesAndOpensThem()
{
    QFETCH(QString, type);
    QFETCH(QString, listFlag);
    QFETCH(QString, panel);
    AppFixture app;
    // Sets the program's today inside a scope object so the destructor resets it to an invalid
    // date even when a QCOMPARE returns early.
    struct FixedToday
    {
        FixedToday() { Today::fix(QDate(2026, 3, 15)); }
        ~FixedToday() { Today::fix(QDate()); }
    } today;
    app.db.exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, DURUMU, KASKO_BITIS_TARIHI, MUAYENE_BITIS_TARIHI) VALUES"
                " ('34AA1', 'A', 'Aktif', '2026-03-14 00:00:00', '2027-01-01 00:00:00'),"
                " ('34BB2', 'B', 'Aktif', '2027-01-01 00:00:00', '2026-04-14 00:00:00'),"
                " ('34CC3', 'C', 'Aktif', '2027-01-01 00:00:00', '2026-04-15 00:00:00'),"
                " ('34DD4', 'D', 'Pasif', '2026-01-01 00:00:00', NULL)");
    // The user, every permission flag set to yes and then the vehicle list flag overridden are all
    // stored before start() and login(), so the main window reads them as it opens and the first
    // count already sees the four vehicles.
    const qint64 id = app.addUser("kullanici", AppFixture::hashed("parola"), type, "Test");
    QHash<QString, QString> flags;
    for (const QString &flag : Permissions::flagNames())
        flags.insert(flag, Permissions::Yes);
    flags.insert("KAracListesi", listFlag);
    app.addPermissions(id, flags);
    app.start();
    app.login("kullanici", "parola");
    QVERIFY(app.shell().anasayfa().isVisible());

    auto *warning = app.control<QLabel>("PanelBelgeUyari");
    // The panel is visible exactly when the row expects a text; hidden rows end here.
    QCOMPARE(warning->isVisible(), !panel.isEmpty());
    if (panel.isEmpty())
        return;
    QCOMPARE(warning->text(), panel);
    QVERIFY(warning->toolTip().contains("30 gün"));

    // A click opens the list narrowed to those vehicles; renewing one there lowers the count.
    int listed = -1;
    // Counts the list's rows only when the opened screen is a TAracKayit in its warning mode, then
    // renews 34AA1's insurance before the screen returns, so the count taken after it closes drops
    // from 2 to 1.
    app.dialogs.onExec([&](QDialog *screen) {
        auto *list = qobject_cast<TAracKayit *>(screen);
        if (list && list->FBelgeUyari)
            listed = DM->AraclarDB->rowCount();
        app.db.exec("UPDATE ARACLAR SET KASKO_BITIS_TARIHI='2027-03-14 00:00:00' WHERE PLAKA='34AA1'");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(warning, Qt::LeftButton);
    QCOMPARE(app.dialogs.screens(), QStringList{"TAracKayit"});
    // Two rows: the list holds just the warned vehicles, not all four.
    QCOMPARE(listed, 2);
    QCOMPARE(warning->text(), QString("Belge uyarısı: 1 araç"));

    // With nothing left to warn about the panel goes away.
    app.db.exec("UPDATE ARACLAR SET MUAYENE_BITIS_TARIHI='2027-04-14 00:00:00' WHERE PLAKA='34BB2'");
    // Closes the vehicles screen without changes; returning from it recounts, and with no vehicle
    // left to warn about the panel hides.
    app.dialogs.onExec([](QDialog *) { return int(QDialog::Rejected); });
    QTest::mouseClick(app.control<QToolButton>("spd_Araclar"), Qt::LeftButton);
    QVERIFY(!warning->isVisible());
}

void MainWindowTest::dovizKurlariOpensTheRateScreen()
{
    AppFixture app;
    app.loginAsNewUser("Firma");
    for (const QString &flag : Permissions::flagNames())
        DM->setFlag(flag, QString()); // the rate screen has no gate
    app.dialogs.onExec([](QDialog *) { return int(QDialog::Rejected); });
    // For a Firma user with every flag cleared the Raporlar button still opens DovizKurlari and
    // brings no permission message.
    QTest::mouseClick(app.control<QToolButton>("spd_Raporlar"), Qt::LeftButton);
    QCOMPARE(app.dialogs.screens(), QStringList{"DovizKurlari"});
    QVERIFY(app.dialogs.messages().isEmpty());
}

void MainWindowTest::styleFallsBackToTheStandardLook()
{
    auto &app = *qApp;
    // No AppFixture here, so the scripted dialogs are installed directly to catch the error.
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    // A style file that does not exist makes applyCyanDusk return false, report one error naming
    // the style, and leave the application's style sheet empty.
    QVERIFY(!AppStyle::applyCyanDusk(app, QStringLiteral(":/style/missing.qss")));
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY(dialogs.errors().first().contains(QStringLiteral("Cyan Dusk")));
    QVERIFY(app.styleSheet().isEmpty());

    // With its default file the style applies, and its rules address the menu panel by object
    // name.
    QVERIFY(AppStyle::applyCyanDusk(app));
    QVERIFY(app.styleSheet().contains(QStringLiteral("#Panel_MENU")));
    // Resets the style sheet so the application is left as it was before this case.
    app.setStyleSheet(QString());
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
