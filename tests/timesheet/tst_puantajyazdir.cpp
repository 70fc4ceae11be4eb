/*
 * Tests the print screen that the timesheet screen's Yazdır button opens: which panels the
 * permission flags show, the firm and owner printouts and their figures, saved PDFs and a real
 * print queue. openPrintScreen clicks the button and runs a test's callback while the modal screen
 * is open. It then checks that the timesheet's grid, route list, trip label and reload count did
 * not change. Inside the callback, printWith presses a print button and keeps the prepared report
 * the preview showed, and textOf picks one named object's text out of such a report. init adds a
 * vehicle, bank details, three timesheet rows and four vouchers to the fixture's data.
 */
#include "DataGrid.h"
#include "Permissions.h"
#include "Report.h"
#include "ReportPreview.h"
#include "TDM.h"
#include "TPPuantajYazdir.h"
#include "TimesheetFixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QDirIterator>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The timesheet's print screen, driven from the timesheet screen's "Yazdır".
//
// Besides the fixture's world: Nuri Bey owns 34DEF34 and 34NUR01. Mart 2026 rows
// at owner prices: "Merkez Servis" (firm 2, 34DEF34) 1 trip x 160; "Akşam" (firm 1,
// 34DEF34) 12,5 x 110,25 = 1.378,125 -> 1.378,13; "Gece Ek" (firm 1, 34NUR01)
// 3 x 33,33 = 99,99; an Şubat row of 34DEF34 that no statement of Mart shows.
// Vouchers of Mart 2026: 34DEF34 250,50 and 1.000,00; 34NUR01 99,90; one of
// Şubat for 34DEF34.
class TestPuantajYazdir : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fx.reset(); }

    void screenShowsThePanelsTheFlagsAllow_data();
    void screenShowsThePanelsTheFlagsAllow();
    void printoutsNeedTheirSelectionAndFlag_data();
    void printoutsNeedTheirSelectionAndFlag();
    void firmPrintoutPrintsTheListedRows();
    void firmPrintoutAfterAnOwnerPrintoutPrintsTheTimesheetRows();
    void ownerStatementMatchesTheHandComputedTable_data();
    void ownerStatementMatchesTheHandComputedTable();
    void ownerStatementOfAPlateWithoutAVehicleRecord();
    void screenNamesWhatItWillPrint();
    void vatAndWithholdingAreRememberedPerLogin();
    void allVehiclesStatementNamesTheOwnerAndItsPlates();
    void periodLineWithVouchersButNoTrips();
    void printingAMonthWithValuesOnDaysItHasNotWarns();
    void printoutsSavedAsPdfReadTheFigures();
    void previewPrintsToARealQueue();

private:
    // Presses "Yazdır" on the timesheet screen and runs `onScreen` on the print screen.
    void openPrintScreen(const std::function<void(TPPuantajYazdir *)> &onScreen);
    // Presses a print button and returns the pages the preview showed.
    PreparedReport printWith(TPPuantajYazdir *screen, const QString &button);
    // Returns the text of the first prepared item with the given object name, searching every
    // page.
    static QString textOf(const PreparedReport &report, const QString &objectName);

    std::unique_ptr<TimesheetFixture> m_fx;
};

void TestPuantajYazdir::init()
{
    m_fx = std::make_unique<TimesheetFixture>();
    // 34NUR01 gets its own vehicle record and bank, so the bank printed on an owner statement
    // shows which plate's record was used. The Şubat row and voucher show that a Mart statement
    // keeps to its month.
    const QStringList rows = {
        "UPDATE ARACLAR SET BANKA = 'Halkbank', ARAC_SAHIBI_IBAN = 'TR33 0006 1005 1978 6457 8413 26' WHERE PLAKA = '34DEF34'",
        "INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, BANKA) VALUES ('34NUR01', 'Nuri Bey', 'Ziraat')",
        "INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_ADI, GUZERGAH, ARAC_PLAKA, ARAC_SAHIBI, DONEM_AY, DONEM_YIL,"
        " G1, G2, G5, FIRMA_TUTAR, ARABACI_TUTAR) VALUES"
        " ('1', 'Anka Tekstil', 'Fabrika', 'Akşam', '34DEF34', 'Nuri Bey', 'Mart', '2026', 10, 2.5, NULL, 150.5, 110.25),"
        " ('1', 'Anka Tekstil', 'Depo', 'Gece Ek', '34NUR01', 'Nuri Bey', 'Mart', '2026', NULL, NULL, 3, 40, 33.33),"
        " ('1', 'Anka Tekstil', 'Fabrika', 'Akşam', '34DEF34', 'Nuri Bey', 'Şubat', '2026', 9, NULL, NULL, 150.5, 110.25)",
        "INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, ODEME_TURU, FIS_TARIHI, FIS_NO, YIL, AY, ARAC_SAHIBI) VALUES"
        " ('Yakıt Fişi', '34DEF34', 250.50, 'Nakit', '2026-03-05 00:00:00', 'Y-1', '2026', 'Mart', 'Nuri Bey'),"
        " ('Nakit Avans', '34DEF34', 1000, 'Havale', '2026-03-20 00:00:00', 'A-7', '2026', 'Mart', 'Nuri Bey'),"
        " ('Trafik Cezası', '34NUR01', 99.90, 'Nakit', '2026-03-11 00:00:00', 'T-3', '2026', 'Mart', 'Nuri Bey'),"
        " ('Yakıt Fişi', '34DEF34', 75, 'Nakit', '2026-02-11 00:00:00', 'Y-0', '2026', 'Şubat', 'Nuri Bey')",
    };
    for (const QString &sql : rows)
        m_fx->db().exec(sql);
}

