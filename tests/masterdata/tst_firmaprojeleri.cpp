/*
 * Drives a TFirmaProjeleri screen through its own widgets against a FirmsFixture database, and
 * checks both what the grids and boxes show and what the tables hold afterwards. Before each test,
 * init seeds three firms, three vehicles, three projects and four routes; after it, cleanup
 * deletes the screen and then drops the fixture. The helpers find widgets by object name. The
 * tests therefore depend on those names: SpeedButton2 saves a project, SpeedButton4 saves a route,
 * SPED_BTN_1 and SpeedButton3 delete a project and a route, and SpeedButton1 closes the screen. A
 * dialog answer is scripted on the fixture before the click that asks the question, and the
 * messages, questions and errors shown are read back from the fixture afterwards.
 */
#include "DataGrid.h"
#include "Dataset.h"
#include "FirmsFixture.h"
#include "TDM.h"
#include "TFirmaProjeleri.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

// Projects and routes of one firm.
class TestFirmaProjeleri : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsTheProjectsAndTheRoutesOfTheFocusedOne();
    void savesAProjectForTheFirm();
    void projectWithoutAFirmIsRefused();
    void savesARouteWithTheVehiclesOwner();
    void twelveDigitPricesAreStoredExactly();
    // A _data slot feeds rows to the test slot of the same name. QtTest runs init and cleanup
    // around every row, so each row starts again from the seeded tables.
    void routeSaveRefusals_data();
    void routeSaveRefusals();
    void routeWithoutAProjectIsRefused();
    void refusedRouteInsertKeepsTheBoxes();
    void priceBoxesTakeOnlyDigitsAndTheComma();
    void keypadDecimalKeyTypesTheCommaInPrices();
    void deletesAskFirstAndNeverCascade();
    void deleteKeyOfTheRouteGridAsksToo();
    void pricesAreEditedInPlace();
    void refusedCellKeepsTheStoredPrice_data();
    void refusedCellKeepsTheStoredPrice();
    void pendingPriceIsWrittenBeforeTheProjectChanges();
    void pendingPriceIsWrittenWhenTheScreenCloses();
    void priceCellWritesOnlyWhatWasRead_data();
    void priceCellWritesOnlyWhatWasRead();
    void routeOfAProjectDeletedElsewhereIsRefused();

private:
    // With no arguments it opens the seeded firm 1, which owns projects 10 and 11.
    TFirmaProjeleri *open(const QString &firmNo = "1", const QString &firmName = "Anka Tekstil");
    // The grids are looked up by object name on every call instead of being kept. open deletes and
    // replaces the screen, so a kept pointer would outlive its grid.
    DataGrid *projectGrid() const { return FirmsFixture::grid(m_screen, "cxGridYS_LISTEDBTableView1"); }
    DataGrid *routeGrid() const { return FirmsFixture::grid(m_screen, "cxGridDBTableView1"); }
    QStringList routes() const { return FirmsFixture::listed(routeGrid(), "GUZERGAH"); }
    void clickRow(DataGrid *grid, int row);
    void selectCell(int row, const QString &field);
    void typeKeys(const QString &text);
    // Keys go to whichever widget has focus, so selectCell or setFocus must run before pressKey or
    // typeKeys.
    void pressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void fillRoute(const QString &route, const QString &plate, const QString &firmPrice, const QString &ownerPrice);
    QString storedPrice(const QString &column, const QString &route);

    // A new fixture is made in init for every test, so the row counts the tests compare (3
    // projects, 4 routes) always start from the seed.
    std::unique_ptr<FirmsFixture> m_fx;
    // A QPointer clears itself when its screen is destroyed, and delete on a null pointer does
    // nothing. This lets open and cleanup delete it without checking.
    QPointer<TFirmaProjeleri> m_screen;
};

