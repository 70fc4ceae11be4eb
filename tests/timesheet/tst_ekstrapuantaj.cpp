/*
 * Tests the extra-entry dialog that the timesheet's SpeedEkstra button opens. init() builds a
 * fresh fixture and chooses "Fabrika" and "Sabah" before every test function and data row.
 * openExtra() registers a handler with the fixture's dialogs(), so the test drives the dialog when
 * it is executed and receives the dialog's result. Afterwards each test checks tPuantaj through
 * count() and stored(), the grid through listed(), the messages and errors that dialogs()
 * recorded, and the reload count.
 */
#include "DataGrid.h"
#include "TDM.h"
#include "TEkstraPuantaj.h"
#include "TimesheetFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The extra-entry screen, opened from the timesheet's "Ekstra Ekle" with firm
// "Anka Tekstil", project "Fabrika", route "Sabah" and Mart 2026 chosen.
class TestEkstraPuantaj : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The fixture is dropped after each test function and each data row; init() builds a new one
    // before the next.
    void cleanup() { m_fx.reset(); }

    void extraRowIsAddedForTheSelection();
    void unregisteredPlateIsSavedAfterAWarning();
    void emptyFieldStopsWithoutAWord_data();
    void emptyFieldStopsWithoutAWord();
    void malformedPriceIsRefusedAndKeptOnScreen_data();
    void malformedPriceIsRefusedAndKeptOnScreen();
    void closeAddsNothingAndReloads();
    void refusedInsertKeepsTheScreenOpen();
    void noRouteChosenOpensNothing();
    void typedTextsStopAtTheirColumnsLength();

private:
    struct Entry
    {
        QString route, firmPrice, ownerPrice, plate;
    };
    // Opens the extra entry, lets `drive` work on it and returns what it returned.
    int openExtra(const std::function<int(TEkstraPuantaj *)> &drive);
    // Types the four fields in their keyboard order, as a user does.
    void type(TEkstraPuantaj *screen, const Entry &entry);
    void clickOn(TEkstraPuantaj *screen, const QString &button);
    // findChild returns nullptr when no child has that name.
    template <typename T> T *on(TEkstraPuantaj *screen, const QString &name)
    {
        return screen->findChild<T *>(name);
    }

    std::unique_ptr<TimesheetFixture> m_fx;
};

void TestEkstraPuantaj::init()
{
    m_fx = std::make_unique<TimesheetFixture>();
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    m_fx->choose("ComGuzergahlar", "Sabah");
}

int TestEkstraPuantaj::openExtra(const std::function<int(TEkstraPuantaj *)> &drive)
{
    // Stays -1 if the handler never receives a dialog.
    int result = -1;
    m_fx->dialogs().onExec([&](QDialog *dialog) -> int {
        auto *screen = qobject_cast<TEkstraPuantaj *>(dialog);
        // A dialog that is not the extra entry, or that cannot be activated so keys reach it, is
        // rejected untouched.
        if (!screen || !TimesheetFixture::activate(screen))
            return QDialog::Rejected;
        return result = drive(screen);
    });
    m_fx->click("SpeedEkstra");
    return result;
}