void TestPuantajYazdir::openPrintScreen(const std::function<void(TPPuantajYazdir *)> &onScreen)
{
    // The timesheet is opened only when no screen exists yet, so a test that narrowed the
    // timesheet first keeps its choices.
    if (!m_fx->screen())
        m_fx->open();
    // The print screen reads into datasets of its own: the timesheet's grid and sums stay
    // as they were while it is open and after it closes.
    const QStringList routes = m_fx->listed("GUZERGAH");
    const QString trips = m_fx->label("LabelTEK");
    // The reload count from before the print screen; it is compared at the end to show the
    // timesheet ran no new query.
    const int reloads = m_fx->reloads();
    bool gridShown = false;
    QStringList routesWhileOpen;
    QString tripsWhileOpen;
    // The handler runs when the print screen's exec starts. The callback acts on the open screen,
    // the timesheet is sampled while the screen is still up, and returning Rejected closes it.
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        // Sampled inside the handler, so it shows whether the grid stays visible while the print
        // screen is open.
        gridShown = m_fx->find<QWidget>("cxGrid1")->isVisible();
        onScreen(qobject_cast<TPPuantajYazdir *>(dialog));
        routesWhileOpen = m_fx->listed("GUZERGAH");
        tripsWhileOpen = m_fx->label("LabelTEK");
        return int(QDialog::Rejected);
    });
    m_fx->click("SpeedYazdir");
    QVERIFY(gridShown);
    QCOMPARE(routesWhileOpen, routes);
    QCOMPARE(tripsWhileOpen, trips);
    QVERIFY(m_fx->find<QWidget>("cxGrid1")->isVisible());
    QCOMPARE(m_fx->listed("GUZERGAH"), routes);
    QCOMPARE(m_fx->label("LabelTEK"), trips);
    QCOMPARE(m_fx->reloads(), reloads);
}

PreparedReport TestPuantajYazdir::printWith(TPPuantajYazdir *screen, const QString &button)
{
    PreparedReport shown;
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        // Only the preview dialog's exec captures the report; any other dialog met on the way is
        // simply accepted.
        if (dialog->objectName() == QLatin1String("RaporOnizleme"))
            shown = frxRAPOR().prepared();
        return int(QDialog::Accepted);
    });
    auto *pressed = screen->findChild<QToolButton *>(button);
    pressed->click();
    // Errors are logged rather than failed on, so the caller can still compare what was shown.
    // When no preview opened, shown stays default-constructed.
    if (!m_fx->dialogs().errors().isEmpty())
        qWarning() << m_fx->dialogs().errors();
    return shown;
}

QString TestPuantajYazdir::textOf(const PreparedReport &report, const QString &objectName)
{
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (item.object.name == objectName)
                return item.object.text;
    // The placeholder names the missing object, so a comparison against a figure fails with a
    // readable value.
    return QStringLiteral("<no %1>").arg(objectName);
}

void TestPuantajYazdir::screenShowsThePanelsTheFlagsAllow_data()
{
    QTest::addColumn<QString>("firmFlag");
    QTest::addColumn<QString>("ownerFlag");
    // Only the exact text Evet shows a panel. Lowercase evet, an empty value and Hayır all hide
    // it, so the "neither" row shows no panel.
    QTest::newRow("both") << "Evet" << "Evet";
    QTest::newRow("firm only") << "Evet" << "Hayır";
    QTest::newRow("owner only") << "" << "Evet";
    QTest::newRow("neither") << "evet" << "Hayır";
}