void TestFirmaProjeleri::init()
{
    // The fixture is built first so that the inserts below run against a new, empty database.
    m_fx = std::make_unique<FirmsFixture>();
    // Firm 1 has projects 10 and 11. Project 10 has two routes, and the second of them has a NULL
    // FIRMA price. Firm 2's project and route exist so the tests can show they never appear on
    // firm 1's screen. Firm 3 has no project. One owner name holds an apostrophe, written doubled
    // inside the SQL literal.
    for (const char *sql : {
             "INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil'), (2, 'Bora Gıda'), (3, 'Ceylan')",
             "INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34DEF34', 'Nuri Bey'), ('34ABC12', 'Kemal O''Neil'),"
             " ('06XYZ99', 'Selim Ağa')",
             "INSERT INTO PROJELER (KIMLIK, PROJE_ADI, PROJE_ADRES, FIRMA_KODU) VALUES (10, 'Fabrika', 'OSB', 1),"
             " (11, 'Depo', NULL, 1), (20, 'Merkez', NULL, 2)",
             "INSERT INTO GUZERGAHLAR (KIMLIK, GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, FIRMA_KIMLIK)"
             " VALUES (100, 'Sabah', '34ABC12', 'Kemal O''Neil', 150, 120, 10, 1),"
             " (101, 'Akşam', '34DEF34', 'Nuri Bey', NULL, 110.25, 10, 1),"
             " (102, 'Gece', '06XYZ99', 'Selim Ağa', 90, 70, 11, 1),"
             " (200, 'Merkez Servis', '34DEF34', 'Nuri Bey', 200, 160, 20, 2)",
         })
        m_fx->exec(QString::fromUtf8(sql));
}

void TestFirmaProjeleri::cleanup()
{
    // The screen is deleted first, while the fixture it was opened against still exists.
    delete m_screen;
    m_fx.reset();
}

TFirmaProjeleri *TestFirmaProjeleri::open(const QString &firmNo, const QString &firmName)
{
    // A test may call open twice (see pendingPriceIsWrittenWhenTheScreenCloses), so the earlier
    // screen is deleted before the new one is made.
    delete m_screen;
    m_screen = new TFirmaProjeleri();
    // FFirmaNo and FFirmaAdi are set before FirmsFixture::show, so the screen already holds them
    // when it is shown.
    m_screen->FFirmaNo = firmNo;
    m_screen->FFirmaAdi = firmName;
    FirmsFixture::show(m_screen);
    return m_screen;
}

void TestFirmaProjeleri::clickRow(DataGrid *grid, int row)
{
    // Clicks the centre of the row's first-column cell. The current row then moves the way a
    // user's click moves it, so whatever the screen does on a row change runs, such as reloading
    // the route list.
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->columnOf(grid->columns().first().field)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestFirmaProjeleri::selectCell(int row, const QString &field)
{
    DataGrid *grid = routeGrid();
    // Focus comes first so that keys sent later to the focused widget reach this grid.
    // setCurrentIndex then moves to the cell without a mouse click.
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(row, field));
}

void TestFirmaProjeleri::typeKeys(const QString &text)
{
    // toLatin1 gives 0 for a character outside Latin-1, so the text passed in here is limited to
    // plain digits, the comma and ASCII letters.
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

void TestFirmaProjeleri::fillRoute(const QString &route, const QString &plate, const QString &firmPrice,
                                   const QString &ownerPrice)
{
    // The route name is set directly. The plate and both prices are typed key by key, so the
    // combo's upper-casing and the price boxes' key filters take effect.
    FirmsFixture::box(m_screen, "EditGuzergah")->setText(route);
    FirmsFixture::type(m_screen, "ComPlaka", plate);
    FirmsFixture::type(m_screen, "EditFirmaTutar", firmPrice);
    FirmsFixture::type(m_screen, "EditArabaciTutar", ownerPrice);
}

QString TestFirmaProjeleri::storedPrice(const QString &column, const QString &route)
{
    const QVariant value = m_fx->stored("SELECT " + column + " FROM GUZERGAHLAR WHERE GUZERGAH='" + route + "'");
    // A NULL becomes the text "NULL". Any other value is printed with a point and two decimals, so
    // 150 gives "150.00" and 110.25 gives "110.25".
    return value.isNull() ? QString("NULL") : QString::number(value.toDouble(), 'f', 2);
}

// --- loading ------------------------------------------------------------------------

void TestFirmaProjeleri::loadsTheProjectsAndTheRoutesOfTheFocusedOne()
{
    TFirmaProjeleri *screen = open();
    // The window title and the firm label come from the constructor and the values open set.
    QCOMPARE(screen->windowTitle(), QString("Proje ve Güzergahlar"));
    QCOMPARE(FirmsFixture::find<QLabel>(screen, "LabelFirma")->text(), QString("Firma: Anka Tekstil"));
    // Only the projects with FIRMA_KODU 1 are listed; project 20 of firm 2 is absent.
    QCOMPARE(FirmsFixture::listed(projectGrid(), "PROJE_ADI"), (QStringList{"Fabrika", "Depo"}));
    // A NULL address shows as empty text.
    QCOMPARE(FirmsFixture::listed(projectGrid(), "PROJE_ADRES"), (QStringList{"OSB", ""}));
    QVERIFY(!projectGrid()->editingEnabled());

    QStringList captions, editable;
    // Collects every caption and the fields of the editable columns. Only the two price columns
    // take edits.
    for (const GridColumn &column : routeGrid()->columns()) {
        captions << column.caption;
        if (column.editable)
            editable << column.field;
    }
    QCOMPARE(captions, (QStringList{"Güzergah", "Plaka", "Araç Sahibi", "Firma", "Arabacı"}));
    QCOMPARE(editable, (QStringList{"FIRMA", "ARABACI"}));
    // These are the routes of project 10, which is the first and focused row. Project 11's route
    // and firm 2's route are not listed.
    QCOMPARE(routes(), (QStringList{"Sabah", "Akşam"}));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "ARAC_SAHIBI"), (QStringList{"Kemal O'Neil", "Nuri Bey"}));
    // A price is shown with a decimal comma, two places and a " TL" suffix, so 150 shows as
    // "150,00 TL". A NULL price shows as empty text.
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA"), (QStringList{"150,00 TL", ""}));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "ARABACI"), (QStringList{"120,00 TL", "110,25 TL"}));

    auto *plates = FirmsFixture::find<QComboBox>(screen, "ComPlaka");
    QStringList items;
    for (int i = 0; i < plates->count(); ++i)
        items << plates->itemText(i);
    // Every seeded vehicle is offered, in ascending plate order, which differs from the order they
    // were inserted.
    QCOMPARE(items, (QStringList{"06XYZ99", "34ABC12", "34DEF34"}));
    QCOMPARE(plates->currentText(), QString());

    // The route list follows every change of the focused project.
    clickRow(projectGrid(), 1);
    QCOMPARE(routes(), QStringList{"Gece"});
    clickRow(projectGrid(), 0);
    QCOMPARE(routes(), (QStringList{"Sabah", "Akşam"}));
    // Loading the screen and switching projects show no dialog.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

