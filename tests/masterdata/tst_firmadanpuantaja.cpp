/*
 * Runs one end-to-end test that starts from an empty database and ends with a month's timesheet
 * rows. The firm list opens the firm editor and then the projects screen. The handlers queued with
 * onExec drive these modal screens, with enterFirm and enterProjectAndRoutes typing into them by
 * object name and pressing their buttons. After the list is gone, the test reads the new firm's
 * key from the database. It then opens the timesheet, picks the project through choose and asks
 * for the route rows. Finally it checks each stored tPuantaj row field by field.
 */
#include "DataGrid.h"
#include "FirmsFixture.h"
#include "TDM.h"
#include "TFirmaKayit.h"
#include "TFirmaProjeKayit.h"
#include "TFirmaProjeleri.h"
#include "TPuantaj.h"

#include <QComboBox>

// From an empty database to a month's timesheet: a firm, its project and two
// routes with their prices entered through the screens, then the timesheet
// creates the month's rows from those routes.
class TestFirmadanPuantaja : public QObject
{
    Q_OBJECT

private slots:
    void routesEnteredOnTheScreensFillTheMonth();
};

namespace {

// Only the name and contact are typed, since those are the two boxes the editor checks before it
// stores a firm. SPED_BTN_1 saves, and SpeedButton1 is pressed only after that.
void enterFirm(QWidget *editor)
{
    FirmsFixture::type(editor, "EditFirmaAdi", "Anka Tekstil");
    FirmsFixture::type(editor, "EditYetkili", "Ali Kaya");
    FirmsFixture::click(editor, "SPED_BTN_1");
    FirmsFixture::click(editor, "SpeedButton1");
}

// The project is named and SpeedButton2 is pressed before any route is typed. The routes then go
// in one at a time, with SpeedButton4 pressed after each set of four boxes.
void enterProjectAndRoutes(QWidget *screen)
{
    FirmsFixture::type(screen, "EditProjeAdi", "Fabrika");
    FirmsFixture::click(screen, "SpeedButton2");
    // Each route is name, plate, firm price and driver price, in the index order the loop reads
    // them. The plates hold spaces and lower case and the prices use a decimal comma, while the
    // stored rows are later expected to hold '34ABC12', 150.5 and 160.25.
    const QStringList routes[] = {{"Sabah", "34 abc 12", "150,5", "120"}, {"Akşam", "06xyz99", "200", "160,25"}};
    for (const QStringList &route : routes) {
        FirmsFixture::type(screen, "EditGuzergah", route[0]);
        FirmsFixture::type(screen, "ComPlaka", route[1]);
        FirmsFixture::type(screen, "EditFirmaTutar", route[2]);
        FirmsFixture::type(screen, "EditArabaciTutar", route[3]);
        FirmsFixture::click(screen, "SpeedButton4");
    }
    FirmsFixture::click(screen, "SpeedButton1");
}

// Emits activated by hand, because setCurrentIndex alone does not emit it; Qt sends activated only
// for a user's choice, and that is the signal the timesheet acts on.
void choose(QWidget *screen, const QString &comboName, const QString &text)
{
    auto *combo = FirmsFixture::find<QComboBox>(screen, comboName);
    const int index = combo->findText(text);
    // A combo with no matching entry reports the text that was looked for.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QCoreApplication::processEvents(); // the timesheet handles a choice once the event that made it is done
}

} // namespace