void TestPuantajYazdir::screenShowsThePanelsTheFlagsAllow()
{
    QFETCH(QString, firmFlag);
    QFETCH(QString, ownerFlag);
    m_fx->db().dm().setFlag("KPuantajFirmaYazdir", firmFlag);
    m_fx->db().dm().setFlag("KPuantajArabaciYazdir", ownerFlag);
    openPrintScreen([&](TPPuantajYazdir *screen) {
        QCOMPARE(screen->windowTitle(), QString("PPuantajYazdir"));
        auto *firm = screen->findChild<QFrame *>("PanelFIRMA");
        auto *owner = screen->findChild<QFrame *>("PanelARABACI");
        QCOMPARE(firm->isVisible(), firmFlag == "Evet");
        QCOMPARE(owner->isVisible(), ownerFlag == "Evet");
        // Adds up the label and the heights of the shown panels; a hidden panel adds 0.
        int visibleHeight = screen->findChild<QLabel *>("LabelSecim")->height();
        for (QFrame *panel : {firm, owner})
            visibleHeight += panel->isVisible() ? panel->height() : 0;
        QVERIFY(screen->height() < visibleHeight + 40); // shrinks to the panels shown

        auto *vat = screen->findChild<QComboBox *>("ComKDV");
        QStringList vatItems;
        for (int i = 0; i < vat->count(); ++i)
            vatItems << vat->itemText(i);
        QCOMPARE(vatItems, (QStringList{"9", "8", "18", "0", "20", "10", "1"}));
        QCOMPARE(vat->currentText(), QString("9"));
        auto *ratio = screen->findChild<QComboBox *>("ComboTevkifat");
        QCOMPARE(ratio->count(), 5);
        QCOMPARE(ratio->currentText(), QString("1/1"));
        auto *all = screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR");
        QVERIFY(!all->isChecked());
        QCOMPARE(all->toolTip(), QString("Plaka sahibine bağlı tüm araçları listeler."));
        // The owner panel's plates: those of the rows listed; the timesheet chose none.
        auto *plates = screen->findChild<QComboBox *>("ComPlaka");
        QStringList plateItems;
        for (int i = 0; i < plates->count(); ++i)
            plateItems << plates->itemText(i);
        QCOMPARE(plateItems, (QStringList{"06XYZ99", "34ABC12", "34DEF34", "34NUR01"}));
        QCOMPARE(plates->currentText(), QString());
    });
}

void TestPuantajYazdir::printoutsNeedTheirSelectionAndFlag_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("message");
    // This row sets no flag and leaves the plate empty, so only the missing plate refuses the
    // printout.
    QTest::newRow("owner without plate") << "SpeedArabaci" << "" << "" << "Yazdırmadan önce plaka seçimi yapılmalıdır.";
    QTest::newRow("owner without flag") << "SpeedArabaci" << "KPuantajArabaciYazdir" << "34DEF34"
                                        << "Bu işlem için yetkiniz yoktur.";
    QTest::newRow("firm without flag") << "SpeedFirma" << "KPuantajFirmaYazdir" << "" << "Bu işlem için yetkiniz yoktur.";
}

void TestPuantajYazdir::printoutsNeedTheirSelectionAndFlag()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(QString, plate);
    QFETCH(QString, message);
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        // The flag is withdrawn after the screen opened, so the permission must be checked when
        // the button is pressed and not only when the panels are built.
        if (!flag.isEmpty())
            DM->setFlag(flag, Permissions::No);
        screen->findChild<QComboBox *>("ComPlaka")->setEditText(plate);
        screen->findChild<QToolButton *>(button)->click();
    });
    QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
    QCOMPARE(m_fx->dialogs().screens(), QStringList{"TPPuantajYazdir"}); // no preview

    // A firm printout without a firm: a user without firms has an empty firm list.
    m_fx->dialogs().clear();
    // Constructed directly with no timesheet screen behind it, and its click slot is called
    // without exec.
    TPPuantajYazdir alone;
    alone.SpeedFirmaClick();
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Yazdırmadan önce en az firma seçimi yapılmalıdır."});
}

void TestPuantajYazdir::firmPrintoutPrintsTheListedRows()
{
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    const int reloads = m_fx->reloads();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        const PreparedReport report = printWith(screen, "SpeedFirma");
        QCOMPARE(report.title, QString("Puantaj Raporu - Anka Tekstil - Mart 2026"));
        QCOMPARE(report.pageCount(), 1);
        const PreparedPage &page = report.pages[0];
        QVERIFY(page.findText("Anka Tekstil / Fabrika"));
        QVERIFY(page.findText("Mart / 2026"));
        // There are 35 items per row for the two Fabrika rows, Sabah and Akşam. Item 0 is the
        // route with a leading space, and item 34 is the row amount.
        QCOMPARE(page.itemsOfBand("Detay").size(), 2 * 35);
        const auto rows = page.itemsOfBand("Detay");
        QCOMPARE(rows[0]->object.text, QString(" Sabah"));
        QCOMPARE(rows[34]->object.text, QString("525,00 TL"));    // 3,5 x 150
        QCOMPARE(rows[35]->object.text, QString(" Akşam"));
        QCOMPARE(rows[35 + 34]->object.text, QString("1.881,25 TL")); // 12,5 x 150,5
        const auto sums = page.itemsOfBand("SutunToplami");
        // Column sums by day: day 1 is 2 + 10 = 12 and day 2 is 1,5 + 2,5 = 4. Item 32 is the trip
        // total 3,5 + 12,5 = 16, and item 34 the amount 525 + 1.881,25 = 2.406,25.
        QCOMPARE(sums[1]->object.text, QString("12"));
        QCOMPARE(sums[2]->object.text, QString("4"));
        QCOMPARE(sums[32]->object.text, QString("16"));
        QCOMPARE(sums[34]->object.text, QString("2.406,25 TL"));
        // Nothing of the owner's side reaches the firm's printout.
        QVERIFY(!page.texts().join('|').contains("120"));
    });
    QCOMPARE(m_fx->reloads(), reloads); // the timesheet screen keeps its rows
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Akşam"}));
}