// --- projects -------------------------------------------------------------------------

void TestFirmaProjeleri::savesAProjectForTheFirm()
{
    open();
    FirmsFixture::type(m_screen, "EditProjeAdresi", "Adres");
    FirmsFixture::click(m_screen, "SpeedButton2"); // no name: nothing, without a word
    // The project count stays at 3.
    QCOMPARE(m_fx->count("PROJELER"), 3);
    // The refused save leaves the address box as it was typed.
    QCOMPARE(FirmsFixture::box(m_screen, "EditProjeAdresi")->text(), QString("Adres"));

    const QString name = FirmsFixture::longText("Liman");
    FirmsFixture::box(m_screen, "EditProjeAdi")->setText(name);
    FirmsFixture::box(m_screen, "EditProjeAdresi")->setText(FirmsFixture::longText("Adres"));
    FirmsFixture::click(m_screen, "SpeedButton2");
    // Firm 1 now has 3 projects instead of 2, so the new project was stored under the screen's
    // firm.
    QCOMPARE(m_fx->count("PROJELER", "FIRMA_KODU=1"), 3);
    // Apostrophes in the address are doubled, so the literal matches whatever the stored text
    // holds. The address is what picks out the new row.
    const QString where = " FROM PROJELER WHERE PROJE_ADRES='" + QString(FirmsFixture::longText("Adres")).replace("'", "''") + "'";
    QCOMPARE(m_fx->stored("SELECT PROJE_ADI" + where).toString(), name);
    QCOMPARE(m_fx->stored("SELECT FIRMA_KODU" + where).toInt(), 1);
    // After a successful save both project boxes are emptied.
    QVERIFY(FirmsFixture::box(m_screen, "EditProjeAdi")->text().isEmpty());
    QVERIFY(FirmsFixture::box(m_screen, "EditProjeAdresi")->text().isEmpty());
    // The new project is the focused one, with no route yet; a route saved now is its.
    QCOMPARE(projectGrid()->currentIndex().row(), 2);
    QVERIFY(routes().isEmpty());
    fillRoute("Liman Servis", "06XYZ99", "10", "8");
    FirmsFixture::click(m_screen, "SpeedButton4");
    QCOMPARE(routes(), QStringList{"Liman Servis"});
    // The route's PROJE_KIMLIK must equal the new project's KIMLIK. Both sides are compared as
    // text.
    QCOMPARE(m_fx->stored("SELECT PROJE_KIMLIK FROM GUZERGAHLAR WHERE GUZERGAH='Liman Servis'").toString(),
             m_fx->stored("SELECT KIMLIK" + where).toString());
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestFirmaProjeleri::projectWithoutAFirmIsRefused()
{
    // Opening with an empty number and an empty name leaves the screen with no firm.
    open(QString(), QString()); // the firm list was empty
    QCOMPARE(FirmsFixture::find<QLabel>(m_screen, "LabelFirma")->text(), QString("Firma: "));
    QVERIFY(FirmsFixture::listed(projectGrid(), "PROJE_ADI").isEmpty());
    FirmsFixture::type(m_screen, "EditProjeAdi", "Sahipsiz");
    FirmsFixture::click(m_screen, "SpeedButton2");
    // A project with no firm is refused with this one message.
    QCOMPARE(m_fx->dialogs().messages(),
             QStringList{"Proje bir firmaya kaydedilir: lütfen firma listesinden bir firma seçip tekrar deneyiniz."});
    QCOMPARE(m_fx->count("PROJELER"), 3);
    // The name box keeps its text so the user can try again.
    QCOMPARE(FirmsFixture::box(m_screen, "EditProjeAdi")->text(), QString("Sahipsiz"));
}

// --- routes ---------------------------------------------------------------------------------

void TestFirmaProjeleri::savesARouteWithTheVehiclesOwner()
{
    open();
    const QString route = FirmsFixture::longText("Sanayi");
    // The plate is typed in lower case with spaces, and the owner price is left empty.
    fillRoute(route, "34 abc 12", "1234,5", "");
    // Typed letters of the plate turn to upper case.
    QCOMPARE(FirmsFixture::find<QComboBox>(m_screen, "ComPlaka")->currentText(), QString("34 ABC 12"));
    FirmsFixture::click(m_screen, "SpeedButton4");
    QVERIFY(m_fx->dialogs().shown().isEmpty());

    const QString where = " FROM GUZERGAHLAR WHERE GUZERGAH='" + QString(route).replace("'", "''") + "'";
    // The plate is stored without its spaces: "34 ABC 12" is saved as "34ABC12".
    QCOMPARE(m_fx->stored("SELECT PLAKA" + where).toString(), QString("34ABC12"));
    // The owner comes from the vehicle's row in ARACLAR; no box was filled for it.
    QCOMPARE(m_fx->stored("SELECT ARAC_SAHIBI" + where).toString(), QString("Kemal O'Neil"));
    // "1234,5" is read with the comma as the decimal mark and stored as 1234.5.
    QCOMPARE(m_fx->stored("SELECT FIRMA" + where).toDouble(), 1234.5);
    // An empty price box stores NULL, not zero.
    QVERIFY(m_fx->stored("SELECT ARABACI" + where).isNull());
    // The route belongs to the focused project 10 and to firm 1.
    QCOMPARE(m_fx->stored("SELECT PROJE_KIMLIK" + where).toInt(), 10);
    QCOMPARE(m_fx->stored("SELECT FIRMA_KIMLIK" + where).toInt(), 1);

    QCOMPARE(routes(), (QStringList{"Sabah", "Akşam", route}));
    // Groups of thousands are split with points, so 1234.5 shows as "1.234,50 TL".
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA").last(), QString("1.234,50 TL"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "ARABACI").last(), QString());
    // After the save every route box is cleared, and the plate combo is reset to no selection
    // (index -1).
    for (const char *name : {"EditGuzergah", "EditFirmaTutar", "EditArabaciTutar"})
        QVERIFY2(FirmsFixture::box(m_screen, name)->text().isEmpty(), name);
    auto *plates = FirmsFixture::find<QComboBox>(m_screen, "ComPlaka");
    QCOMPARE(plates->currentIndex(), -1);
    QCOMPARE(plates->currentText(), QString());
}

void TestFirmaProjeleri::twelveDigitPricesAreStoredExactly()
{
    open();
    // Twelve integer digits with two decimals is the largest price accepted.
    fillRoute("Uzun", "06XYZ99", "999999999999,99", "123456789012,34");
    FirmsFixture::click(m_screen, "SpeedButton4");
    // Checked as two-decimal text, so every digit of 999999999999.99 must come back unchanged.
    QCOMPARE(storedPrice("FIRMA", "Uzun"), QString("999999999999.99"));
    QCOMPARE(storedPrice("ARABACI", "Uzun"), QString("123456789012.34"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA").last(), QString("999.999.999.999,99 TL"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "ARABACI").last(), QString("123.456.789.012,34 TL"));
}

void TestFirmaProjeleri::routeSaveRefusals_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("firmPrice");
    QTest::addColumn<QString>("ownerPrice");
    QTest::addColumn<QString>("message"); // empty: refused without a word
    QTest::addColumn<QString>("keptPlate");
    const QString unknownPlate = "Araç plakası kayıtlı değil.";
    // Expects the plate check to run before the empty-name check. The kept plate is shown
    // upper-cased with its spaces removed: "99 zz 99" becomes "99ZZ99".
    QTest::newRow("unknown plate, tested before the empty name") << "" << "99 zz 99" << "1" << "2" << unknownPlate << "99ZZ99";
    // An empty plate gets the same message as an unknown one.
    QTest::newRow("empty plate") << "Öğle" << "" << "1" << "2" << unknownPlate << "";
    // An empty name with a known plate is refused silently.
    QTest::newRow("empty name") << "" << "34DEF34" << "1" << "2" << "" << "34DEF34";
    // The message quotes the box's label and its text.
    QTest::newRow("two commas") << "Öğle" << "34DEF34" << "1,2,3" << "2"
                                << "\"Firma Tutar\" alanındaki \"1,2,3\" bir tutar değil." << "34DEF34";
    QTest::newRow("lone comma") << "Öğle" << "34DEF34" << "1" << ","
                                << "\"Arabacı Tutarı\" alanındaki \",\" bir tutar değil." << "34DEF34";
    // 1000000000000 has thirteen integer digits, one more than the twelve allowed.
    QTest::newRow("thirteen digits") << "Öğle" << "34DEF34" << "1000000000000" << "2"
                                     << "\"Firma Tutar\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: "
                                        "\"1000000000000\"" << "34DEF34";
    // Three decimals are refused even though the value is small.
    QTest::newRow("three decimals") << "Öğle" << "34DEF34" << "1" << "2,125"
                                    << "\"Arabacı Tutarı\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: "
                                       "\"2,125\"" << "34DEF34";
}

// Every refusal leaves the table at 4 routes and the list unchanged, and each box keeps what was
// typed.
void TestFirmaProjeleri::routeSaveRefusals()
{
    QFETCH(QString, route);
    QFETCH(QString, plate);
    QFETCH(QString, firmPrice);
    QFETCH(QString, ownerPrice);
    QFETCH(QString, message);
    QFETCH(QString, keptPlate);
    open();
    fillRoute(route, plate, firmPrice, ownerPrice);
    FirmsFixture::click(m_screen, "SpeedButton4");
    // An empty message column means no message at all was shown.
    QCOMPARE(m_fx->dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 4);
    QCOMPARE(routes(), (QStringList{"Sabah", "Akşam"}));
    QCOMPARE(FirmsFixture::box(m_screen, "EditGuzergah")->text(), route);
    QCOMPARE(FirmsFixture::find<QComboBox>(m_screen, "ComPlaka")->currentText(), keptPlate);
    QCOMPARE(FirmsFixture::box(m_screen, "EditFirmaTutar")->text(), firmPrice);
    QCOMPARE(FirmsFixture::box(m_screen, "EditArabaciTutar")->text(), ownerPrice);
}

void TestFirmaProjeleri::routeWithoutAProjectIsRefused()
{
    // Firm 3 has no project, so there is no focused project for the route to go under.
    open("3", "Ceylan");
    QVERIFY(routes().isEmpty());
    fillRoute("Kayıp", "34DEF34", "5", "4");
    FirmsFixture::click(m_screen, "SpeedButton4");
    QCOMPARE(m_fx->dialogs().messages(),
             QStringList{"Güzergah bir projeye kaydedilir: lütfen önce bir proje ekleyiniz."});
    // Nothing is stored, and the route name stays in its box.
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 4);
    QCOMPARE(FirmsFixture::box(m_screen, "EditGuzergah")->text(), QString("Kayıp"));
}

void TestFirmaProjeleri::refusedRouteInsertKeepsTheBoxes()
{
    // The fixture refuses INSERTs on GUZERGAHLAR before the screen opens.
    m_fx->db().refuseWrites("GUZERGAHLAR", "INSERT");
    open();
    fillRoute("Öğle", "34DEF34", "5", "4");
    FirmsFixture::click(m_screen, "SpeedButton4");
    // Exactly one error is shown, and it carries the fixture's lock wording.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY(m_fx->dialogs().errors().first().contains("kayıt kilitli"));
    QCOMPARE(routes(), (QStringList{"Sabah", "Akşam"})); // the refused row is not left in the list
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 4);
    QCOMPARE(FirmsFixture::box(m_screen, "EditGuzergah")->text(), QString("Öğle"));
    // The boxes keep their values, so the same save can be tried again.
    QCOMPARE(FirmsFixture::box(m_screen, "EditFirmaTutar")->text(), QString("5"));
}

