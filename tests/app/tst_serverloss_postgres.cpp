/*
 * Runs each screen against a private PostgreSQL server that the test stops and restarts.
 * initTestCase starts the server and exports the test-backend variables, so every fixture built
 * later puts its database there. screenCase turns a data-row name into three callbacks: open, act
 * and done. The main test opens the screen with the server up, stops the server, runs act and
 * expects exactly one error. It then restarts the server, runs act again and checks done. m_screen
 * owns the screen shown by showOwn, m_opener owns any list it was opened from, and cleanup drops
 * both before the fixture.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "PrivatePostgres.h"
#include "TAracKayit.h"
#include "TAracKayitEkle.h"
#include "TDM.h"
#include "TEkstraPuantaj.h"
#include "TFirmaKayit.h"
#include "TFirmaProjeKayit.h"
#include "TFirmaProjeleri.h"
#include "TIstatistik.h"
#include "TKullaniciHesaplari.h"
#include "TKullaniciYetkileri.h"
#include "TNakitGirisCikis.h"
#include "TNakitGirisCikisEkle.h"
#include "TPPuantajYazdir.h"
#include "TimesheetFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

// The database server goes away under each screen: the screen's action then ends in one
// clear message, the program goes on, and once the server is back the same action works
// again on the same open screen. A search box typed into while the server is gone shows
// one error, not one per keystroke. The test runs a PostgreSQL server of its own, since it
// stops it.
class ServerLossTest : public QObject
{
    Q_OBJECT

private slots:
    // Skips every test of the class when no PostgreSQL server programs exist. Otherwise it starts
    // the one server the whole run shares.
    void initTestCase();
    void init();
    void cleanup();
    void actionFailsClearlyAndWorksWhenTheServerIsBack_data();
    void actionFailsClearlyAndWorksWhenTheServerIsBack();
    void searchBoxShowsOneErrorPerOutage_data();
    void searchBoxShowsOneErrorPerOutage();
    void loginAfterARestartSaysSoAndWorksAgain();

private:
    // Passing a new screen deletes the previous one through m_screen. The same typed pointer is
    // returned so callers can keep using the concrete screen.
    template <typename Screen> Screen *showOwn(Screen *screen)
    {
        m_screen.reset(screen);
        ScreenFixture::show(screen);
        return screen;
    }
    // Fails the current test with the server's own error text when the stop does not succeed.
    void serverDown() { QVERIFY2(m_server->stop(), qPrintable(m_server->error())); }
    void serverBack();
    QWidget *openSearchList(const QString &list);
    // What a screen's action did, checked once the server is back.
    struct Case
    {
        // open runs with the server up; act runs twice, first with the server down and then with
        // it back; done judges the effect of the second run.
        std::function<void()> open;
        std::function<void()> act;
        std::function<bool()> done;
    };
    Case screenCase(const QString &name);

    // Started once in initTestCase and shared by every test; null when the class was skipped.
    std::unique_ptr<PrivatePostgres> m_server;
    // Null during the login test, which builds its own AppFixture instead.
    std::unique_ptr<TimesheetFixture> m_fx;
    std::unique_ptr<QWidget> m_screen;
    // Holds a list screen that the action screen was opened from, for cases whose saved row must
    // join that list.
    std::unique_ptr<QWidget> m_opener;
};

void ServerLossTest::initTestCase()
{
    if (!PrivatePostgres::available())
        QSKIP("no PostgreSQL server programs are installed (an embedded database has no server to lose)");
    m_server = std::make_unique<PrivatePostgres>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // Every test database of this run lives on the private server.
    const ConnectionSettings server = m_server->settings(QStringLiteral("postgres"));
    // Set before init builds the first TimesheetFixture, so each test's database is created on
    // this server rather than on an embedded one.
    qputenv("TAVRELO_TEST_BACKEND", "postgres");
    qputenv("TAVRELO_TEST_PG_HOST", server.host.toUtf8());
    qputenv("TAVRELO_TEST_PG_PORT", QByteArray::number(server.port));
    qputenv("TAVRELO_TEST_PG_USER", server.user.toUtf8());
}

void ServerLossTest::init()
{
    // The login test builds its own AppFixture, so it gets no TimesheetFixture here and m_fx stays
    // null.
    if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("loginAfterARestartSaysSoAndWorksAgain"))
        m_fx = std::make_unique<TimesheetFixture>();
}

void ServerLossTest::cleanup()
{
    // The screens go first, while the fixture and its database connection they were built on still
    // exist.
    m_screen.reset();
    m_opener.reset();
    // A failed test may have left the server stopped; its database is dropped on a running one.
    if (m_server && m_fx && QTest::currentTestFailed() && m_server->restart())
        m_fx->db().reconnect();
    // Dropping the fixture last drops its database, which needs the server running; the restart
    // above covers a failed test.
    m_fx.reset();
}

void ServerLossTest::serverBack()
{
    // The fixture's connection is opened again after the restart, so that its later queries and
    // done() checks reach the new server process.
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    m_fx->db().reconnect();
}

ServerLossTest::Case ServerLossTest::screenCase(const QString &name)
{
    // Looks the box up in m_screen at call time, so it finds the box of whichever screen is
    // current when the lambda runs.
    auto comboBox = [this](const QString &box) -> QComboBox * { return ScreenFixture::find<QComboBox>(m_screen.get(), box); };
    auto choose = [comboBox](const QString &box, const QString &text) {
        QComboBox *combo = comboBox(box);
        combo->setCurrentIndex(combo->findText(text));
        // setCurrentIndex on its own does not emit activated, which Qt emits only for user
        // choices, so it is emitted here to reach the screen's handler.
        emit combo->activated(combo->currentIndex());
    };
    // act toggles the month: the down run moves away from the opening month and the back run moves
    // again. done then checks the rows of whichever month is shown.
    if (name == "timesheet month") {
        // Down: another month is asked for; back: the month asked for again is listed.
        return {[this] { m_fx->open(); },
                [this] {
                    // True while Mart is shown, so the next choice is Şubat; otherwise Mart is
                    // chosen.
                    const bool february = m_fx->combo("ComAy")->currentText() == "Mart";
                    m_fx->choose("ComAy", february ? "Şubat" : "Mart");
                },
                [this] { return m_fx->combo("ComAy")->currentText() == "Mart" ? m_fx->listed("GUZERGAH").contains("Gece")
                                                                             : m_fx->listed("GUZERGAH") == QStringList{"Sabah"}; }};
    }
    if (name == "timesheet day cell") {
        return {[this] {
                    m_fx->open();
                    DataGrid *grid = m_fx->grid();
                    grid->setFocus();
                    // Puts the cursor on the G5 cell of the Sabah row. F2 then opens its editor
                    // and 3 is typed into it, leaving an edit that is not yet posted.
                    grid->setCurrentIndex(grid->cellIndex(m_fx->rowOf("Sabah"), "G5"));
                    QTest::keyClick(grid, Qt::Key_F2);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
                },
                // What leaving the row or closing the screen does.
                [this] { m_fx->grid()->postPendingEdit(); },
                [this] { return m_fx->stored("SELECT G5 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart'"
                                             " AND DONEM_YIL='2026'").toInt() == 3; }};
    }
    // The screen's F fields are set before showOwn shows it, so they are in place when the screen
    // first reads from the database.
    if (name == "print screen (Araç Sahibi Yazdır)") {
        return {[this] {
                    auto *screen = new TPPuantajYazdir();
                    screen->FFirma = "1";
                    screen->FYil = "2026";
                    screen->FAy = "Mart";
                    screen->FPlaka = "34ABC12";
                    showOwn(screen);
                },
                [this] { ScreenFixture::click(m_screen.get(), "SpeedArabaci"); },
                [this] { return m_fx->dialogs().screens().contains("RaporOnizleme"); }};
    }
    if (name == "statistics") {
        // act picks the first year offered. done only checks that the back run raised no error.
        return {[this] { showOwn(new TIstatistik()); },
                [choose, comboBox] { choose("ComYil", comboBox("ComYil")->itemText(0)); },
                [this] { return m_fx->dialogs().errors().isEmpty(); }};
    }
    if (name == "vehicle editor") {
        return {[this] {
                    auto *editor = new TAracKayitEkle();
                    editor->FGelen = TAracKayitEkle::Duzenle;
                    editor->FGelenPlaka = "34ABC12";
                    showOwn(editor);
                    // The new text is typed once in open, so both act runs try to save the same
                    // value.
                    ScreenFixture::retype(ScreenFixture::box(editor, "EditMarkaModel"), "Otokar Doruk");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SPED_BTN_1"); },
                [this] { return m_fx->stored("SELECT MARKA_MODEL FROM ARACLAR WHERE PLAKA='34ABC12'").toString() == "Otokar Doruk"; }};
    }
    if (name == "firm editor") {
        return {[this] {
                    auto *editor = new TFirmaKayit();
                    editor->FGelen = TFirmaKayit::EditMode;
                    editor->FFirmaNo = "2";
                    showOwn(editor);
                    ScreenFixture::retype(ScreenFixture::box(editor, "EditYetkili"), "Deniz Hanım");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SPED_BTN_1"); },
                [this] { return m_fx->stored("SELECT YETKILI FROM FIRMALAR WHERE KIMLIK=2").toString() == "Deniz Hanım"; }};
    }
    if (name == "projects and routes") {
        return {[this] {
                    auto *screen = new TFirmaProjeleri();
                    screen->FFirmaNo = "1";
                    screen->FFirmaAdi = "Anka Tekstil";
                    showOwn(screen);
                    ScreenFixture::type(screen, "EditProjeAdi", "Şantiye");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SpeedButton2"); },
                [this] { return m_fx->db().count("PROJELER", "PROJE_ADI='Şantiye'") == 1; }};
    }
    if (name == "voucher entry") {
        return {[this, comboBox] {
                    // Opened from the voucher list, whose rows a new voucher joins.
                    m_opener = std::make_unique<TNakitGirisCikis>();
                    ScreenFixture::show(m_opener.get());
                    showOwn(new TNakitGirisCikisEkle());
                    comboBox("ComFisTuru")->setCurrentIndex(0);
                    comboBox("ComPlaka")->setEditText("34ABC12");
                    ScreenFixture::type(m_screen.get(), "EditTutar", "125");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SpeedButton4"); },
                [this] { return m_fx->db().count("NAKIT_HAREKET", "PLAKA='34ABC12' AND TUTAR=125") == 1; }};
    }
    if (name == "extra entry") {
        return {[this, comboBox] {
                    m_fx->open(); // opened from the timesheet, whose rows the extra row joins
                    // Opened after the timesheet, which stays with the fixture; only the entry
                    // screen is owned through m_screen.
                    TEkstraPuantaj *entry = showOwn(TimesheetFixture::newExtraEntry());
                    ScreenFixture::type(entry, "EditGuzergah", "Ek Sefer");
                    comboBox("ComPlaka")->setEditText("34ABC12");
                    ScreenFixture::type(entry, "EditFirmaTutar", "10");
                    ScreenFixture::type(entry, "EditArabaciTutar", "8");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SPED_BTN_1"); },
                [this] { return m_fx->db().count("tPuantaj", "GUZERGAH='Ek Sefer'") == 1; }};
    }
    if (name == "user accounts") {
        return {[this] {
                    auto *screen = showOwn(new TKullaniciHesaplari());
                    ScreenFixture::type(screen, "EditKullaniciAdi", "zeynep");
                    ScreenFixture::type(screen, "EditKullaniciSifre", "gizli-12");
                    ScreenFixture::type(screen, "EditGorunenAd", "Zeynep Ak");
                },
                [this] { ScreenFixture::click(m_screen.get(), "SpeedButton1"); },
                [this] { return m_fx->db().count("KULLANICILAR", "KULLANICI_ADI='zeynep'") == 1; }};
    }
    if (name == "permissions") {
        // Closing the editor stores its selectors; a close that cannot store keeps it open.
        return {[this, choose] {
                    // User 9 is inserted straight into the table, so the permissions editor has an
                    // account to open.
                    m_fx->exec("INSERT INTO KULLANICILAR (KIMLIK, KULLANICI_ADI, SIFRE, TURU, GORUNEN_AD)"
                               " VALUES (9, 'mehmet', 'x', 'Kullanıcı', 'Mehmet Kaya')");
                    auto *editor = new TKullaniciYetkileri();
                    editor->KKunllaniciNo = "9";
                    showOwn(editor);
                    choose("KNakitGirisCikisSil", "Evet");
                },
                [this] { static_cast<QDialog *>(m_screen.get())->reject(); },
                [this] { return !m_screen->isVisible()
                             && m_fx->stored("SELECT KNakitGirisCikisSil FROM KullaniciYetkileri WHERE KullaniciNo='9'")
                                    .toString() == "Evet"; }};
    }
    // The three lists: their search, re-read as the box changes.
    return {[this, name] { openSearchList(name); },
            [this] {
                // The three list cases reach this fallback. Their search box and searched column
                // are read from the dynamic properties that openSearchList set.
                QLineEdit *search = m_screen->findChild<QLineEdit *>(m_screen->property("searchBox").toString());
                // Alternates between "3" and empty, so each act run changes the text and sets off
                // a new search.
                ScreenFixture::retype(search, search->text() == "3" ? "" : "3");
            },
            [this] { return !ScreenFixture::listed(ScreenFixture::grid(m_screen.get(), "cxGridYS_LISTEDBTableView1"),
                                                   m_screen->property("searchField").toString()).isEmpty(); }};
}

QWidget *ServerLossTest::openSearchList(const QString &list)
{
    // The voucher's plate 34ABC12 and the firm name 3M Türkiye both start with "3", so a "3"
    // search lists a row in each of the three lists.
    m_fx->exec("INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, FIS_TARIHI) VALUES ('Yakıt Fişi', '34ABC12', 5,"
               " '2026-03-15 00:00:00')");
    m_fx->exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (50, '3M Türkiye')");
    QWidget *screen = nullptr;
    // Any name other than the vehicle or firm list opens the voucher list.
    if (list == "vehicle list")
        screen = showOwn(new TAracKayit());
    else if (list == "firm list")
        screen = showOwn(new TFirmaProjeKayit());
    else
        screen = showOwn(new TNakitGirisCikis());
    const bool vouchers = list == "voucher list";
    // Kept as dynamic properties on the screen so that screenCase and
    // searchBoxShowsOneErrorPerOutage can find the box without knowing which list is open.
    screen->setProperty("searchBox", list == "vehicle list" ? "EditPlaka" : vouchers ? "EditPalaka" : "EditFirma");
    screen->setProperty("searchField", list == "firm list" ? "FIRMA_ADI" : "PLAKA");
    return screen;
}

void ServerLossTest::actionFailsClearlyAndWorksWhenTheServerIsBack_data()
{
    QTest::addColumn<QString>("screen");
    // Each name must match a branch of screenCase. The three list names match none of them and
    // take its search-list fallback.
    for (const char *screen : {"timesheet month", "timesheet day cell", "print screen (Araç Sahibi Yazdır)", "statistics",
                               "vehicle list", "vehicle editor", "firm list", "firm editor", "projects and routes",
                               "voucher list", "voucher entry", "extra entry", "user accounts", "permissions"})
        QTest::newRow(screen) << QString(screen);
}

void ServerLossTest::actionFailsClearlyAndWorksWhenTheServerIsBack()
{
    QFETCH(QString, screen);
    const Case action = screenCase(screen);
    action.open();
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    // The timesheet cases open through the fixture and leave m_screen empty, so their window is
    // the fixture's screen.
    QWidget *window = m_screen ? m_screen.get() : m_fx->screen();

    serverDown();
    // Cleared after the server stops, so only errors raised by the action itself are counted.
    m_fx->dialogs().clear();
    action.act();
    const QStringList errors = m_fx->dialogs().errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains("Sunucu bağlantısı koptu") || errors.first().startsWith("Veritabanına bağlanılamadı"),
             qPrintable(errors.first()));
    QVERIFY(window->isVisible());

    serverBack();
    m_fx->dialogs().clear();
    // Set before the second run, because a successful save may ask a question that a failed one
    // did not.
    m_fx->dialogs().answer(false); // a question after a save (print the voucher again?) is answered No
    action.act();
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QVERIFY(action.done());
}

void ServerLossTest::searchBoxShowsOneErrorPerOutage_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("vehicles") << "vehicle list";
    QTest::newRow("firms") << "firm list";
    QTest::newRow("vouchers") << "voucher list";
}

void ServerLossTest::searchBoxShowsOneErrorPerOutage()
{
    QFETCH(QString, list);
    QWidget *screen = openSearchList(list);
    QLineEdit *search = screen->findChild<QLineEdit *>(screen->property("searchBox").toString());
    DataGrid *grid = ScreenFixture::grid(screen, "cxGridYS_LISTEDBTableView1");
    const QString field = screen->property("searchField").toString();
    // Two outages in a row show that the single error is allowed again on the next outage and is
    // not held back for good.
    for (int outage = 1; outage <= 2; ++outage) {
        serverDown();
        m_fx->dialogs().clear();
        // Several keystrokes while the server is down; exactly one error must follow from all of
        // them.
        ScreenFixture::retype(search, "34");
        ScreenFixture::type(search, "ABC");
        QCOMPARE(m_fx->dialogs().errors().size(), 1);
        serverBack();
        // The first keystroke with the server back searches again, quietly.
        ScreenFixture::retype(search, "3");
        QCOMPARE(m_fx->dialogs().errors().size(), 1);
        QVERIFY(!ScreenFixture::listed(grid, field).isEmpty());
    }
}

// The login window, open since start-up, meets the server restarted: the login says the
// connection was lost (it never takes the server for a database without tables), and the
// next login works.
void ServerLossTest::loginAfterARestartSaysSoAndWorksAgain()
{
    // The AppFixture brings its own database and the login window that opens at start-up; m_fx is
    // null in this test.
    AppFixture app;
    app.addUser("ayse", AppFixture::hashed("bir"), "Kullanıcı", "Ayşe Yılmaz");
    AppShell &shell = app.start();
    QVERIFY(DM->DB.isOpen());
    QVERIFY2(m_server->restart(), qPrintable(m_server->error()));
    // Only the fixture's own connection is reopened; the program's DM connection still points at
    // the old server process when login runs.
    app.db.reconnect();
    app.login("ayse", "bir");
    // No question must appear. The login must not treat the restarted server as a database without
    // tables.
    QCOMPARE(app.dialogs.questions(), QStringList());
    QCOMPARE(app.dialogs.errors().size(), 1);
    QVERIFY2(app.dialogs.errors().first().contains("Sunucu bağlantısı koptu"), qPrintable(app.dialogs.errors().first()));
    QVERIFY(shell.KullaniciGiris.isVisible());

    app.dialogs.clear();
    app.login("ayse", "bir");
    QVERIFY2(app.dialogs.errors().isEmpty(), qPrintable(app.dialogs.errors().join('\n')));
    QVERIFY(shell.anasayfa().isVisible());
    QCOMPARE(DM->KKullanci, QString("ayse"));
}

QTEST_MAIN(ServerLossTest)
#include "tst_serverloss_postgres.moc"