void TestPuantajYazdir::firmPrintoutAfterAnOwnerPrintoutPrintsTheTimesheetRows()
{
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34NUR01");
        const PreparedReport owner = printWith(screen, "SpeedArabaci");
        // 99,99 TL is 3 trips x 33,33 from the Gece Ek row.
        QCOMPARE(textOf(owner, "Memo_AraToplam"), QString("99,99 TL"));
        const PreparedReport firm = printWith(screen, "SpeedFirma");
        // The firm printout that follows still covers all projects with four rows, so the owner
        // printout's selection does not carry into it.
        QVERIFY(firm.pages[0].findText("Anka Tekstil / Tüm Projeler"));
        QVERIFY(firm.pages[0].findText("...:: PUANTAJ RAPORU ::..."));
        QCOMPARE(firm.pages[0].itemsOfBand("Detay").size(), 4 * 35);
        QCOMPARE(firm.pages[0].itemsOfBand("SutunToplami")[32]->object.text, QString("21")); // 3,5 + 2 + 12,5 + 3
    });
}

void TestPuantajYazdir::ownerStatementMatchesTheHandComputedTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("everyVehicle");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<int>("tripRows");
    QTest::addColumn<QStringList>("figures"); // subtotal, VAT, withholding, due, vouchers, net

    // Worked for 34DEF34: the subtotal is 160 + 1.378,13 = 1.538,13, and 18% VAT gives 276,86.
    // Withholding 7/10 of that gives 193,80. The due amount is 1.538,13 + 276,86 - 193,80 =
    // 1.621,19. Vouchers are 250,50 + 1.000,00 = 1.250,50, so the net is 1.621,19 - 1.250,50 =
    // 370,69.
    QTest::newRow("plate, VAT 18, 7/10") << "34def34" << false << "18" << "7/10" << 2
        << QStringList{"1.538,13 TL", "276,86 TL", "193,80 TL", "1.621,19 TL", "1.250,50 TL", "370,69 TL"};
    // 8% of 1.538,13 is 123,05, and 9/10 of that is 110,745, which must show as 110,75. The due
    // amount is then 1.538,13 + 123,05 - 110,75 = 1.550,43.
    QTest::newRow("plate, VAT 8, 9/10: 110,745 rounds up") << "34DEF34" << false << "8" << "9/10" << 2
        << QStringList{"1.538,13 TL", "123,05 TL", "110,75 TL", "1.550,43 TL", "1.250,50 TL", "299,93 TL"};
    // All of the owner's vehicles add Gece Ek's 99,99, giving 1.638,12, and the 99,90 voucher,
    // giving 1.350,40. 18% of 1.638,12 is 294,86, and 7/10 of that is 206,40.
    QTest::newRow("owner, VAT 18, 7/10") << "34DEF34" << true << "18" << "7/10" << 3
        << QStringList{"1.638,12 TL", "294,86 TL", "206,40 TL", "1.726,58 TL", "1.350,40 TL", "376,18 TL"};
    // With VAT 0 the withholding is 0 too, so the due amount equals the subtotal. Typing the other
    // plate with the box checked gives the same owner totals.
    QTest::newRow("owner, VAT 0, 3/10") << "34NUR01" << true << "0" << "3/10" << 3
        << QStringList{"1.638,12 TL", "0,00 TL", "0,00 TL", "1.638,12 TL", "1.350,40 TL", "287,72 TL"};
    // 1/1 withholds the whole 327,62 VAT, so the due amount equals the subtotal again.
    QTest::newRow("owner, VAT 20, 1/1") << "34DEF34" << true << "20" << "1/1" << 3
        << QStringList{"1.638,12 TL", "327,62 TL", "327,62 TL", "1.638,12 TL", "1.350,40 TL", "287,72 TL"};
}