void TestFirmaProjeleri::priceBoxesTakeOnlyDigitsAndTheComma()
{
    open();
    for (const char *name : {"EditFirmaTutar", "EditArabaciTutar"}) {
        // The minus, the point, the letter and the space are dropped, and digits and the comma are
        // kept: "-1.5a2,3 " becomes "152,3".
        FirmsFixture::type(m_screen, name, "-1.5a2,3 ");
        QCOMPARE(FirmsFixture::box(m_screen, name)->text(), QString("152,3"));
    }
}

void TestFirmaProjeleri::keypadDecimalKeyTypesTheCommaInPrices()
{
    open();
    // The keypad point is sent as its own event because typeKeys would send a plain '.', which
    // price boxes and cells drop. Only the KeypadModifier sets this key apart.
    const auto typeWithKeypadPoint = [this](const QString &before, const QString &after) {
        typeKeys(before);
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
        QApplication::sendEvent(QApplication::focusWidget(), &point);
        typeKeys(after);
    };
    // The boxes of a new route.
    fillRoute("Keypad", "06XYZ99", "", "");
    FirmsFixture::box(m_screen, "EditFirmaTutar")->setFocus();
    // Types "12", then the keypad point, then "5" and a plain '.'. The plain point is dropped,
    // giving "12,5".
    typeWithKeypadPoint("12", "5.");
    FirmsFixture::box(m_screen, "EditArabaciTutar")->setFocus();
    typeWithKeypadPoint("7", "25");
    QCOMPARE(FirmsFixture::box(m_screen, "EditFirmaTutar")->text(), QString("12,5"));
    FirmsFixture::click(m_screen, "SpeedButton4");
    // 12,5 is stored as 12.5 and 7,25 as 7.25.
    QCOMPARE(storedPrice("FIRMA", "Keypad"), QString("12.50"));
    QCOMPARE(storedPrice("ARABACI", "Keypad"), QString("7.25"));

    // A price cell of the route grid.
    selectCell(0, "FIRMA");
    // Typed into the Sabah FIRMA cell, this gives "1,5", which is stored as 1.50.
    typeWithKeypadPoint("1", "5");
    // The first Return moves to ARABACI on the same row, as in pricesAreEditedInPlace. Nothing is
    // written until the row is left.
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return); // on to the next row: the row is written
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("1.50"));
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestFirmaProjeleri::deletesAskFirstAndNeverCascade()
{
    open();
    // A "no" answer is scripted before the click, so the project survives.
    m_fx->dialogs().answer(false);
    FirmsFixture::click(m_screen, "SPED_BTN_1");
    QCOMPARE(m_fx->count("PROJELER"), 3);

    m_fx->dialogs().answer(true);
    FirmsFixture::click(m_screen, "SPED_BTN_1");
    // The last dialog shown is the confirmation question for the delete.
    const ScriptedDialogs::Shown &question = m_fx->dialogs().shown().last();
    QCOMPARE(question.caption, QString("UYARI!"));
    QCOMPARE(question.text, QString("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(question.icon, Dialogs::Icon::Information);
    QCOMPARE(m_fx->count("PROJELER", "KIMLIK=10"), 0);
    QCOMPARE(m_fx->count("GUZERGAHLAR", "PROJE_KIMLIK=10"), 2); // the project's routes stay
    // After project 10 is gone, project 11 is focused and its route is listed.
    QCOMPARE(FirmsFixture::listed(projectGrid(), "PROJE_ADI"), QStringList{"Depo"});
    QCOMPARE(routes(), QStringList{"Gece"});

    m_fx->dialogs().answer(true);
    // SpeedButton3 deletes the focused route, Gece, after a "yes".
    FirmsFixture::click(m_screen, "SpeedButton3");
    QCOMPARE(m_fx->count("GUZERGAHLAR", "GUZERGAH='Gece'"), 0);
    QVERIFY(routes().isEmpty());
    // Yes on an empty route list deletes nothing and says nothing.
    m_fx->dialogs().answer(true);
    FirmsFixture::click(m_screen, "SpeedButton3");
    // 4 seeded routes less Gece leaves 3. Project 10's two routes are still stored.
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 3);
    QVERIFY(m_fx->dialogs().messages().isEmpty());
    // There are four questions in all: two for the project and two for routes. The last route
    // question is asked even though the list was empty.
    QCOMPARE(m_fx->dialogs().questions().size(), 4);
}

void TestFirmaProjeleri::deleteKeyOfTheRouteGridAsksToo()
{
    open();
    // Row 1 of the route grid is Akşam.
    selectCell(1, "GUZERGAH");
    m_fx->dialogs().answer(false);
    // Delete with a "no" answer keeps all 4 routes.
    pressKey(Qt::Key_Delete);
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 4);
    m_fx->dialogs().answer(true);
    pressKey(Qt::Key_Delete);
    // Each press of Delete asks exactly once.
    QCOMPARE(m_fx->dialogs().questions().size(), 2);
    QCOMPARE(m_fx->count("GUZERGAHLAR", "GUZERGAH='Akşam'"), 0);
    QCOMPARE(routes(), QStringList{"Sabah"});
}

