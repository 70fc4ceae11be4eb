#include "ConnectionSettingsStore.h"
#include "DataGrid.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ServerPreparation.h"
#include "TDM.h"
#include "TKullaniciGiris.h"
#include "TPPuantajYazdir.h"
#include "TimesheetFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

#include <memory>

// A customer's ("Firma") account on a database prepared for account logins logs in through
// the login window as its own server login, opens its firm's timesheet, types a day cell
// and prints the firm printout; the server gives it nothing of another firm, and the
// screens work although it may not read the owner's columns.
class FirmaLoginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firmaLoginWorksItsOwnFirmsTimesheet();

private:
    std::unique_ptr<TimesheetFixture> m_fx;
};

void FirmaLoginTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TAVRELO_TEST_PG_PORT"))
        QSKIP("needs the test PostgreSQL server (scripts/test.sh starts it)");
    qputenv("TAVRELO_TEST_BACKEND", "postgres");
}

void FirmaLoginTest::firmaLoginWorksItsOwnFirmsTimesheet()
{
    m_fx = std::make_unique<TimesheetFixture>();
    TimesheetFixture &fx = *m_fx;
    const ConnectionSettings server = fx.db().settings();
    const QString login = server.database + QStringLiteral("_Müşteri O'Neil");
    const QString password = QStringLiteral("Firma'Şif-1"); // the login window takes 12 characters

    // The account: type "Firma", firm 1 only, may edit and print the timesheet.
    QSqlQuery owner(fx.db().checkConnection());
    QVERIFY(owner.prepare("INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU, GORUNEN_AD) VALUES (?, 'Firma', 'Anka Portal')"
                          " RETURNING KIMLIK"));
    owner.addBindValue(login);
    QVERIFY(owner.exec() && owner.next());
    const qint64 account = owner.value(0).toLongLong();
    fx.exec(QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%1, 1)").arg(account));
    fx.exec(QStringLiteral("INSERT INTO KullaniciYetkileri (KullaniciNo, KPuantajListe, KPuantajDuzenle,"
                           " KPuantajFirmaFiyatiGor, KPuantajFirmaYazdir) VALUES ('%1', 'Evet', 'Evet', 'Evet', 'Evet')")
                .arg(account));

    // The database prepared as its owner does it, then the account's password set as the
    // accounts screen sets it.
    if (!fx.db().scalar("SELECT to_regprocedure('tavrelo_hazir()') IS NOT NULL").toBool()) {
        ServerPreparation preparation(fx.db().checkConnection());
        const ServerPreparation::Report report = preparation.run(
            {server.database + QStringLiteral("_yonetici"), QStringLiteral("Yonetici-1"), QString()});
        QVERIFY2(report.refusedNames.isEmpty(), qPrintable(report.refusedNames.join('\n')));
    }
    QVERIFY(owner.prepare("SELECT tavrelo_hesap_sifresi(?, ?)"));
    owner.addBindValue(account);
    owner.addBindValue(QString::fromLatin1(ServerPreparation::scramVerifier(fx.db().checkConnection(), password, login)));
    QVERIFY2(owner.exec(), qPrintable(owner.lastError().text()));

    StoredServerSettings stored{DatabaseKind::PostgreSql, QStringLiteral("%1:%2").arg(server.host).arg(server.port),
                                QString(), QString(), server.database};
    stored.accountLogins = true;
    ConnectionSettingsStore::write(stored);

    TKullaniciGiris window;
    ScreenFixture::show(&window);
    QCoreApplication::processEvents();
    ScreenFixture::retype(ScreenFixture::box(&window, "editKULLANICI_ADI"), login);
    ScreenFixture::retype(ScreenFixture::box(&window, "edtSIFRE"), password);
    QTest::mouseClick(window.findChild<QPushButton *>("SPED_BTN_1"), Qt::LeftButton);
    QVERIFY2(fx.dialogs().shown().isEmpty(), qPrintable((fx.dialogs().messages() + fx.dialogs().errors()).join('\n')));
    QCOMPARE(DM->KTuru, QStringLiteral("Firma"));
    QCOMPARE(DM->KKunllaniciNo, QString::number(account));
    QSqlQuery who(DM->DB.database());
    QVERIFY(who.exec("SELECT session_user") && who.next());
    QCOMPARE(who.value(0).toString(), login);

    // Its own firm's rows only, every listed field there but the owner's.
    fx.open();
    QVERIFY2(fx.dialogs().shown().isEmpty(), qPrintable((fx.dialogs().messages() + fx.dialogs().errors()).join('\n')));
    QVERIFY(fx.grid() && fx.grid()->model());
    QCOMPARE(fx.items("ComFirmalar"), QStringList{"Anka Tekstil"});
    const Dataset &listedRows = *DM->PuantajDB;
    for (int row = 0; row < listedRows.rowCount(); ++row)
        QCOMPARE(listedRows.textAt(row, listedRows.fieldIndex("FIRMA_KIMLIK")), QStringLiteral("1"));
    QCOMPARE(fx.listed("GUZERGAH").size(), 2);
    QVERIFY(fx.listed("GUZERGAH").contains("Sabah"));
    QVERIFY(fx.listed("GUZERGAH").contains("Gece"));
    QCOMPARE(fx.label("LabelTEK"), QStringLiteral("Tek: 5,5"));
    fx.choose("ComProje", "Fabrika");
    QCOMPARE(fx.items("ComGuzergahlar"), (QStringList{"", "Akşam", "Sabah"}));
    QCOMPARE(fx.listed("GUZERGAH"), QStringList{"Sabah"});
    // No other firm is there to ask for: the server gives this login none of its rows.
    QSqlQuery others(DM->DB.database());
    QVERIFY(others.exec("SELECT COUNT(*) FROM tPuantaj WHERE FIRMA_KIMLIK <> '1'") && others.next());
    QCOMPARE(others.value(0).toInt(), 0);

    // A day cell typed reaches the database.
    DataGrid *grid = fx.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(fx.rowOf("Sabah"), "G5"));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QVERIFY(grid->postPendingEdit());
    QVERIFY2(fx.dialogs().shown().isEmpty(), qPrintable(fx.dialogs().errors().join('\n')));
    QCOMPARE(fx.stored("SELECT G5 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'")
                 .toInt(), 4);
    // The owner's columns of the row are as they were.
    QCOMPARE(fx.stored("SELECT ARABACI_TUTAR FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart'"
                       " AND DONEM_YIL='2026'").toDouble(), 120.0);
    QCOMPARE(fx.stored("SELECT ARAC_SAHIBI FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart'"
                       " AND DONEM_YIL='2026'").toString(), QStringLiteral("Kemal Usta"));

    // The firm printout of the listed rows.
    PreparedReport printed;
    bool printScreenShown = false;
    fx.dialogs().onExec([&](QDialog *dialog) {
        auto *screen = qobject_cast<TPPuantajYazdir *>(dialog);
        if (!screen || !ScreenFixture::activate(screen))
            return int(QDialog::Rejected);
        printScreenShown = true;
        fx.dialogs().onExec([&](QDialog *preview) {
            if (preview->objectName() == QLatin1String("RaporOnizleme"))
                printed = frxRAPOR().prepared();
            return int(QDialog::Accepted);
        });
        screen->findChild<QToolButton *>("SpeedFirma")->click();
        return int(QDialog::Rejected);
    });
    fx.click("SpeedYazdir");
    QVERIFY(printScreenShown);
    QVERIFY2(fx.dialogs().errors().isEmpty(), qPrintable(fx.dialogs().errors().join('\n')));
    QCOMPARE(printed.title, QStringLiteral("Puantaj Raporu - Anka Tekstil - Mart 2026"));
    QCOMPARE(printed.pageCount(), 1);
    QVERIFY(printed.pages[0].findText("Anka Tekstil / Fabrika"));
    QVERIFY(!printed.pages[0].findText("Bora Gıda"));
    const auto rows = printed.pages[0].itemsOfBand("Detay");
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows[0]->object.text, QStringLiteral(" Sabah"));
    m_fx.reset();
}

QTEST_MAIN(FirmaLoginTest)
#include "tst_firmalogin_postgres.moc"