void TestPuantajYazdir::ownerStatementMatchesTheHandComputedTable()
{
    QFETCH(QString, typed);
    QFETCH(bool, everyVehicle);
    QFETCH(QString, vat);
    QFETCH(QString, ratio);
    QFETCH(int, tripRows);
    QFETCH(QStringList, figures);
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        auto *plate = screen->findChild<QComboBox *>("ComPlaka");
        plate->lineEdit()->setFocus();
        // The plate is typed key by key rather than set, so the combo's uppercasing of typed input
        // is exercised.
        QTest::keyClicks(plate->lineEdit(), typed);
        QCOMPARE(plate->currentText(), typed.toUpper());
        screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR")->setChecked(everyVehicle);
        auto *vatBox = screen->findChild<QComboBox *>("ComKDV");
        vatBox->setCurrentIndex(vatBox->findText(vat));
        auto *ratioBox = screen->findChild<QComboBox *>("ComboTevkifat");
        ratioBox->setCurrentIndex(ratioBox->findText(ratio));
        const PreparedReport report = printWith(screen, "SpeedArabaci");

        QStringList shown;
        for (const char *name : {"Memo_AraToplam", "Memo_KDV", "Memo_Tevkifat", "Memo_HakedisTutari",
                                 "Memo_FisToplami", "Memo_NetOdenecek"})
            shown << textOf(report, name);
        QCOMPARE(shown, figures);
        const PreparedPage &page = report.pages[0];
        // Seven items per trip row. By plate there are two rows (Merkez Servis and the Mart Akşam
        // row); with all vehicles, Gece Ek makes three.
        QCOMPARE(page.itemsOfBand("Seferler").size(), tripRows * 7);
        QVERIFY(page.findText("Merkez Servis")); // rows of every firm of the month
        QVERIFY(page.findText("Bora Gıda"));
        QVERIFY(page.findText(QString("KDV (%%1)").arg(vat)));
        QVERIFY(page.findText(QString("Tevkifat (%1)").arg(ratio)));
        QVERIFY(page.findText("Dönem: Mart / 2026"));
        // The vehicle record is the typed plate's.
        QVERIFY(page.findText(typed.toUpper() == "34DEF34" ? "Halkbank" : "Ziraat"));
        QCOMPARE(bool(page.findText("TR33 0006 1005 1978 6457 8413 26")), typed.toUpper() == "34DEF34");
        // The vouchers are Y-1 and A-7 by plate, plus T-3 with all vehicles. The Şubat voucher Y-0
        // never appears.
        QCOMPARE(page.itemsOfBand("Fisler").size(), (everyVehicle ? 3 : 2) * 7);
        QVERIFY(page.findText("05.03.2026"));
        QVERIFY(!page.findText("Y-0"));
    });
    // After the screen closed, the report object still names the owner template, and that template
    // file was found.
    const Report &report = frxRAPOR();
    QCOMPARE(QFileInfo(report.fileName()).fileName(), QString("PuantajRaporArabaci.xml"));
    QVERIFY(!report.templateMissing());
}

// A plate with no vehicle record has no owner: by plate its rows print; with the
// box checked an empty owner matches no row, so the rows of unrelated vehicles
// without an owner are never lumped into one statement.
void TestPuantajYazdir::ownerStatementOfAPlateWithoutAVehicleRecord()
{
    // 35YOK35 has 2 trips at 50, so its subtotal by plate is 100,00. Both inserted rows have an
    // empty owner.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_ADI, GUZERGAH, ARAC_PLAKA, ARAC_SAHIBI, DONEM_AY, DONEM_YIL, G1,"
                    " ARABACI_TUTAR) VALUES ('Anka Tekstil', 'Kayıtsız', '35YOK35', '', 'Mart', '2026', 2, 50),"
                    " ('Anka Tekstil', 'Sahipsiz', '35YOK36', '', 'Mart', '2026', 1, 10)");
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("35YOK35");
        QCOMPARE(textOf(printWith(screen, "SpeedArabaci"), "Memo_AraToplam"), QString("100,00 TL"));
        screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR")->setChecked(true);
        const PreparedReport everyVehicle = printWith(screen, "SpeedArabaci");
        QCOMPARE(textOf(everyVehicle, "Memo_AraToplam"), QString("0,00 TL"));
        QVERIFY(everyVehicle.pages[0].itemsOfBand("Seferler").isEmpty());
    });
}

// The preview's "PDF olarak kaydet" writes what a user reads: pdftotext finds the figures.
void TestPuantajYazdir::printoutsSavedAsPdfReadTheFigures()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    // Installs nested handlers. The preview's handler queues one for the file dialog and clicks
    // the preview's PDF button. The file-dialog handler records the file name offered first,
    // replaces it with a path in dir and accepts.
    auto savePdf = [&](TPPuantajYazdir *screen, const QString &button, const QString &fileName) {
        QString offered;
        m_fx->dialogs().onExec([&](QDialog *preview) {
            m_fx->dialogs().onExec([&](QDialog *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                offered = QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(dir.filePath(fileName));
                // accept is invoked through the meta-object because the dialog's exec is answered
                // by the handler instead of running.
                QMetaObject::invokeMethod(files, "accept");
                return int(QDialog::Accepted);
            });
            preview->findChild<QToolButton *>("SpeedPdf")->click();
            return int(QDialog::Accepted);
        });
        screen->findChild<QToolButton *>(button)->click();
        return offered;
    };
    auto pdfText = [&](const QString &fileName) {
        QProcess process;
        process.start("pdftotext", {"-layout", dir.filePath(fileName), "-"});
        process.waitForFinished();
        // simplified collapses the layout's runs of spaces and line breaks into single spaces, so
        // a caption and its value match as one phrase.
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    };

    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        QCOMPARE(savePdf(screen, "SpeedFirma", "firma.pdf"), QString("Puantaj Raporu - Anka Tekstil - Mart 2026.pdf"));
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34DEF34");
        auto *vatBox = screen->findChild<QComboBox *>("ComKDV");
        vatBox->setCurrentIndex(vatBox->findText("18"));
        screen->findChild<QComboBox *>("ComboTevkifat")->setCurrentIndex(2); // 7/10
        QCOMPARE(savePdf(screen, "SpeedArabaci", "arabaci.pdf"), QString("Arabacı Raporu - 34DEF34 - Mart 2026.pdf"));
    });
    const QString firm = pdfText("firma.pdf");
    for (const char *expected : {"...:: PUANTAJ RAPORU ::...", "Anka Tekstil / Tüm Projeler", "Güzergah / Açıklama",
                                 "Tolam Tutar", "Sabah", "Akşam", "525,00 TL", "1.881,25 TL", "2.706,25 TL", "Sayfa 1 / 1"})
        QVERIFY2(firm.contains(QString::fromUtf8(expected)), expected);
    const QString owner = pdfText("arabaci.pdf");
    for (const char *expected : {"ARAÇ SAHİBİ HAKEDİŞ RAPORU", "Nuri Bey", "Halkbank", "1.378,13 TL", "1.538,13 TL",
                                 "KDV (%18) 276,86 TL", "Tevkifat (7/10) 193,80 TL", "1.621,19 TL", "Nakit Avans",
                                 "20.03.2026", "1.250,50 TL", "NET ÖDENECEK TUTAR 370,69 TL"})
        QVERIFY2(owner.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + owner));
}