// --- prices in the route grid ------------------------------------------------------------------

void TestFirmaProjeleri::pricesAreEditedInPlace()
{
    open();
    selectCell(0, "FIRMA");
    // The first key typed on the selected cell starts editing it.
    typeKeys("175,5");
    pressKey(Qt::Key_Return); // to the owner price of the same row: nothing written yet
    // Moving to another column of the same row writes nothing; the stored price is still the
    // seeded 150.
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("150.00"));
    typeKeys("999999999999,99");
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return); // on to the next row: the row is written
    // Leaving the row writes both edited prices in one go.
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("175.50"));
    QCOMPARE(storedPrice("ARABACI", "Sabah"), QString("999999999999.99"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA").first(), QString("175,50 TL"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "ARABACI").first(), QString("999.999.999.999,99 TL"));
    // Letters, signs and points never reach a price cell.
    selectCell(1, "FIRMA");
    // None of "-a." enters the cell, so no dialog is shown and the stored NULL stays.
    typeKeys("-a.");
    QCOMPARE(m_fx->dialogs().shown().size(), 0);
    QCOMPARE(storedPrice("FIRMA", "Akşam"), QString("NULL"));
}

void TestFirmaProjeleri::refusedCellKeepsTheStoredPrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // A cell message names the grid column's caption, not the caption of the box for a new route.
    QTest::newRow("lone comma") << "," << "\"Firma\" alanındaki \",\" bir tutar değil.";
    QTest::newRow("thirteen digits") << "1000000000000"
                                     << "\"Firma\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: "
                                        "\"1000000000000\"";
}