void TestFirmadanPuantaja::routesEnteredOnTheScreensFillTheMonth()
{
    FirmsFixture fx;
    // All four tables start empty, so every row counted later was written through the screens.
    QCOMPARE(fx.count("FIRMALAR") + fx.count("PROJELER") + fx.count("GUZERGAHLAR") + fx.count("tPuantaj"), 0);
    // The vehicles and the user's firm list come from screens of their own.
    fx.exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC12', 'Kemal Usta'), ('06XYZ99', 'Selim Ağa')");

    {
        TFirmaProjeKayit list;
        FirmsFixture::show(&list);
        // Registered before the Ekle click below, this handler fills and saves the firm inside the
        // editor's modal run. It hands back the editor's own result as the outcome of that run.
        fx.dialogs().onExec([](QDialog *editor) {
            enterFirm(editor);
            return editor->result();
        });
        fx.dialogs().answer(true); // the new firm joins the user's firms
        FirmsFixture::click(&list, "SpeedButton2");
        fx.dialogs().onExec([](QDialog *screen) {
            enterProjectAndRoutes(screen);
            return screen->result();
        });
        // Projeler opens the projects screen for the focused row, which here can only be the one
        // new firm.
        FirmsFixture::click(&list, "SpeedButton4");
        // Both screens, in the order they were opened, show that each handler met the screen it
        // was meant for.
        QCOMPARE(fx.dialogs().screens(), (QStringList{"TFirmaKayit", "TFirmaProjeleri"}));
    }
    // The one question is the offer to add the new firm to the user's firms, answered yes above.
    QCOMPARE(fx.dialogs().questions().size(), 1);
    fx.dialogs().clear();
    const QString firm = fx.stored("SELECT KIMLIK FROM FIRMALAR WHERE FIRMA_ADI='Anka Tekstil'").toString();
    QVERIFY(!firm.isEmpty());
    // Exactly one KullaniciFirmalar row for user 7 shows that the yes answer assigned the firm
    // once.
    QCOMPARE(fx.count("KullaniciFirmalar", "KullaniciNo=7 AND FirmaNo=" + firm), 1);

    // The timesheet opens on the fixture's day, in March 2026.
    {
        TPuantaj timesheet;
        FirmsFixture::show(&timesheet);
        // The firm combo already shows the new firm without a choice being made.
        QCOMPARE(FirmsFixture::find<QComboBox>(&timesheet, "ComFirmalar")->currentText(), QString("Anka Tekstil"));
        choose(&timesheet, "ComProje", "Fabrika");
        // SpeedGuzergahEkle makes the month's rows from the chosen project's routes, one row per
        // route.
        FirmsFixture::click(&timesheet, "SpeedGuzergahEkle");
        DataGrid *grid = FirmsFixture::grid(&timesheet, "cxGridDBTableView1");
        QStringList shown = FirmsFixture::listed(grid, "GUZERGAH");
        // Sorted, so only which routes are shown is checked, not the order the grid lists them in.
        shown.sort();
        QCOMPARE(shown, (QStringList{"Akşam", "Sabah"}));
    }

    // Counted after the timesheet is destroyed, so these are stored rows, not just rows on screen.
    QCOMPARE(fx.count("tPuantaj"), 2);
    // Both rows carry the fixture's month and year and the firm key read above.
    QCOMPARE(fx.count("tPuantaj", "DONEM_AY='Mart' AND DONEM_YIL='2026' AND FIRMA_KIMLIK='" + firm + "'"), 2);
    const QString sabah = " FROM tPuantaj WHERE GUZERGAH='Sabah'";
    // The stored plate has ARACLAR's spelling, not the typed '34 abc 12', and the owner checked
    // next is ARACLAR's owner for that plate.
    QCOMPARE(fx.stored("SELECT ARAC_PLAKA" + sabah).toString(), QString("34ABC12"));
    QCOMPARE(fx.stored("SELECT ARAC_SAHIBI" + sabah).toString(), QString("Kemal Usta"));
    // The firm price '150,5', typed with a decimal comma, reads back as 150.5.
    QCOMPARE(fx.stored("SELECT FIRMA_TUTAR" + sabah).toDouble(), 150.5);
    QCOMPARE(fx.stored("SELECT ARABACI_TUTAR" + sabah).toDouble(), 120.0);
    QCOMPARE(fx.stored("SELECT PROJE_ADI" + sabah).toString(), QString("Fabrika"));
    const QString aksam = " FROM tPuantaj WHERE GUZERGAH='Akşam'";
    QCOMPARE(fx.stored("SELECT ARAC_PLAKA" + aksam).toString(), QString("06XYZ99"));
    QCOMPARE(fx.stored("SELECT ARAC_SAHIBI" + aksam).toString(), QString("Selim Ağa"));
    QCOMPARE(fx.stored("SELECT FIRMA_TUTAR" + aksam).toDouble(), 200.0);
    // The driver price '160,25' reads back as 160.25.
    QCOMPARE(fx.stored("SELECT ARABACI_TUTAR" + aksam).toDouble(), 160.25);
    // clear() emptied the record once the list was done, so this checks that the timesheet showed
    // no box at all.
    QVERIFY(fx.dialogs().shown().isEmpty());
}

QTEST_MAIN(TestFirmadanPuantaja)
#include "tst_firmadanpuantaja.moc"