namespace {

// One page of a PDF as a grey picture, landscape.
QImage pageImage(const QString &path, int page)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    // 30 dpi greyscale is enough to compare layouts. With -singlefile, pdftoppm writes prefix.pgm
    // without a page number in the name.
    QProcess::execute("pdftoppm", {"-r", "30", "-gray", "-singlefile", "-f", QString::number(page), "-l",
                                   QString::number(page), path, prefix});
    QImage image(prefix + ".pgm");
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // Portrait pages are given a quarter turn, so both PDFs are compared in landscape whatever
    // orientation the queue wrote.
    if (image.height() > image.width())
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// Mean difference of the grey levels (0..255) of two pages, the second scaled to the first.
double difference(const QImage &a, const QImage &b)
{
    // A missing page gives the largest possible mean difference, 255, so it fails any threshold.
    if (a.isNull() || b.isNull())
        return 255;
    // b is stretched to a's size so the loops below can walk both images with a's width and
    // height.
    const QImage scaled = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *left = a.constScanLine(y);
        const uchar *right = scaled.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(left[x]) - int(right[x]));
    }
    return sum / (double(a.width()) * a.height());
}

int pdfPages(const QString &path)
{
    QProcess process;
    process.start("pdfinfo", {path});
    process.waitForFinished(30000);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(QString::fromUtf8(process.readAllStandardOutput()));
    // Returns -1 when pdfinfo fails or prints no page count, for example for a file that is not
    // yet complete.
    return process.exitCode() == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The preview's print command, through the standard print dialog, sends the firm
// printout to a real CUPS queue (scripts/test.sh starts one with a cups-pdf
// printer); the PDF the queue writes holds the pages the preview shows.
void TestPuantajYazdir::previewPrintsToARealQueue()
{
    const QString printer = qEnvironmentVariable("TAVRELO_TEST_PRINTER");
    const QString out = qEnvironmentVariable("TAVRELO_TEST_PRINTER_OUT");
    if (printer.isEmpty() || out.isEmpty())
        QSKIP("no test print queue (scripts/test.sh starts one when run as root)");
    if (TestDatabase::isPostgres())
        QSKIP("printing does not depend on the database; the SQLite run prints");
    QStringList rows;
    // 40 extra Depo rows push the firm printout onto two pages, which the checks below require.
    for (int n = 1; n <= 40; ++n)
        rows << QString("('1', 'Anka Tekstil', 'Depo', 'Hat %1', 'Mart', '2026', %1, 10)").arg(n);
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1,"
                    " FIRMA_TUTAR) VALUES " + rows.join(','));
    // PDFs already in the output folder are listed first, so only a new one counts as the printed
    // job.
    const QStringList before = QDir(out).entryList({"*.pdf"}, QDir::Files);

    QTemporaryDir dir;
    const QString ours = dir.filePath("preview.pdf");
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        m_fx->dialogs().onExec([&](QDialog *preview) {
            // The preview's own pages are exported first, as the reference for the queue's output.
            frxRAPOR().exportPdf(ours);
            m_fx->dialogs().onExec([&](QDialog *dialog) {
                auto *printers = dialog->findChild<QComboBox *>("printers");
                // If the dialog does not list the named queue, it is rejected and the printout
                // never reaches the queue.
                if (!printers || printers->findText(printer) < 0) {
                    qWarning("the print dialog does not offer %s", qPrintable(printer));
                    return int(QDialog::Rejected);
                }
                printers->setCurrentIndex(printers->findText(printer));
                QMetaObject::invokeMethod(dialog, "accept");
                return int(QDialog::Accepted);
            });
            // Ctrl+P in the preview opens the print dialog that the handler above answers.
            QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
            return int(QDialog::Accepted);
        });
        screen->findChild<QToolButton *>("SpeedFirma")->click();
    });
    QCOMPARE(m_fx->dialogs().screens(), (QStringList{"TPPuantajYazdir", "RaporOnizleme", "YazdirDialog"}));
    QVERIFY(m_fx->dialogs().errors().isEmpty());

    // The queue writes its PDF when the job is done.
    QString printed;
    // Polls for up to 60 seconds until a new PDF appears whose page count pdfinfo can read.
    QVERIFY(QTest::qWaitFor([&] {
        for (const QString &name : QDir(out).entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(name) && pdfPages(QDir(out).filePath(name)) > 0)
                printed = QDir(out).filePath(name);
        return !printed.isEmpty();
    }, 60000));
    const int pages = pdfPages(ours);
    QCOMPARE(pages, 2);
    QCOMPARE(pdfPages(printed), pages);
    // The queue's PDF went through PostScript (its text is no longer extractable):
    // its pages are compared as pictures: each is far nearer the preview's page it
    // must be than the other page (the queue adds its own margins).
    for (int page = 1; page <= pages; ++page) {
        const QImage printedPage = pageImage(printed, page);
        const double same = difference(printedPage, pageImage(ours, page));
        // The other page is the mirrored index: with two pages, page 1 is compared with page 2 and
        // page 2 with page 1.
        const double other = difference(printedPage, pageImage(ours, pages + 1 - page));
        // The printed page must differ from its own preview page by under 40 grey levels on
        // average, and by less than half its difference from the other page.
        QVERIFY2(same < 40 && same * 2 < other, qPrintable(QString("page %1: %2 against %3").arg(page).arg(same).arg(other)));
    }
}