void TestFirmaProjeleri::refusedCellKeepsTheStoredPrice()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    open();
    selectCell(0, "FIRMA");
    typeKeys(typed);
    pressKey(Qt::Key_Return);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
    pressKey(Qt::Key_Escape); // drops the cell's text
    // Moving to row 1 would write row 0 if anything were pending. The stored 150 shows that
    // nothing is.
    selectCell(1, "FIRMA");
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("150.00"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA").first(), QString("150,00 TL"));
}

void TestFirmaProjeleri::pendingPriceIsWrittenBeforeTheProjectChanges()
{
    open();
    // The Akşam owner price (seeded 110.25) gets "88" typed over it.
    selectCell(1, "ARABACI");
    typeKeys("88");
    // Changing the project writes the pending cell first, then lists project 11's routes.
    clickRow(projectGrid(), 1);
    QCOMPARE(routes(), QStringList{"Gece"});
    QCOMPARE(storedPrice("ARABACI", "Akşam"), QString("88.00"));

    // The same before a button does its work.
    FirmsFixture::type(m_screen, "EditProjeAdi", "Yeni");
    // Row 0 is now Gece, the only route of project 11.
    selectCell(0, "FIRMA");
    typeKeys("92");
    // The button first writes the pending cell and then saves the project.
    FirmsFixture::click(m_screen, "SpeedButton2");
    QCOMPARE(storedPrice("FIRMA", "Gece"), QString("92.00"));
    QCOMPARE(m_fx->count("PROJELER", "PROJE_ADI='Yeni'"), 1);
}