void TestEkstraPuantaj::type(TEkstraPuantaj *screen, const Entry &entry)
{
    // Focus must start on the route box, and each Tab moves it on, so route, firm price, owner
    // price and plate must be the screen's tab order.
    QCOMPARE(QApplication::focusWidget(), on<QWidget>(screen, "EditGuzergah"));
    for (const QString &text : {entry.route, entry.firmPrice, entry.ownerPrice, entry.plate}) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

void TestEkstraPuantaj::clickOn(TEkstraPuantaj *screen, const QString &button)
{
    QTest::mouseClick(on<QToolButton>(screen, button), Qt::LeftButton);
}

void TestEkstraPuantaj::extraRowIsAddedForTheSelection()
{
    const int reloads = m_fx->reloads();
    const int result = openExtra([this](TEkstraPuantaj *screen) {
        // On failure QCOMPARE returns from the function it is in, so the checks run in a void
        // lambda called at once, while the outer lambda still returns the dialog's result.
        [&] {
            QCOMPARE(screen->windowTitle(), QString("Ekstra Puantaj Ekle"));
            auto *plate = on<QComboBox>(screen, "ComPlaka");
            // The vehicles were inserted as 34DEF34, 34ABC12, 06XYZ99, so 06XYZ99 coming first
            // shows that the list is sorted by plate.
            QCOMPARE(plate->count(), 3);
            QCOMPARE(plate->itemText(0), QString("06XYZ99"));
            QCOMPARE(plate->currentText(), QString());
            QCOMPARE(on<QToolButton>(screen, "SPED_BTN_1")->text(), QString("Kaydet"));
            QCOMPARE(on<QToolButton>(screen, "SpeedButton4")->text(), QString("Kapat"));
            // Only digits and the comma reach a price box.
            type(screen, {"Sabah", "1 2a.-,5", "80", " 34 DEF 34 "});
            // "1 2a.-,5" arrives as "12,5".
            QCOMPARE(on<QLineEdit>(screen, "EditFirmaTutar")->text(), QString("12,5"));
            clickOn(screen, "SPED_BTN_1");
            // Checked after saving: the blanks of " 34 DEF 34 " have been removed from the combo's
            // text.
            QCOMPARE(plate->currentText(), QString("34DEF34"));
            QVERIFY(!screen->isVisible());
        }();
        return screen->result();
    });
    QCOMPARE(result, int(QDialog::Accepted));

    // Every seeded row has a route key, so the added row is the only one whose GUZERGAH_KIMLIK is
    // empty.
    const QString extra = "FROM tPuantaj WHERE GUZERGAH_KIMLIK=''";
    QCOMPARE(m_fx->count("GUZERGAH_KIMLIK=''"), 1);
    QCOMPARE(m_fx->stored("SELECT GUZERGAH " + extra).toString(), QString("Sabah"));
    QCOMPARE(m_fx->stored("SELECT ARAC_PLAKA " + extra).toString(), QString("34DEF34"));
    // The owner of the typed vehicle, not of the row current in the grid.
    QCOMPARE(m_fx->stored("SELECT ARAC_SAHIBI " + extra).toString(), QString("Nuri Bey"));
    QCOMPARE(m_fx->stored("SELECT FIRMA_TUTAR " + extra).toDouble(), 12.5);
    QCOMPARE(m_fx->stored("SELECT ARABACI_TUTAR " + extra).toDouble(), 80.0);
    QCOMPARE(m_fx->stored("SELECT PROJE_ADI " + extra).toString(), QString("Fabrika"));
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI " + extra).toString().trimmed(), QString("Anka Tekstil"));
    QCOMPARE(m_fx->stored("SELECT PROJE_KIMLIK " + extra).toString(), QString("10"));
    QCOMPARE(m_fx->stored("SELECT FIRMA_KIMLIK " + extra).toString(), QString("1"));
    QCOMPARE(m_fx->stored("SELECT DONEM_AY " + extra).toString(), QString("Mart"));
    QCOMPARE(m_fx->stored("SELECT DONEM_YIL " + extra).toString(), QString("2026"));
    QCOMPARE(m_fx->stored("SELECT EKLEYEN " + extra).toString(), TimesheetFixture::UserName);
    // The new row has no trips yet, and its approval column is empty.
    QVERIFY(m_fx->stored("SELECT G1 " + extra).isNull());
    QVERIFY(m_fx->stored("SELECT ONAYLANDI_MI " + extra).isNull());
    QVERIFY(m_fx->dialogs().messages().isEmpty());

    // The timesheet lists it under its route and sums again; trips are then typed as in any row.
    QCOMPARE(m_fx->reloads(), reloads + 1);
    // Only Sabah rows of Mart 2026 are listed: the seeded one at 150,00 TL and the new one at the
    // typed 12,50 TL.
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Sabah"}));
    QCOMPARE(m_fx->listed("FIRMA_TUTAR"), (QStringList{"150,00 TL", "12,50 TL"}));
    // The 2 + 1,5 trips of the seeded row; the new row's empty trips add nothing.
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 3,5"));
}

void TestEkstraPuantaj::unregisteredPlateIsSavedAfterAWarning()
{
    openExtra([this](TEkstraPuantaj *screen) {
        type(screen, {"Fuar servisi", "100", "75,5", "35 KL 0001"});
        clickOn(screen, "SPED_BTN_1");
        return screen->result();
    });
    // 35 KL 0001 is not in ARACLAR, so the warning is shown and the row is then saved anyway.
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Araç plakası kayıtlı değil."});
    // Stored with its blanks removed and 75,5 read as 75.5; the owner may be empty or NULL, since
    // COALESCE accepts both.
    QCOMPARE(m_fx->count("GUZERGAH='Fuar servisi' AND ARAC_PLAKA='35KL0001' AND ARABACI_TUTAR=75.5"
                         " AND COALESCE(ARAC_SAHIBI, '')=''"), 1);
    // Its route text is not the chosen route, so the timesheet does not list it.
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
}

void TestEkstraPuantaj::emptyFieldStopsWithoutAWord_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("firmPrice");
    QTest::addColumn<QString>("ownerPrice");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("route") << "" << "1" << "2" << "34ABC12" << QStringList();
    QTest::newRow("firm price") << "R" << "" << "2" << "34ABC12" << QStringList();
    QTest::newRow("owner price") << "R" << "1" << "" << "34ABC12" << QStringList();
    // Both letters of "ab" are kept out of the box, so the firm price ends up empty.
    QTest::newRow("letters only") << "R" << "ab" << "2" << "34ABC12" << QStringList();
    // No plate finds no vehicle: the warning comes before the empty fields are looked at.
    QTest::newRow("plate, blanks only") << "R" << "1" << "2" << "   " << QStringList{"Araç plakası kayıtlı değil."};
}