void TestPuantajYazdir::screenNamesWhatItWillPrint()
{
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        QCOMPARE(screen->findChild<QLabel *>("LabelSecim")->text(),
                 QString("Firma: Anka Tekstil\nProje: Tüm Projeler\nDönem: Mart 2026"));
    });
    // Narrowing the project and month on the timesheet must change the label of a print screen
    // opened afterwards.
    m_fx->choose("ComProje", "Fabrika");
    m_fx->choose("ComAy", "Nisan");
    openPrintScreen([&](TPPuantajYazdir *screen) {
        auto *label = screen->findChild<QLabel *>("LabelSecim");
        QCOMPARE(label->text(), QString("Firma: Anka Tekstil\nProje: Fabrika\nDönem: Nisan 2026"));
        QVERIFY(label->isVisible());
        // The label is at least as wide as its first line, so that line is not cut off.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance("Firma: Anka Tekstil"));
    });
}

// The choices of the last owner printout come back for the same login name on this
// workstation; another login name starts from the defaults.
void TestPuantajYazdir::vatAndWithholdingAreRememberedPerLogin()
{
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34DEF34");
        auto *vat = screen->findChild<QComboBox *>("ComKDV");
        // 20% of the plate's subtotal 1.538,13 is 307,626, shown as 307,63.
        vat->setCurrentIndex(vat->findText("20"));
        auto *ratio = screen->findChild<QComboBox *>("ComboTevkifat");
        ratio->setCurrentIndex(ratio->findText("5/10"));
        QCOMPARE(textOf(printWith(screen, "SpeedArabaci"), "Memo_Tevkifat"), QString("153,82 TL")); // 307,63 x 5/10
    });
    // Reopens the print screen and reads the current texts of the two combos without printing.
    const auto choices = [this] {
        QStringList shown;
        openPrintScreen([&](TPPuantajYazdir *screen) {
            shown << screen->findChild<QComboBox *>("ComKDV")->currentText()
                  << screen->findChild<QComboBox *>("ComboTevkifat")->currentText();
        });
        return shown;
    };
    QCOMPARE(choices(), (QStringList{"20", "5/10"}));
    // A login name with a slash and an apostrophe has no stored choices, so it gets the defaults 9
    // and 1/1.
    DM->KKullanci = "mehmet/o'neil";
    QCOMPARE(choices(), (QStringList{"9", "1/1"}));
    DM->KKullanci = "ayse";
    // Back under ayse the earlier choices return, so the other login name did not overwrite them.
    QCOMPARE(choices(), (QStringList{"20", "5/10"}));
}