void TestFirmaProjeleri::pendingPriceIsWrittenWhenTheScreenCloses()
{
    open();
    selectCell(1, "FIRMA");
    typeKeys("42,5");
    // SpeedButton1 hides the screen, writing "42,5" as 42.50 on the way.
    FirmsFixture::click(m_screen, "SpeedButton1");
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(storedPrice("FIRMA", "Akşam"), QString("42.50"));

    // A price the database refuses keeps the screen open with it, whichever way it is closed.
    m_fx->db().refuseWrites("GUZERGAHLAR", "UPDATE");
    open();
    selectCell(0, "FIRMA");
    typeKeys("43");
    // close is refused while the pending price cannot be written.
    m_screen->close();
    QVERIFY(m_screen->isVisible());
    m_screen->reject(); // what Escape in a box does
    QVERIFY(m_screen->isVisible());
    // One error for each close attempt: close and reject.
    QCOMPARE(m_fx->dialogs().errors().size(), 2);
    QVERIFY(m_fx->dialogs().errors().first().contains("kayıt kilitli"));
    // The seeded 150 stays stored.
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("150.00"));
}

void TestFirmaProjeleri::priceCellWritesOnlyWhatWasRead_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another workstation stores after the list was read
    QTest::addColumn<bool>("refused");
    // A change to the edited column itself makes the write stale. A change to the other column
    // alone lets the write through and keeps that column's new value.
    QTest::newRow("the same price") << "FIRMA=155.5" << true;
    QTest::newRow("the other price") << "ARABACI=125.75" << false;
}