void TestEkstraPuantaj::emptyFieldStopsWithoutAWord()
{
    QFETCH(QString, route);
    QFETCH(QString, firmPrice);
    QFETCH(QString, ownerPrice);
    QFETCH(QString, plate);
    QFETCH(QStringList, messages);
    bool stayedOpen = false;
    openExtra([&](TEkstraPuantaj *screen) {
        type(screen, {route, firmPrice, ownerPrice, plate});
        clickOn(screen, "SPED_BTN_1");
        // Read before Kapat closes the dialog.
        stayedOpen = screen->isVisible();
        clickOn(screen, "SpeedButton4");
        return screen->result();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_fx->dialogs().screens(), QStringList{"TEkstraPuantaj"});
    QCOMPARE(m_fx->dialogs().messages(), messages);
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    // 5 is the number of seeded rows, so nothing was added.
    QCOMPARE(m_fx->count(), 5);
}

void TestEkstraPuantaj::malformedPriceIsRefusedAndKeptOnScreen_data()
{
    QTest::addColumn<QString>("firmPrice");
    QTest::addColumn<QString>("ownerPrice");
    QTest::addColumn<QString>("error");
    // Both texts get past the key filter, which admits commas, yet neither parses as a number; the
    // error quotes the text as it was typed.
    QTest::newRow("two commas") << "1,2,3" << "5" << "'1,2,3' geçerli bir sayı değil.";
    QTest::newRow("a comma alone") << "5" << "," << "',' geçerli bir sayı değil.";
}

void TestEkstraPuantaj::malformedPriceIsRefusedAndKeptOnScreen()
{
    QFETCH(QString, firmPrice);
    QFETCH(QString, ownerPrice);
    QFETCH(QString, error);
    bool stayedOpen = false;
    QString keptFirmPrice, keptOwnerPrice;
    const int result = openExtra([&](TEkstraPuantaj *screen) {
        type(screen, {"Sabah", firmPrice, ownerPrice, "34ABC12"});
        clickOn(screen, "SPED_BTN_1");
        stayedOpen = screen->isVisible();
        keptFirmPrice = on<QLineEdit>(screen, "EditFirmaTutar")->text();
        keptOwnerPrice = on<QLineEdit>(screen, "EditArabaciTutar")->text();
        clickOn(screen, "SpeedButton4");
        return screen->result();
    });
    QVERIFY(stayedOpen);
    // The typed texts stay in their boxes so they can be corrected.
    QCOMPARE(keptFirmPrice, firmPrice);
    QCOMPARE(keptOwnerPrice, ownerPrice);
    QCOMPARE(m_fx->dialogs().errors(), QStringList{error});
    // Rejected because the dialog was left through Kapat.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
}

void TestEkstraPuantaj::closeAddsNothingAndReloads()
{
    const int reloads = m_fx->reloads();
    // Overwriting the label shows that the reload after closing computes it again, back to 3,5.
    m_fx->find<QLabel>("LabelTEK")->setText("stale");
    openExtra([this](TEkstraPuantaj *screen) {
        type(screen, {"Sabah", "1", "2", "34ABC12"});
        clickOn(screen, "SpeedButton4");
        return screen->result();
    });
    QCOMPARE(m_fx->count(), 5);
    // Closing without saving still makes the timesheet re-read its rows once.
    QCOMPARE(m_fx->reloads(), reloads + 1);
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 3,5"));
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestEkstraPuantaj::refusedInsertKeepsTheScreenOpen()
{
    // Any insert of a row whose route is Sabah fails in the database.
    m_fx->refuseWrites("INSERT", "Sabah");
    bool stayedOpen = false;
    int rowsWhileOpen = -1;
    openExtra([&](TEkstraPuantaj *screen) {
        type(screen, {"Sabah", "1", "2", "34ABC12"});
        clickOn(screen, "SPED_BTN_1");
        stayedOpen = screen->isVisible();
        rowsWhileOpen = m_fx->db().dm().PuantajDB->rowCount();
        clickOn(screen, "SpeedButton4");
        return screen->result();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(rowsWhileOpen, 1); // the refused row is not left in the dataset
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    // The shown error carries the database's refusal text.
    QVERIFY(m_fx->dialogs().errors().first().contains("satır kilitli"));
    QCOMPARE(m_fx->count(), 5);
}

void TestEkstraPuantaj::noRouteChosenOpensNothing()
{
    // With the route cleared, Ekstra Ekle opens no screen and shows nothing.
    m_fx->choose("ComGuzergahlar", "");
    m_fx->click("SpeedEkstra");
    QVERIFY(m_fx->dialogs().screens().isEmpty());
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestEkstraPuantaj::typedTextsStopAtTheirColumnsLength()
{
    // The route is 16 + 290 = 306 characters and the plate 3 + 297 = 300; both are cut to 255 by
    // their boxes, and the quotes check that the texts are stored literally.
    const QString route = "Guzergah 'uzun' " + QString(290, QChar('g')); // typed: ASCII keys only
    const QString plate = "34'" + QString(297, QChar('K'));
    openExtra([&](TEkstraPuantaj *screen) {
        // A void lambda for the same reason as in extraRowIsAddedForTheSelection.
        [&] {
            type(screen, {route, "10", "8", plate});
            QCOMPARE(on<QLineEdit>(screen, "EditGuzergah")->text(), route.left(255));
            QCOMPARE(on<QComboBox>(screen, "ComPlaka")->currentText(), plate.left(255));
            clickOn(screen, "SPED_BTN_1");
        }();
        return screen->result();
    });
    // On failure the message lists every recorded error.
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QCOMPARE(m_fx->stored("SELECT GUZERGAH FROM tPuantaj WHERE GUZERGAH_KIMLIK=''").toString(), route.left(255));
    QCOMPARE(m_fx->stored("SELECT ARAC_PLAKA FROM tPuantaj WHERE GUZERGAH_KIMLIK=''").toString(), plate.left(255));
}

QTEST_MAIN(TestEkstraPuantaj)
#include "tst_ekstrapuantaj.moc"