void TestPuantajYazdir::allVehiclesStatementNamesTheOwnerAndItsPlates()
{
    // A third vehicle of the same owner that has no trips, so the vehicle count and plate list
    // come from the vehicle records and not only from rows.
    m_fx->db().exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, MARKA_MODEL) VALUES ('34NUR02', 'Nuri Bey', 'Ford Transit')");
    m_fx->db().exec("UPDATE ARACLAR SET MARKA_MODEL = 'Fiat Ducato', ARAC_TURU = 'Minibüs' WHERE PLAKA = '34DEF34'");
    m_fx->open();
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34DEF34");
        const PreparedReport single = printWith(screen, "SpeedArabaci");
        QCOMPARE(textOf(single, "Memo_Plaka"), QString("34DEF34"));
        QCOMPARE(textOf(single, "Memo_MarkaModel"), QString("Fiat Ducato"));

        screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR")->setChecked(true);
        const PreparedReport all = printWith(screen, "SpeedArabaci");
        QCOMPARE(textOf(all, "Memo_PlakaBaslik"), QString("Araç Sahibi :"));
        QCOMPARE(textOf(all, "Memo_Plaka"), QString("Nuri Bey"));
        QCOMPARE(textOf(all, "Memo_AracSahibiBaslik"), QString("Araç Sayısı :"));
        QCOMPARE(textOf(all, "Memo_AracSahibi"), QString("3"));
        QCOMPARE(textOf(all, "Memo_MarkaModelBaslik"), QString("Plakalar :"));
        // The plates are joined with a comma and a space, in this ascending order.
        QCOMPARE(textOf(all, "Memo_MarkaModel"), QString("34DEF34, 34NUR01, 34NUR02"));
        const QStringList texts = all.pages[0].texts();
        // When the statement covers all of the owner's vehicles, the single vehicle's model, type
        // and model caption are left out.
        QVERIFY(!texts.contains("Fiat Ducato"));
        QVERIFY(!texts.contains("Minibüs"));
        QVERIFY(!texts.contains("Marka / Model :"));
        QVERIFY(all.pages[0].findText("Dönem: Mart / 2026"));
        QCOMPARE(all.title, QString("Arabacı Raporu - Nuri Bey - Mart 2026"));
    });
}

void TestPuantajYazdir::periodLineWithVouchersButNoTrips()
{
    // The owner's only Nisan data is this 500 voucher; the statement must still print its period
    // line and voucher total without any trips.
    m_fx->db().exec("INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, FIS_TARIHI, YIL, AY, ARAC_SAHIBI) VALUES"
                    " ('Nakit Avans', '34NUR01', 500, '2026-04-02 00:00:00', '2026', 'Nisan', 'Nuri Bey')");
    m_fx->open();
    m_fx->choose("ComAy", "Nisan");
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34NUR01");
        screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR")->setChecked(true);
        const PreparedReport report = printWith(screen, "SpeedArabaci");
        QVERIFY(report.pages[0].itemsOfBand("Seferler").isEmpty());
        QCOMPARE(textOf(report, "Memo_Donem"), QString("Dönem: Nisan / 2026"));
        QCOMPARE(textOf(report, "Memo_FisToplami"), QString("500,00 TL"));
    });
}

// Older rows holding values on days their month does not have: they count in the totals,
// and the print screen asks before printing them.
void TestPuantajYazdir::printingAMonthWithValuesOnDaysItHasNotWarns()
{
    // Kasım has 30 days, so the G31 value of 2 lies on a day the month lacks.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_ADI, GUZERGAH, ARAC_PLAKA, ARAC_SAHIBI,"
                    " DONEM_AY, DONEM_YIL, G1, G31, FIRMA_TUTAR, ARABACI_TUTAR) VALUES"
                    " ('1', 'Anka Tekstil', 'Fabrika', 'Sabah', '34ABC12', 'Kemal Usta', 'Kasım', '2026', 1, 2, 100, 80)");
    m_fx->open();
    m_fx->choose("ComAy", "Kasım");
    openPrintScreen([&](TPPuantajYazdir *screen) {
        screen->findChild<QComboBox *>("ComPlaka")->setEditText("34ABC12");
        for (const char *button : {"SpeedFirma", "SpeedArabaci"}) {
            m_fx->dialogs().clear();
            // Each button gets a No answer: it must ask exactly one question naming the row, the
            // period and day 31, and open no preview.
            m_fx->dialogs().answer(false);
            screen->findChild<QToolButton *>(button)->click();
            QCOMPARE(m_fx->dialogs().questions().size(), 1);
            QVERIFY2(m_fx->dialogs().questions().first().contains("Sabah (Kasım 2026): 31. gün"), button);
            QVERIFY(!m_fx->dialogs().screens().contains("RaporOnizleme")); // "Hayır": nothing printed
        }
        m_fx->dialogs().answer(true);
        const PreparedReport owner = printWith(screen, "SpeedArabaci");
        QCOMPARE(textOf(owner, "Memo_AraToplam"), QString("240,00 TL")); // day 31 counts: 3 x 80
        m_fx->dialogs().answer(true);
        const PreparedReport firm = printWith(screen, "SpeedFirma");
        // Item 31 is day 31's column sum, and its 2 trips are still counted.
        QCOMPARE(firm.pages[0].itemsOfBand("SutunToplami")[31]->object.text, QString("2"));
    });
    // No queued answer is left over, so each of the two printouts asked exactly once.
    QCOMPARE(m_fx->dialogs().pendingAnswers(), 0);
}

QTEST_MAIN(TestPuantajYazdir)
#include "tst_puantajyazdir.moc"