// A price typed into a cell is written only where the route still holds the price this
// screen read; refused, the list shows the stored price to type again.
void TestFirmaProjeleri::priceCellWritesOnlyWhatWasRead()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, refused);
    open();
    // Runs after open, so the grid still shows the values it read before this UPDATE.
    m_fx->exec("UPDATE GUZERGAHLAR SET " + elsewhere + " WHERE GUZERGAH='Sabah'");
    selectCell(0, "FIRMA");
    typeKeys("175,25");
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return); // on to the next row: the row is written
    // Refused with Dataset::StaleRowMessage, and the list then shows what is stored.
    QCOMPARE(m_fx->dialogs().errors(), refused ? QStringList{Dataset::StaleRowMessage} : QStringList());
    QCOMPARE(storedPrice("FIRMA", "Sabah"), refused ? QString("155.50") : QString("175.25"));
    QCOMPARE(storedPrice("ARABACI", "Sabah"), refused ? QString("120.00") : QString("125.75"));
    QCOMPARE(FirmsFixture::listed(routeGrid(), "FIRMA").first(), refused ? QString("155,50 TL") : QString("175,25 TL"));
    if (!refused)
        return;
    // Typing again over the refreshed 155,50 now matches the stored value, so the write succeeds.
    selectCell(0, "FIRMA");
    typeKeys("175,25");
    pressKey(Qt::Key_Return);
    selectCell(1, "FIRMA");
    QCOMPARE(storedPrice("FIRMA", "Sabah"), QString("175.25"));
    // The retry adds no error beyond the first refusal.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
}

void TestFirmaProjeleri::routeOfAProjectDeletedElsewhereIsRefused()
{
    open();
    // Project 10 is deleted after the screen has listed it and while it is still focused there.
    m_fx->exec("DELETE FROM PROJELER WHERE KIMLIK=10");
    // The route name holds apostrophes.
    fillRoute("Öğle 'ek'", "34DEF34", "5", "4");
    FirmsFixture::click(m_screen, "SpeedButton4");
    QCOMPARE(m_fx->dialogs().errors(),
             QStringList{"Bu proje artık yok; başka bir kullanıcı silmiş olabilir. Güzergah kaydedilmedi, liste yenilendi."});
    // No route was stored.
    QCOMPARE(m_fx->count("GUZERGAHLAR"), 4);
    // The project list is reloaded, and Depo, project 11, is now the one focused.
    QCOMPARE(FirmsFixture::listed(projectGrid(), "PROJE_ADI"), QStringList{"Depo"});
    // The boxes keep their text for the second try.
    QCOMPARE(FirmsFixture::box(m_screen, "EditGuzergah")->text(), QString("Öğle 'ek'"));
    // Under the project that is still there, the route is stored.
    FirmsFixture::click(m_screen, "SpeedButton4");
    // Apostrophes are doubled in the literal to match the stored name.
    QCOMPARE(m_fx->count("GUZERGAHLAR", "PROJE_KIMLIK=11 AND GUZERGAH='Öğle ''ek'''"), 1);
}

// QTEST_MAIN makes the QApplication and runs every private slot, calling init and cleanup around
// each test and each data row.
QTEST_MAIN(TestFirmaProjeleri)
#include "tst_firmaprojeleri.moc"
