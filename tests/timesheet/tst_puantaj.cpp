/*
 * Drives the timesheet screen through a TimesheetFixture: each test opens the screen, changes its
 * selectors, types into the grid with real key events or clicks toolbar buttons, then checks what
 * the grid shows, the sum labels under it, the rows stored in tPuantaj and the dialogs the
 * scripted dialog object recorded. The tests share knowledge of the fixture's seed: five tPuantaj
 * rows, among them Sabah (Fabrika) and Gece (Depo) of the first firm in Mart 2026, plus rows of
 * other months, years and firms. Each data-driven test pairs a _data slot with a slot of the same
 * name. A typed cell stays in the dataset until the current row changes or the screen closes, so
 * many tests select another row before reading the database.
 */
#include "DataGrid.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "Permissions.h"
#include "RowStyles.h"
#include "TDM.h"
#include "TimesheetFixture.h"
#include "Today.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

// The timesheet screen: selection and loading, typing trips, and the toolbar.
class TestPuantaj : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each run gets a new
    // fixture and a newly built screen.
    void init() { m_fx = std::make_unique<TimesheetFixture>(); }
    // Destroying the fixture after each run takes whatever it owns with it before the next init
    // builds another one.
    void cleanup() { m_fx.reset(); }

    // selection and loading
    void opensOnTheFirstFirmAndTheCurrentPeriod();
    void gridShowsTheFortyNineColumns();
    void widestValuesFitTheirColumns();
    void routeStaysInSightAndApprovedRowsShowLocked();
    void flagsHideButtonsOnlyWhenNo_data();
    void flagsHideButtonsOnlyWhenNo();
    void priceFlagsHideColumnsAndLabelsNotValues_data();
    void priceFlagsHideColumnsAndLabelsNotValues();
    void userWithoutFirmsSeesNoRows();
    void userWithoutFirmsIsToldWhyAndWhere();
    void vanishedFirmAddsAnEmptyItem();
    void firmsOfOneNameKeepTheirOwnRows();
    void yearOutsideTheListSelectsNoYear();
    void yearListReachesNextYear();
    void selectorsNarrowTheRowsWithOneReloadEach();
    void literalTextIsMatchedAndStoredLiterally();
    void listsFollowTheTurkishAlphabet();

    // typing
    void aMonthIsTypedWithoutTheMouse();
    void dayCellRefusesLettersAndSigns();
    void keypadDecimalKeyTypesTheComma();
    void deleteAndBackspaceEmptyADayCell();
    void labelsFollowEachCommittedCell();
    void sumsFollowPostedChangesAndReloads();
    void closingTheScreenPostsThePendingCell();
    void windowKeepsItsSizeAndMaximisedState();
    void editingSwitchedOffWithoutTheFlag();
    void flagsHoldWhenTheFirstLoadFails();

    // operations
    void addAllRoutesCopiesEveryRouteOfTheProject();
    void addAllRoutesNeedsNoRouteChosen();
    void addAllRoutesForAProjectWithoutRoutes();
    void addAllRoutesAsksWhenTheMonthHasRouteRows();
    void saveAddsARowForTheChosenRoute();
    void operationsWithoutTheirFlagAreRefused_data();
    void operationsWithoutTheirFlagAreRefused();
    void deleteAsksAndRemovesTheCurrentRow();
    void deleteAnsweredNoOrOnAnEmptyList();
    void approveStampsEveryListedRow();
    void approveAndPayOnAnEmptyListOrDeclined();
    void payMarksOnlyApprovedRows();
    void refusedRunLeavesNoRowHalfStamped_data();
    void refusedRunLeavesNoRowHalfStamped();
    void refusedInsertsAddNothing();

    // days a month does not have
    void daysPastTheMonthAreLocked_data();
    void daysPastTheMonthAreLocked();
    void valuesStoredOnDaysPastTheMonthAreMarkedAndCleared();

    // rows that cannot be computed, another workstation, long copied names
    void valueThatOverflowsTheTotalsIsNotKept();
    void rowWithUncomputableTotalsDoesNotBreakTheList();
    void anotherWorkstationsApprovalHolds();
    void rowDeletedElsewhereIsNotWrittenAgain();
    void dayCellWritesOnlyWhatWasRead_data();
    void dayCellWritesOnlyWhatWasRead();
    void approveAndPayPastOneChunkOfRows_data();
    void approveAndPayPastOneChunkOfRows();
    void fullLengthNamesAreCopiedIntoRows();

private:
    void typeKeys(const QString &text);
    void pressKey(Qt::Key key);
    void selectCell(int row, const QString &field);
    QLineEdit *openEditor() const;
    // Reaches the dataset behind the grid through the database's data module, so tests can check
    // edit state, row count and the current key without going through widgets.
    Dataset &puantaj() { return *m_fx->db().dm().PuantajDB; }

    // Owns the fixture of the running test; it is null between cleanup and the next init, so the
    // helpers below work only inside a test.
    std::unique_ptr<TimesheetFixture> m_fx;
};

// Sends one key click per character to whichever widget has focus, so after selectCell the grid or
// its open editor gets them; toLatin1 turns each QChar into a char, so only Latin-1 text arrives
// as written, and the tests type only digits, commas, signs and ASCII letters.
void TestPuantaj::typeKeys(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Special keys go to the focused widget, which once an edit has started is the editor, not the
// grid.
void TestPuantaj::pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Focus comes first so that later key clicks reach the grid; moving the current index to a cell of
// another row is also what posts the row being edited, which several tests rely on.
void TestPuantaj::selectCell(int row, const QString &field)
{
    DataGrid *grid = m_fx->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(row, field));
}

// Returns the in-place editor only when the focused widget is a QLineEdit inside the grid; a null
// result means no edit opened, which is how tests check that a key was refused.
QLineEdit *TestPuantaj::openEditor() const
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && m_fx->grid()->isAncestorOf(editor) ? editor : nullptr;
}

// --- selection and loading ---------------------------------------------------------

void TestPuantaj::opensOnTheFirstFirmAndTheCurrentPeriod()
{
    // The fixture's user sees two firms; the first is chosen, no project is chosen (index -1), and
    // the route list stays empty until a project is picked.
    TPuantaj *screen = m_fx->open();
    QCOMPARE(screen->windowTitle(), QString("Puantaj"));
    QCOMPARE(m_fx->items("ComFirmalar"), (QStringList{"Anka Tekstil", "Bora Gıda"}));
    QCOMPARE(m_fx->combo("ComFirmalar")->currentText(), QString("Anka Tekstil"));
    QCOMPARE(m_fx->items("ComProje"), (QStringList{"Boş Proje", "Depo", "Fabrika"}));
    QCOMPARE(m_fx->combo("ComProje")->currentIndex(), -1);
    QVERIFY(m_fx->items("ComGuzergahlar").isEmpty());
    QCOMPARE(m_fx->items("ComYil").size(), 11);
    // Year and month follow the current date; the stamps in approveStampsEveryListedRow show it as
    // 15 Mart 2026.
    QCOMPARE(m_fx->combo("ComYil")->currentText(), QString("2026"));
    QCOMPARE(m_fx->combo("ComAy")->currentText(), QString("Mart"));
    QCOMPARE(m_fx->items("ComAy").last(), QString("Aralık"));

    // The plate selector is hidden but filled, sorted, with nothing chosen.
    QComboBox *plates = m_fx->combo("ComPlaka");
    QVERIFY(!plates->isVisible());
    QCOMPARE(m_fx->items("ComPlaka"), (QStringList{"06XYZ99", "34ABC12", "34DEF34"}));
    QCOMPARE(plates->currentText(), QString());

    // Every project of the first firm, this month and year only.
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Gece"}));
    // Sabah has 3,5 trips at 150, so FIRMA_TOPLAMI is 525,00 TL; Tek sums the trips, 3,5 + 2 =
    // 5,5.
    QCOMPARE(m_fx->listed("TOPLAM_TUR"), (QStringList{"3,5", "2"}));
    QCOMPARE(m_fx->shown(0, "FIRMA_TOPLAMI"), QString("525,00 TL"));
    QCOMPARE(m_fx->shown(0, "ARABACI_TUTAR"), QString("120,00 TL"));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 5,5"));
    // Arabacı 560 is 3,5 × 120 = 420 plus Gece's 140; Firma 705 is 525 plus Gece's 180, the value
    // the price-flag test reads in row 1.
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 560 TL"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 705 TL"));
    QCOMPARE(m_fx->find<QWidget>("cxGrid1")->toolTip(), QString("Proje Puantaj"));
    // An empty overlay means the list has rows, and opening raised no dialog at all.
    QCOMPARE(m_fx->grid()->overlayText(), QString());
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::gridShowsTheFortyNineColumns()
{
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    const QHeaderView *header = grid->horizontalHeader();
    QStringList captions;
    QList<int> widths;
    // Walks the header in visual order and skips hidden sections, so captions and widths come out
    // as the user sees them from left to right, whatever the logical column order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section))
            continue;
        captions << grid->model()->headerData(section, Qt::Horizontal).toString();
        widths << grid->columnWidth(section);
    }
    // Expected visible layout: the route, 31 day columns of at least 30 pixels, then 17 total,
    // price, stamp and name columns, 1 + 31 + 17 = 49.
    QStringList expected{"Güzergah"};
    QList<int> expectedWidths{100};
    for (int day = 1; day <= 31; ++day) {
        expected << QString::number(day);
        expectedWidths << 30;
    }
    expected << "Toplam" << "Firma" << "Arabacı" << "Firma Toplamı" << "Arabacı Toplamı" << "Açıklama"
             << "Onaylandımı" << "Onaylayan" << "Onay Tarihi" << "Ödendimi" << "Ödeme Yapan" << "Ödeme Tarihi"
             << "Yıl" << "Ay" << "Ekleyen" << "Firma" << "Proje";
    expectedWidths << 45 << 65 << 65 << 90 << 90 << 300 << 65 << 120 << 115 << 65 << 120 << 115 << 41 << 59 << 115
                   << 200 << 200;
    QCOMPARE(captions, expected);
    // The widths are minimums: a caption wider than its column widens it.
    const QFontMetrics captionFont(header->font());
    // Each column must be at least its listed width and wider than its caption text, so a wide
    // font may widen a column but never clip its caption.
    for (int i = 0; i < widths.size(); ++i) {
        QVERIFY2(widths[i] >= expectedWidths[i], qPrintable(captions[i]));
        QVERIFY2(captionFont.horizontalAdvance(captions[i]) < widths[i], qPrintable(captions[i]));
    }
    // Day columns have their headers centred.
    QCOMPARE(grid->model()->headerData(grid->columnOf("G7"), Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));

    QStringList editable;
    for (const GridColumn &column : grid->columns())
        if (column.editable)
            editable << column.field;
    // The 34 editable fields are the 31 days, the note and the two copied names; totals, prices
    // and stamps stay read-only.
    QCOMPARE(editable.size(), 34);
    QVERIFY(editable.contains("G31") && editable.contains("ACIKLAMA") && editable.contains("FIRMA_ADI")
            && editable.contains("PROJE_ADI"));

    // With no row for the period the grid shows its empty-list text.
    m_fx->choose("ComAy", "Ocak");
    // Ocak holds no row of the first firm, so the overlay asks for rows and Tek drops to 0.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->overlayText(), QString("Lütfen Kayıt Ekleyiniz"));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 0"));
}

void TestPuantaj::widestValuesFitTheirColumns()
{
    // A route name longer than a text column grows to, four-digit prices, a long note.
    const QString longRoute = "Gebze Organize Sanayi Bölgesi - Kartal Sahil Yolu";
    // The inserted row also carries long stamp names and fractional trips, so text, money and day
    // columns each meet a wide value.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_KIMLIK, PROJE_ADI, GUZERGAH, DONEM_AY,"
                    " DONEM_YIL, G1, G2, FIRMA_TUTAR, ARABACI_TUTAR, ACIKLAMA, ONAYLAYAN, EKLEYEN) VALUES"
                    " ('1', 'Anka Tekstil', '10', 'Fabrika', '" + longRoute + "', 'Mart', '2026', 12.25, 0.0625,"
                    " 1065.5, 98765.25, 'Sabah vardiyası', 'Muhasebe Müdürü Ayşe Yılmaz', 'Ayşe Yılmaz')");
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    const QFontMetrics metrics(grid->font());
    const int longRow = m_fx->rowOf(longRoute);
    // Money shows dots between thousands and a decimal comma; ARABACI_TOPLAMI is (12,25 + 0,0625)
    // × 98.765,25 = 1.216.047,140625, shown as 1.216.047,14.
    QCOMPARE(m_fx->shown(longRow, "FIRMA_TUTAR"), QString("1.065,50 TL"));
    QCOMPARE(m_fx->shown(longRow, "ARABACI_TOPLAMI"), QString("1.216.047,14 TL"));
    // For every column and row the text plus the delegate's padding must fit the width; only the
    // route name that is meant to exceed the limit is skipped.
    for (const GridColumn &column : grid->columns()) {
        const int width = grid->columnWidth(grid->columnOf(column.field));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (column.field == "GUZERGAH" && row == longRow)
                continue;
            const QString text = m_fx->shown(row, column.field);
            QVERIFY2(metrics.horizontalAdvance(text) + GridDelegate::CellPadding <= width,
                     qPrintable(column.field + ": " + text));
        }
    }

    // The route too long for its column ends in an ellipsis and shows whole in its tooltip.
    const int routeColumn = grid->columnOf("GUZERGAH");
    // The route column stops growing at TextColumnLimit; the next check proves the long name is
    // really wider, so the cap is what this tests, not a width that happens to fit.
    QCOMPARE(grid->columnWidth(routeColumn), DataGrid::TextColumnLimit);
    QVERIFY(metrics.horizontalAdvance(longRoute) > DataGrid::TextColumnLimit);
    const QRect cell = grid->visualRect(grid->cellIndex(longRow, "GUZERGAH"));
    // A ToolTip help event at the cell centre, in viewport and global coordinates, asks the grid
    // for its tooltip as hovering would; QTRY_COMPARE waits until the tip shows.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), longRoute);
    // Hiding the tip keeps it from staying on screen into later tests.
    QToolTip::hideText();
}

void TestPuantaj::routeStaysInSightAndApprovedRowsShowLocked()
{
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    // At the left end the grid shows its own route column; the frozen one is not needed yet.
    auto *frozen = grid->findChild<QTableView *>("frozenColumn");
    // The frozen route column is a separate child table view found by its object name.
    QVERIFY(frozen && !frozen->isVisible());
    QCOMPARE(grid->visualRect(grid->cellIndex(0, "GUZERGAH")).left(), 0);

    // Scrolled to the far right, the route names still stand at the left edge.
    QScrollBar *sideways = grid->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    // The scroll must really move, or the frozen-column checks below would pass for nothing.
    QVERIFY(sideways->value() > 0);
    QVERIFY(frozen->isVisible());
    const int routeColumn = grid->columnOf("GUZERGAH");
    // The frozen view copies the route column's width and hides the day columns, so only the route
    // shows above the scrolled grid, starting at the viewport's left edge.
    QCOMPARE(frozen->columnWidth(routeColumn), grid->columnWidth(routeColumn));
    QVERIFY(frozen->isColumnHidden(grid->columnOf("G1")));
    QVERIFY(grid->visualRect(grid->cellIndex(0, "PROJE_ADI")).right() <= grid->viewport()->width());
    QCOMPARE(frozen->visualRect(grid->cellIndex(0, "GUZERGAH")).left(), 0);
    QCOMPARE(frozen->geometry().left(), grid->viewport()->geometry().left());

    // Moving back to a day cell brings it out from under the route column.
    selectCell(1, "G1");
    // The selected day cell must start at or to the right of the frozen view's width, so the
    // frozen view does not cover it.
    QVERIFY(grid->visualRect(grid->cellIndex(1, "G1")).left() >= frozen->width());

    // Approved rows show locked in the route column, the row style on every cell.
    QCOMPARE(grid->cellIndex(1, "GUZERGAH").data(GridModel::LockMarkRole).toBool(), false);
    // answer(true) scripts the reply to the next question, so the approval is confirmed without a
    // modal box.
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedOnay");
    selectCell(0, "G1");
    // After the approval LockMarkRole is set on the route cell of both rows but never on their day
    // cells.
    for (int row = 0; row < 2; ++row) {
        QVERIFY(grid->cellIndex(row, "GUZERGAH").data(GridModel::LockMarkRole).toBool());
        QVERIFY(!grid->cellIndex(row, "G1").data(GridModel::LockMarkRole).toBool());
    }
    // The row colour is read from a grabbed image near the cell's top-right corner, away from the
    // lock, which is searched for in the first pixels of the cell.
    const QImage image = frozen->viewport()->grab().toImage();
    const QRect cell = frozen->visualRect(grid->cellIndex(1, "GUZERGAH"));
    QCOMPARE(image.pixelColor(cell.right() - 2, cell.top() + 2), RowStyles::locked());
    // The lock is drawn at the start of the cell, in the text colour.
    bool lockDrawn = false;
    for (int x = cell.left() + 2; x < cell.left() + 12; ++x)
        lockDrawn = lockDrawn || image.pixelColor(x, cell.center().y() + 2) != RowStyles::locked();
    QVERIFY(lockDrawn);
}

void TestPuantaj::flagsHideButtonsOnlyWhenNo_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("every flag Evet") << "KPuantajSil" << "Evet" << QStringList();
    QTest::newRow("empty flag hides nothing") << "KPuantajOnay" << "" << QStringList();
    QTest::newRow("other capitals hide nothing") << "KPuantajEkle" << "hayır" << QStringList();
    QTest::newRow("Onay Hayır") << "KPuantajOnay" << "Hayır" << QStringList{"SpeedOnay", "SpeedOdendi"};
    QTest::newRow("OdemeOnay Hayır") << "KPuantajOdemeOnay" << "Hayır" << QStringList{"SpeedOnay"};
    QTest::newRow("Sil Hayır") << "KPuantajSil" << "Hayır" << QStringList{"SpeedSil"};
    QTest::newRow("Ekle Hayır") << "KPuantajEkle" << "Hayır"
                                << QStringList{"SpeedGuzergahEkle", "SpeedKaydet", "SpeedEkstra"};
}

void TestPuantaj::flagsHideButtonsOnlyWhenNo()
{
    QFETCH(QString, flag);
    QFETCH(QString, value);
    QFETCH(QStringList, hidden);
    // The flag is set before open, so the screen reads it while it is built.
    m_fx->db().dm().setFlag(flag, value);
    m_fx->open();
    const QStringList buttons{"SpeedGuzergahEkle", "SpeedKaydet", "SpeedEkstra", "SpeedSil", "SpeedOnay", "SpeedOdendi"};
    QStringList actuallyHidden;
    // Buttons are gathered in the fixed order of the list above, which the expected lists follow,
    // because QCOMPARE compares lists in order.
    for (const QString &name : buttons)
        if (!m_fx->find<QToolButton>(name)->isVisible())
            actuallyHidden << name;
    QCOMPARE(actuallyHidden, hidden);
}

void TestPuantaj::priceFlagsHideColumnsAndLabelsNotValues_data()
{
    // Prices show only for exactly "Evet"; the owner's and the firm's flag are tried crosswise.
    QTest::addColumn<QString>("ownerFlag");
    QTest::addColumn<QString>("firmFlag");
    // Each row sets both flags to something other than exactly Evet: empty, Hayır, lower case, a
    // trailing blank or upper case.
    QTest::newRow("empty / Hayır") << "" << "Hayır";
    QTest::newRow("Hayır / empty") << "Hayır" << "";
    QTest::newRow("lower case / trailing blank") << "evet" << "Evet ";
    QTest::newRow("trailing blank / upper case") << "Evet " << "EVET";
}

void TestPuantaj::priceFlagsHideColumnsAndLabelsNotValues()
{
    QFETCH(QString, ownerFlag);
    QFETCH(QString, firmFlag);
    m_fx->db().dm().setFlag("KPuantajArabaciFiyatiGor", ownerFlag);
    m_fx->db().dm().setFlag("KPuantajFirmaFiyatiGor", firmFlag);
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    for (const char *field : {"ARABACI_TUTAR", "ARABACI_TOPLAMI", "FIRMA_TUTAR", "FIRMA_TOPLAMI"})
        QVERIFY2(grid->isColumnHidden(grid->columnOf(field)), qPrintable(field));
    // FIRMA_ADI is a name, not a price, and stays shown.
    QVERIFY(!grid->isColumnHidden(grid->columnOf("FIRMA_ADI")));
    QVERIFY(!m_fx->find<QLabel>("LabelARABACI")->isVisible());
    QVERIFY(!m_fx->find<QLabel>("LabelFIRMA")->isVisible());
    // Tek counts trips, not money, so it stays visible.
    QVERIFY(m_fx->find<QLabel>("LabelTEK")->isVisible());
    // Hidden, the prices and totals are still there and still summed.
    QCOMPARE(m_fx->shown(1, "FIRMA_TOPLAMI"), QString("180,00 TL"));
    // The hidden labels still hold the same 560 and 705 as with prices shown.
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 560 TL"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 705 TL"));
}

// A user whose firm does not resolve sees an empty list, not the rows of every firm.
void TestPuantaj::userWithoutFirmsSeesNoRows()
{
    // User 9 has no firm assignment, while the fixture's user is 7, as the KullaniciFirmalar
    // inserts of other tests show.
    m_fx->db().dm().KKunllaniciNo = "9";
    m_fx->open();
    QVERIFY(m_fx->items("ComFirmalar").isEmpty());
    QVERIFY(m_fx->items("ComProje").isEmpty());
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList());
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 0"));
    // No dialog: an empty firm list is a normal state, not an error.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    // Choosing a period lists nothing either.
    m_fx->choose("ComAy", "Şubat");
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList());
}

// A new firm is not in the list until it is assigned: the screen says why and where,
// and the row operations say so instead of doing nothing.
void TestPuantaj::userWithoutFirmsIsToldWhyAndWhere()
{
    // With a user who has firms the notice stays hidden; that screen is then closed and deleted so
    // open builds a new one for user 9.
    m_fx->open();
    QVERIFY(!m_fx->find<QLabel>("LabelFirmaYok")->isVisible());
    m_fx->screen()->close();
    delete m_fx->screen();

    m_fx->db().dm().KKunllaniciNo = "9";
    m_fx->open();
    auto *why = m_fx->find<QLabel>("LabelFirmaYok");
    QVERIFY(why->isVisible());
    QVERIFY(why->text().startsWith("Size atanmış firma yok."));
    QVERIFY(why->text().contains("Kullanıcı Yetkileri"));
    // Each adding button is clicked with a cleared dialog log and must raise exactly one message,
    // which asks for a firm first.
    for (const char *button : {"SpeedGuzergahEkle", "SpeedKaydet", "SpeedEkstra"}) {
        m_fx->dialogs().clear();
        m_fx->click(button);
        QCOMPARE(m_fx->dialogs().messages().size(), 1);
        QVERIFY2(m_fx->dialogs().messages().first().startsWith("Önce bir firma seçiniz."), button);
    }
    // Still five rows: none of the buttons inserted anything, and no other screen was opened.
    QCOMPARE(m_fx->count(), 5);
    QVERIFY(m_fx->dialogs().screens().isEmpty());
}

void TestPuantaj::vanishedFirmAddsAnEmptyItem()
{
    // An assignment to firm 99, which FIRMALAR does not have, shows as an item with an empty name
    // beside the two real firms.
    m_fx->db().exec("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 99)");
    m_fx->open();
    QStringList firms = m_fx->items("ComFirmalar");
    QCOMPARE(firms.size(), 3);
    // removeOne fails if no empty item exists, and the other items must keep their order.
    QVERIFY(firms.removeOne(QString()));
    QCOMPARE(firms, (QStringList{"Anka Tekstil", "Bora Gıda"}));
    QVERIFY(m_fx->dialogs().shown().isEmpty());

    // Choosing it matches no firm, so nothing is listed.
    m_fx->choose("ComFirmalar", QString());
    QVERIFY(m_fx->items("ComProje").isEmpty());
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList());

    // A firm deleted after it was assigned is the same empty item.
    m_fx->screen()->close();
    delete m_fx->screen();
    // Removing the assignment to 99 and then firm 2 itself, while the user's assignment to firm 2
    // remains, gives the same empty item.
    m_fx->db().exec("DELETE FROM KullaniciFirmalar WHERE FirmaNo=99");
    m_fx->db().exec("DELETE FROM FIRMALAR WHERE KIMLIK=2");
    m_fx->open();
    m_fx->choose("ComFirmalar", QString());
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList());
    // Switching back to the first firm lists its rows, so the empty item did not break later
    // loads.
    m_fx->choose("ComFirmalar", "Anka Tekstil");
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Gece"}));
}

// Each item keeps its firm's key: two firms of one name list their own rows.
void TestPuantaj::firmsOfOneNameKeepTheirOwnRows()
{
    // Firm 3 takes the first firm's name and is assigned to the user, so two items show the same
    // text.
    m_fx->db().exec("UPDATE FIRMALAR SET FIRMA_ADI='Anka Tekstil' WHERE KIMLIK=3");
    m_fx->db().exec("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 3)");
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1)"
                    " VALUES ('3', 'Anka Tekstil', 'Ceylan Sabah', 'Mart', '2026', 4)");
    m_fx->open();
    QComboBox *firms = m_fx->combo("ComFirmalar");
    QCOMPARE(m_fx->items("ComFirmalar"), (QStringList{"Anka Tekstil", "Anka Tekstil", "Bora Gıda"}));
    // Index 1 is chosen first so that the choice of index 0 is a real change; the expectation
    // reads each item's key instead of assuming which twin sorts first.
    for (int index : {1, 0}) {
        m_fx->chooseAt("ComFirmalar", index);
        const QStringList expected = firms->itemData(index).toString() == "3" ? QStringList{"Ceylan Sabah"}
                                                                               : QStringList{"Sabah", "Gece"};
        QCOMPARE(m_fx->listed("GUZERGAH"), expected);
    }
}

void TestPuantaj::yearOutsideTheListSelectsNoYear()
{
    // 2019 lies below the year list, so no year is selected, while the month still defaults to
    // Mart.
    Today::fix(QDate(2019, 3, 5));
    m_fx->open();
    QCOMPARE(m_fx->combo("ComYil")->currentIndex(), -1);
    QCOMPARE(m_fx->combo("ComAy")->currentText(), QString("Mart"));
    // With no year chosen, Mart rows of 2025 and 2026 are both listed; Tek 12,5 = 3,5 + 2 (2026) +
    // 7 (2025, the 7 that selectorsNarrowTheRowsWithOneReloadEach reads).
    QStringList years = m_fx->listed("DONEM_YIL");
    years.sort();
    QCOMPARE(years, (QStringList{"2025", "2026", "2026"}));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 12,5"));
}

void TestPuantaj::yearListReachesNextYear()
{
    // With today in 2031 the list runs from 2020 to 2032, one year past today's, and 2031 is
    // selected.
    Today::fix(QDate(2031, 1, 10));
    m_fx->open();
    const QStringList years = m_fx->items("ComYil");
    QCOMPARE(years.first(), QString("2020"));
    QCOMPARE(years.last(), QString("2032"));
    QCOMPARE(m_fx->combo("ComYil")->currentText(), QString("2031"));
}

void TestPuantaj::selectorsNarrowTheRowsWithOneReloadEach()
{
    m_fx->open();
    // Choosing a project fills its routes behind a leading empty item, selects none, lists only
    // that project's rows and costs exactly one reload.
    m_fx->choose("ComProje", "Fabrika");
    QCOMPARE(m_fx->items("ComGuzergahlar"), (QStringList{"", "Akşam", "Sabah"}));
    QCOMPARE(m_fx->combo("ComGuzergahlar")->currentIndex(), -1);
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 3,5"));
    QCOMPARE(m_fx->reloads(), 1);

    // A route without a row this month empties the list and the labels; the empty item lists the
    // whole project again; each change adds one reload, 3 in all.
    m_fx->choose("ComGuzergahlar", "Akşam");
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 0 TL"));
    m_fx->choose("ComGuzergahlar", "");
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
    QCOMPARE(m_fx->reloads(), 3);

    // Each month or year change reloads once: Şubat 2026 has Sabah with 5 trips, Şubat 2025
    // nothing, Mart 2025 a row of 7; the count reaches 6.
    m_fx->choose("ComAy", "Şubat");
    QCOMPARE(m_fx->listed("TOPLAM_TUR"), QStringList{"5"});
    m_fx->choose("ComYil", "2025");
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    m_fx->choose("ComAy", "Mart");
    QCOMPARE(m_fx->listed("TOPLAM_TUR"), QStringList{"7"});
    QCOMPARE(m_fx->reloads(), 6);

    // A new firm empties the project and route lists and lists all its projects.
    m_fx->choose("ComYil", "2026");
    // Going back to 2026 and changing the firm cost one reload each, 8 in all; the firm change
    // clears project and route and lists the second firm's rows.
    m_fx->choose("ComFirmalar", "Bora Gıda");
    QCOMPARE(m_fx->items("ComProje"), QStringList{"Merkez"});
    QCOMPARE(m_fx->combo("ComProje")->currentIndex(), -1);
    QCOMPARE(m_fx->combo("ComGuzergahlar")->currentText(), QString());
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Merkez Servis"});
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 160 TL"));
    QCOMPARE(m_fx->reloads(), 8);

    // The keyboard changes a closed selector without its list: one event, one reload.
    QComboBox *month = m_fx->combo("ComAy");
    month->setFocus();
    // Key_Up on the focused closed combo moves Mart to Şubat; processEvents lets the change be
    // handled before the checks, and the count shows that one key press made only one reload.
    QTest::keyClick(month, Qt::Key_Up);
    QCoreApplication::processEvents();
    QCOMPARE(month->currentText(), QString("Şubat"));
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    QCOMPARE(m_fx->reloads(), 9);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::literalTextIsMatchedAndStoredLiterally()
{
    // Each name holds quotes, comment dashes and the LIKE wildcards % and _; were a name used as a
    // LIKE pattern, firm 4's would also match firm 5's, whose route's prices of 99 would then
    // show.
    const QString firm = "O'Brien %_-- Ltd";
    const QString project = "Proje 'A'; --";
    const QString route = "Yol_1 %' OR '1'='1";
    TestDatabase &db = m_fx->db();
    // In these SQL literals quotes are doubled; the C++ strings above are what the screen must
    // show and match.
    db.exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (4, 'O''Brien %_-- Ltd'), (5, 'O''Brien X_-- Ltd')");
    db.exec("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 4), (7, 5)");
    db.exec("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (40, 'Proje ''A''; --', 4), (50, 'Proje ''A''; --', 5)");
    db.exec("INSERT INTO GUZERGAHLAR (KIMLIK, GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, FIRMA_KIMLIK)"
            " VALUES (400, 'Yol_1 %'' OR ''1''=''1', '34ABC12', 'Kemal Usta', 10, 8, 40, 4),"
            " (500, 'Yol_1 %'' OR ''1''=''1', '34ABC12', 'Kemal Usta', 99, 99, 50, 5)");
    m_fx->open();
    m_fx->choose("ComFirmalar", firm);
    m_fx->choose("ComProje", project);
    QCOMPARE(m_fx->items("ComGuzergahlar"), (QStringList{"", route}));

    // Adding all routes and then saving the chosen route gives two rows, both at firm 4's price of
    // 10.
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{route});
    m_fx->choose("ComGuzergahlar", route);
    m_fx->click("SpeedKaydet");
    QCOMPARE(m_fx->listed("FIRMA_TUTAR"), (QStringList{"10,00 TL", "10,00 TL"}));

    // Both rows carry firm 4's key and the exact names; the total of 7 is the seed's 5 plus these
    // 2.
    QCOMPARE(m_fx->count("FIRMA_KIMLIK='4'"), 2);
    QCOMPARE(m_fx->count("FIRMA_ADI='O''Brien %_-- Ltd' AND PROJE_ADI='Proje ''A''; --'"
                         " AND GUZERGAH='Yol_1 %'' OR ''1''=''1'"), 2);
    QCOMPARE(m_fx->count(), 7);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::listsFollowTheTurkishAlphabet()
{
    TestDatabase &db = m_fx->db();
    db.exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (4, 'Zeytinburnu Tur'), (5, 'Çayırova Servis'),"
            " (6, 'İzmit Ulaşım'), (7, 'Ilıca Taşıma'), (8, 'Kuzey Yolları'), (9, 'Körfez Lojistik'),"
            " (13, 'Ödemiş Tur'), (14, 'Oba Servis'), (15, 'Şile Taşıma'), (16, 'Sarıyer Tur'),"
            " (17, 'Üsküdar Servis'), (18, 'Uğur Tur'), (19, 'Ağva Tur')");
    db.exec("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 4), (7, 5), (7, 6), (7, 7), (7, 8),"
            " (7, 9), (7, 13), (7, 14), (7, 15), (7, 16), (7, 17), (7, 18), (7, 19)");
    db.exec("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (13, 'İstasyon', 1), (14, 'Ilgın', 1),"
            " (15, 'Çarşı', 1), (16, 'Zafer', 1)");
    db.exec("INSERT INTO GUZERGAHLAR (KIMLIK, GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, FIRMA_KIMLIK)"
            " VALUES (103, 'Şafak', '34ABC12', 'Kemal Usta', 1, 1, 10, 1), (104, 'Öğle', '34ABC12', 'Kemal Usta', 1, 1, 10, 1),"
            " (105, 'Çıkış', '34ABC12', 'Kemal Usta', 1, 1, 10, 1), (106, 'Üçüncü', '34ABC12', 'Kemal Usta', 1, 1, 10, 1),"
            " (107, 'Ulaş', '34ABC12', 'Kemal Usta', 1, 1, 10, 1)");
    m_fx->open();
    QCOMPARE(m_fx->items("ComFirmalar"),
             (QStringList{"Ağva Tur", "Anka Tekstil", "Bora Gıda", "Çayırova Servis", "Ilıca Taşıma", "İzmit Ulaşım",
                          "Körfez Lojistik", "Kuzey Yolları", "Oba Servis", "Ödemiş Tur", "Sarıyer Tur", "Şile Taşıma",
                          "Uğur Tur", "Üsküdar Servis", "Zeytinburnu Tur"}));
    m_fx->choose("ComFirmalar", "Anka Tekstil");
    // Projects and routes follow the same order, the route list behind its leading empty item.
    QCOMPARE(m_fx->items("ComProje"),
             (QStringList{"Boş Proje", "Çarşı", "Depo", "Fabrika", "Ilgın", "İstasyon", "Zafer"}));
    m_fx->choose("ComProje", "Fabrika");
    QCOMPARE(m_fx->items("ComGuzergahlar"),
             (QStringList{"", "Akşam", "Çıkış", "Öğle", "Sabah", "Şafak", "Ulaş", "Üçüncü"}));
}

// --- typing ----------------------------------------------------------------------------

void TestPuantaj::aMonthIsTypedWithoutTheMouse()
{
    m_fx->open();
    // A digit on a selected cell opens an editor holding it; Tab commits the value and moves one
    // cell right.
    selectCell(0, "G3");
    typeKeys("1");
    QVERIFY(openEditor());
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->grid()->currentIndex(), m_fx->grid()->cellIndex(0, "G4"));
    QCOMPARE(m_fx->shown(0, "TOPLAM_TUR"), QString("4,5")); // the total follows the value at once
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 6,5")); // and so do the sums under the grid
    QCOMPARE(m_fx->shown(0, "FIRMA_TOPLAMI"), QString("675,00 TL"));
    // "2,5" on G4 with Enter also moves right; Sabah's total becomes 3,5 + 1 + 2,5 = 7.
    typeKeys("2,5");
    pressKey(Qt::Key_Enter);
    QCOMPARE(m_fx->grid()->currentIndex(), m_fx->grid()->cellIndex(0, "G5"));
    QCOMPARE(m_fx->shown(0, "TOPLAM_TUR"), QString("7"));
    typeKeys("9");
    pressKey(Qt::Key_Escape); // the cell goes back, the rest of the row stays
    QVERIFY(!openEditor());
    // The cancelled G5 stays empty and the total stays 7.
    QCOMPARE(m_fx->shown(0, "G5"), QString());
    QCOMPARE(m_fx->shown(0, "TOPLAM_TUR"), QString("7"));
    QVERIFY(m_fx->stored("SELECT G3 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'")
                .isNull()); // nothing written while the row is being typed

    // Leaving the row writes it.
    pressKey(Qt::Key_Down);
    QCOMPARE(m_fx->grid()->currentIndex().row(), 1);
    const QString sabah = "FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'";
    // Tek 9 is Sabah's 7 plus Gece's 2.
    QCOMPARE(m_fx->stored("SELECT G3 " + sabah).toDouble(), 1.0);
    QCOMPARE(m_fx->stored("SELECT G4 " + sabah).toDouble(), 2.5);
    QVERIFY(m_fx->stored("SELECT G5 " + sabah).isNull());
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 9")); // the cancelled cell left the sums

    // Day 31 wraps to the note, the names, then the next row's first day.
    selectCell(0, "G31");
    typeKeys("1");
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->grid()->currentIndex(), m_fx->grid()->cellIndex(0, "ACIKLAMA"));
    typeKeys("ek sefer");
    pressKey(Qt::Key_Tab);
    // Three Tabs pass the two name columns after the note and land on row 1, day 1; leaving row 0
    // this way writes its note and day 31.
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->grid()->currentIndex(), m_fx->grid()->cellIndex(1, "G1"));
    QCOMPARE(m_fx->stored("SELECT ACIKLAMA " + sabah).toString(), QString("ek sefer"));
    QCOMPARE(m_fx->stored("SELECT G31 " + sabah).toDouble(), 1.0);
    QVERIFY(m_fx->dialogs().shown().isEmpty());

    // Escape cancels the cell, then the row, and never closes the screen.
    typeKeys("3");
    // The first Escape cancels the cell and the second the row's changes; the third finds nothing
    // to cancel and must not close the window.
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
    QVERIFY(m_fx->screen()->isVisible());
    // After the cancels the dataset has no edit open.
    QVERIFY(!puantaj().isEditing());
}

void TestPuantaj::dayCellRefusesLettersAndSigns()
{
    // Gece is approved before the screen opens, for the second half of the test.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet' WHERE GUZERGAH='Gece'");
    m_fx->open();
    const int sabah = m_fx->rowOf("Sabah");
    selectCell(sabah, "G9");
    // A letter or a sign as the first key opens no editor and starts no edit.
    typeKeys("a-");
    QVERIFY(!openEditor());
    QVERIFY(!puantaj().isEditing());
    // In an open editor letters, minus and a second comma are dropped: "3a-,5," leaves "3,5".
    typeKeys("3a-,5,");
    QCOMPARE(openEditor()->text(), QString("3,5"));
    pressKey(Qt::Key_Tab);

    // An approved row refuses every edit, silently.
    selectCell(m_fx->rowOf("Gece"), "G1");
    typeKeys("4");
    QVERIFY(!openEditor());
    // Neither a digit nor F2 opens an editor on the approved row, and no message is shown.
    pressKey(Qt::Key_F2);
    QVERIFY(!openEditor());
    QCOMPARE(puantaj().state(), Dataset::State::Browse);
    QCOMPARE(m_fx->shownFor("Gece", "G1"), QString());
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    // Sabah's 3,5 was written when the selection moved to Gece's row.
    QCOMPARE(m_fx->stored("SELECT G9 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'")
                 .toDouble(), 3.5);
    QVERIFY(m_fx->stored("SELECT G1 FROM tPuantaj WHERE GUZERGAH='Gece'").isNull());
}

void TestPuantaj::keypadDecimalKeyTypesTheComma()
{
    m_fx->open();
    // Sends a key press carrying KeypadModifier and the given text, as the numeric keypad sends
    // it.
    const auto keypad = [](Qt::Key key, const char *text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier, QString::fromLatin1(text));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    };
    selectCell(m_fx->rowOf("Sabah"), "G9");
    typeKeys("1");
    // The keypad period becomes a comma while the main keyboard's period is refused, so "1",
    // keypad ".", "5." give "1,5".
    keypad(Qt::Key_Period, ".");
    typeKeys("5.");  // the main keyboard's point stays refused
    QCOMPARE(openEditor()->text(), QString("1,5"));
    pressKey(Qt::Key_Tab);
    // The keypad key also starts an edit, and a layout whose keypad gives "," works alike.
    keypad(Qt::Key_Period, ".");
    typeKeys("25");
    // Started with the keypad key, the value gets a leading comma and is stored as 0,25.
    QCOMPARE(openEditor()->text(), QString(",25"));
    pressKey(Qt::Key_Tab);
    typeKeys("2");
    // A keypad that sends "," is accepted too, so 2,75 goes to G11.
    keypad(Qt::Key_Comma, ",");
    typeKeys("75");
    pressKey(Qt::Key_Tab);
    selectCell(m_fx->rowOf("Gece"), "G9"); // leaving the row posts it
    const QString row = " FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'";
    QCOMPARE(m_fx->stored("SELECT G9" + row).toDouble(), 1.5);
    QCOMPARE(m_fx->stored("SELECT G10" + row).toDouble(), 0.25);
    QCOMPARE(m_fx->stored("SELECT G11" + row).toDouble(), 2.75);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::labelsFollowEachCommittedCell()
{
    m_fx->open();
    // G10 is changed only in the database after the load; the labels below never include it, which
    // shows they sum the loaded rows.
    m_fx->db().exec("UPDATE tPuantaj SET G10=100"); // elsewhere: not in the loaded rows
    selectCell(1, "G1");
    typeKeys("4");
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 5,5")); // a cell being typed is not committed yet
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 9,5")); // committed: summed, the row not yet posted
    // Gece earns 90 and 70 per trip, as its totals at 2 trips show, so Firma rises by 4 × 90 = 360
    // and Arabacı by 4 × 70 = 280.
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 1065 TL"));
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 840 TL"));
    typeKeys("3");
    pressKey(Qt::Key_Tab);
    // A 3 in G2 adds 3 trips and 270 to Firma; Gece now totals 2 + 4 + 3 = 9.
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 12,5"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 1335 TL"));
    QCOMPARE(m_fx->shown(1, "TOPLAM_TUR"), QString("9"));
    // All of this happens while the row is still being edited, not yet posted.
    QVERIFY(puantaj().isEditing());
    // A cleared cell is followed as well.
    pressKey(Qt::Key_Backtab);
    // Backtab returns to G2, and Delete empties it without an editor, taking its 3 back out of
    // Tek.
    pressKey(Qt::Key_Delete);
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 9,5"));
}

// As in a spreadsheet: the cell empties (NULL, not 0) through the edit guard of typing.
void TestPuantaj::deleteAndBackspaceEmptyADayCell()
{
    // Gece is approved and given 4 trips on day 5, to show Delete refused on an approved row.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet', G5=4 WHERE GUZERGAH='Gece'");
    m_fx->open();
    const int sabah = m_fx->rowOf("Sabah");
    selectCell(sabah, "G1");
    // Delete empties G1 at once; Sabah's G1 and G2 add up to 3,5 as dayCellWritesOnlyWhatWasRead
    // checks, so the total falls to 1,5 here and to 0 after G2.
    pressKey(Qt::Key_Delete);
    QCOMPARE(m_fx->shownFor("Sabah", "G1"), QString());
    QCOMPARE(m_fx->shownFor("Sabah", "TOPLAM_TUR"), QString("1,5"));
    QVERIFY(!openEditor());
    selectCell(sabah, "G2");
    pressKey(Qt::Key_Backspace);
    QCOMPARE(m_fx->shownFor("Sabah", "TOPLAM_TUR"), QString("0"));
    selectCell(m_fx->rowOf("Gece"), "G5"); // leaving the row posts it; the approved row refuses
    pressKey(Qt::Key_Delete);
    // The approved row keeps its 4 and the dataset leaves no edit open.
    QCOMPARE(m_fx->shownFor("Gece", "G5"), QString("4"));
    QVERIFY(!puantaj().isEditing());

    const QString row = " FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'";
    // Both cleared cells are stored as NULL, not 0.
    QVERIFY(m_fx->stored("SELECT G1" + row).isNull());
    QVERIFY(m_fx->stored("SELECT G2" + row).isNull());
    QCOMPARE(m_fx->stored("SELECT G5 FROM tPuantaj WHERE GUZERGAH='Gece'").toDouble(), 4.0);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::sumsFollowPostedChangesAndReloads()
{
    m_fx->open();
    // Enter commits the 4 in G5; moving to Gece's row posts Sabah's.
    selectCell(m_fx->rowOf("Sabah"), "G5");
    typeKeys("4");
    pressKey(Qt::Key_Enter);
    selectCell(m_fx->rowOf("Gece"), "G5"); // leaving the row posts it
    QCOMPARE(m_fx->stored("SELECT G5 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'")
                 .toDouble(),
             4.0);
    // 5,5 + 4 = 9,5 trips; Firma 705 + 4 × 150 = 1305; Arabacı 560 + 4 × 120 = 1040.
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 9,5"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 1305 TL"));
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 1040 TL"));

    // Adding the project's routes reloads the rows, with a change made elsewhere meanwhile.
    m_fx->choose("ComProje", "Depo");
    // Depo lists only Gece, with 2 trips.
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 2"));
    // The database-only change gives Gece 10 more trips; after the add both Gece rows are listed,
    // and Tek 12 = 2 + 10 + 0 and Firma 12 × 90 = 1080 show the reload read it.
    m_fx->db().exec("UPDATE tPuantaj SET G10=10 WHERE GUZERGAH='Gece'");
    m_fx->dialogs().answer(true); // "Gece" already has its row
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Gece", "Gece"}));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 12"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 1080 TL"));
}

void TestPuantaj::closingTheScreenPostsThePendingCell()
{
    TPuantaj *screen = m_fx->open();
    // An editor is open on Gece's G7 when the screen closes, with no Tab and no row change, yet
    // the 6 is stored.
    selectCell(1, "G7");
    typeKeys("6");
    QVERIFY(openEditor());
    screen->close();
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_fx->stored("SELECT G7 FROM tPuantaj WHERE GUZERGAH='Gece'").toDouble(), 6.0);
}

void TestPuantaj::windowKeepsItsSizeAndMaximisedState()
{
    // Closes and deletes the screen, then opens a new one, so only what outlives the first
    // instance carries over.
    const auto reopen = [this](TPuantaj *screen) {
        screen->close();
        delete screen;
        return m_fx->open();
    };
    TPuantaj *screen = m_fx->open();
    QCOMPARE(screen->size(), QSize(1280, 720)); // nothing stored yet
    screen->resize(1000, 640);
    // QTRY_COMPARE waits until the window system has applied the resize before the screen is
    // closed.
    QTRY_COMPARE(screen->size(), QSize(1000, 640));
    screen = reopen(screen);
    QCOMPARE(screen->size(), QSize(1000, 640));
    QVERIFY(!screen->isMaximized());

    screen->showMaximized();
    QTRY_VERIFY(screen->isMaximized());
    screen = reopen(screen);
    QVERIFY(screen->isMaximized());
    // Back to normal, it takes the size it had before it was maximised.
    screen->showNormal();
    // Returning to normal after a reopen maximised takes the 1000×640 kept earlier, not the
    // 1280×720 default.
    QTRY_COMPARE(screen->size(), QSize(1000, 640));
}

void TestPuantaj::editingSwitchedOffWithoutTheFlag()
{
    // An empty KPuantajDuzenle turns editing off, unlike the button flags, where only Hayır hides
    // anything.
    m_fx->db().dm().setFlag("KPuantajDuzenle", "");
    m_fx->open();
    QVERIFY(!m_fx->grid()->editingEnabled());
    // Neither typing nor F2 opens an editor or starts a row edit.
    selectCell(0, "G3");
    typeKeys("5");
    pressKey(Qt::Key_F2);
    QVERIFY(!openEditor());
    QVERIFY(!puantaj().isEditing());
}

void TestPuantaj::flagsHoldWhenTheFirstLoadFails()
{
    // All three flags are set to Hayır, then tPuantaj is renamed so that the screen's first load
    // fails with one error.
    for (const char *flag : {"KPuantajArabaciFiyatiGor", "KPuantajFirmaFiyatiGor", "KPuantajDuzenle"})
        m_fx->db().dm().setFlag(flag, "Hayır");
    m_fx->db().exec("ALTER TABLE tPuantaj RENAME TO tPuantajYedek");
    m_fx->open();
    QCOMPARE(m_fx->dialogs().errors().size(), 1);

    // The next selector change reads the rows: still without prices, still read-only.
    m_fx->db().exec("ALTER TABLE tPuantajYedek RENAME TO tPuantaj");
    // Choosing Mart reads the rows again; the checks below show price columns, price labels and
    // editing still follow the flags set before the failed load.
    m_fx->choose("ComAy", "Mart");
    QVERIFY(!m_fx->listed("GUZERGAH").isEmpty());
    DataGrid *grid = m_fx->grid();
    for (const char *field : {"ARABACI_TUTAR", "ARABACI_TOPLAMI", "FIRMA_TUTAR", "FIRMA_TOPLAMI"})
        QVERIFY2(grid->isColumnHidden(grid->columnOf(field)), qPrintable(field));
    QVERIFY(!m_fx->find<QLabel>("LabelARABACI")->isVisible());
    QVERIFY(!m_fx->find<QLabel>("LabelFIRMA")->isVisible());
    QVERIFY(!grid->editingEnabled());
}

// --- days a month does not have ---------------------------------------------------------

void TestPuantaj::daysPastTheMonthAreLocked_data()
{
    // Each row gives a month, a year and that month's last day.
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("lastDay");
    QTest::newRow("Kasım") << "Kasım" << "2026" << 30;
    QTest::newRow("Şubat") << "Şubat" << "2027" << 28;
    // 2028 is a leap year, so its Şubat has 29 days, while 2027's has 28.
    QTest::newRow("Şubat of a leap year") << "Şubat" << "2028" << 29;
    QTest::newRow("Aralık") << "Aralık" << "2026" << 31;
}

// Each row's own period decides, also for an extra row; Tab skips the locked days.
void TestPuantaj::daysPastTheMonthAreLocked()
{
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(int, lastDay);
    // Two rows are inserted for the period, a route row with key 100 and an extra row with an
    // empty route key; locking must follow each row's own month.
    m_fx->db().exec(QString("INSERT INTO tPuantaj (FIRMA_KIMLIK, PROJE_ADI, GUZERGAH, GUZERGAH_KIMLIK, DONEM_AY,"
                            " DONEM_YIL) VALUES ('1', 'Fabrika', 'Sabah', '100', '%1', '%2'),"
                            " ('1', 'Fabrika', 'Ek Sefer', '', '%1', '%2')").arg(month, year));
    m_fx->open();
    // The year is chosen before the month, because the data rows cover two years.
    m_fx->choose("ComYil", year);
    m_fx->choose("ComAy", month);
    QCOMPARE(m_fx->listed("GUZERGAH").size(), 2);
    // For days 28 to 31 a cell is editable exactly when it lies inside the month, and only the
    // days past it take the noDay background.
    for (int row = 0; row < 2; ++row) {
        for (int day = 28; day <= 31; ++day) {
            const QModelIndex cell = m_fx->grid()->cellIndex(row, QString("G%1").arg(day));
            QCOMPARE(bool(cell.flags() & Qt::ItemIsEditable), day <= lastDay);
            QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>() == RowStyles::noDay(), day > lastDay);
        }
    }
    // Typing on the last day and pressing Tab skips the locked days and lands on the note.
    selectCell(0, QString("G%1").arg(lastDay));
    typeKeys("1");
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->grid()->currentIndex(), m_fx->grid()->cellIndex(0, "ACIKLAMA"));
    // Only months shorter than 31 days have a locked G31 to try; both a digit and F2 fail to open
    // it.
    if (lastDay < 31) {
        selectCell(0, "G31");
        typeKeys("2");
        QVERIFY(!openEditor());
        pressKey(Qt::Key_F2);
        QVERIFY(!openEditor());
    }
    // Moving to row 1 posts row 0: its last day holds 1 and G31 stays NULL.
    selectCell(1, "G1");
    const QString sabah = QString(" FROM tPuantaj WHERE DONEM_AY='%1' AND DONEM_YIL='%2' AND GUZERGAH='Sabah'")
                              .arg(month, year);
    QCOMPARE(m_fx->stored(QString("SELECT G%1").arg(lastDay) + sabah).toDouble(), 1.0);
    if (lastDay < 31)
        QVERIFY(m_fx->stored("SELECT G31" + sabah).isNull());
    // No out-of-month notice shows, since no row holds a value past its month.
    QVERIFY(!m_fx->find<QLabel>("LabelDonemDisi")->isVisible());
}

// Older rows may hold a value on a day their month does not have: it stays in the totals
// (as computed everywhere), is marked and named under the grid, and can be cleared.
void TestPuantaj::valuesStoredOnDaysPastTheMonthAreMarkedAndCleared()
{
    // A Kasım row with values on day 30, which Kasım has, and on day 31, which it does not.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, PROJE_ADI, GUZERGAH, GUZERGAH_KIMLIK, DONEM_AY, DONEM_YIL,"
                    " G1, G30, G31, FIRMA_TUTAR) VALUES ('1', 'Fabrika', 'Sabah', '100', 'Kasım', '2026', 1, 2, 3, 10)");
    m_fx->open();
    m_fx->choose("ComAy", "Kasım");
    // TOPLAM 1 + 2 + 3 = 6 includes the value on the missing day.
    QCOMPARE(m_fx->shownFor("Sabah", "TOPLAM_TUR"), QString("6"));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 6"));
    const QModelIndex day31 = m_fx->grid()->cellIndex(0, "G31");
    // The stored value past the month gets the warning background, a tooltip naming the day and no
    // edit flag, and the notice names the row and period.
    QCOMPARE(day31.data(Qt::BackgroundRole).value<QColor>(), RowStyles::warning());
    QVERIFY(day31.data(Qt::ToolTipRole).toString().contains("31. gün yok"));
    QVERIFY(!(day31.flags() & Qt::ItemIsEditable));
    auto *named = m_fx->find<QLabel>("LabelDonemDisi");
    QVERIFY(named->isVisible());
    QVERIFY2(named->text().contains("Sabah (Kasım 2026): 31. gün"), qPrintable(named->text()));

    selectCell(0, "G31");
    typeKeys("5"); // nothing new is typed there
    QVERIFY(!openEditor());
    // Delete still clears it although typing is refused: the total drops to 1 + 2 = 3, the notice
    // hides and the cell takes the plain noDay background.
    pressKey(Qt::Key_Delete);
    QCOMPARE(m_fx->shownFor("Sabah", "TOPLAM_TUR"), QString("3"));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 3"));
    QVERIFY(!named->isVisible());
    QCOMPARE(m_fx->grid()->cellIndex(0, "G31").data(Qt::BackgroundRole).value<QColor>(), RowStyles::noDay());
    m_fx->screen()->close(); // closing posts the row
    // Day 30 keeps its 2; only day 31 was cleared.
    QVERIFY(m_fx->stored("SELECT G31 FROM tPuantaj WHERE DONEM_AY='Kasım'").isNull());
    QCOMPARE(m_fx->stored("SELECT G30 FROM tPuantaj WHERE DONEM_AY='Kasım'").toDouble(), 2.0);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

// --- operations ------------------------------------------------------------------------

void TestPuantaj::addAllRoutesCopiesEveryRouteOfTheProject()
{
    // A display name with a quote is set before open; it must come back as EKLEYEN exactly as
    // written.
    m_fx->db().dm().KGorunenAd = "O'Neil";
    m_fx->open();
    // Nisan has no row, so the first add asks nothing and adds one row per route of Fabrika, Sabah
    // and Akşam.
    m_fx->choose("ComAy", "Nisan");
    m_fx->choose("ComProje", "Fabrika");
    m_fx->click("SpeedGuzergahEkle");
    // Prices are copied from each route; the new rows have no trips, so their totals show 0.
    QCOMPARE(m_fx->shownFor("Sabah", "ARABACI_TUTAR"), QString("120,00 TL"));
    QCOMPARE(m_fx->shownFor("Akşam", "ARABACI_TUTAR"), QString("110,25 TL"));
    QCOMPARE(m_fx->listed("TOPLAM_TUR"), (QStringList{"0", "0"}));

    // Each copied field of the Akşam row is read back: names, period, plate, owner, prices, adder
    // and the three keys, with days and approval left NULL.
    const QString aksam = "FROM tPuantaj WHERE GUZERGAH='Akşam' AND DONEM_AY='Nisan'";
    QCOMPARE(m_fx->stored("SELECT PROJE_ADI " + aksam).toString(), QString("Fabrika"));
    // trimmed lets the comparison pass for a FIRMA_ADI stored with padding.
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI " + aksam).toString().trimmed(), QString("Anka Tekstil"));
    QCOMPARE(m_fx->stored("SELECT DONEM_YIL " + aksam).toString(), QString("2026"));
    QCOMPARE(m_fx->stored("SELECT ARAC_PLAKA " + aksam).toString(), QString("34DEF34"));
    QCOMPARE(m_fx->stored("SELECT ARAC_SAHIBI " + aksam).toString(), QString("Nuri Bey"));
    QCOMPARE(m_fx->stored("SELECT FIRMA_TUTAR " + aksam).toDouble(), 150.5);
    QCOMPARE(m_fx->stored("SELECT ARABACI_TUTAR " + aksam).toDouble(), 110.25);
    QCOMPARE(m_fx->stored("SELECT EKLEYEN " + aksam).toString(), QString("O'Neil"));
    QCOMPARE(m_fx->stored("SELECT PROJE_KIMLIK " + aksam).toString(), QString("10"));
    QCOMPARE(m_fx->stored("SELECT FIRMA_KIMLIK " + aksam).toString(), QString("1"));
    QCOMPARE(m_fx->stored("SELECT GUZERGAH_KIMLIK " + aksam).toString(), QString("101"));
    QVERIFY(m_fx->stored("SELECT G1 " + aksam).isNull());
    QVERIFY(m_fx->stored("SELECT ONAYLANDI_MI " + aksam).isNull());

    // Pressed again it asks, naming how many routes have their row; "Evet" adds the whole set again.
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedGuzergahEkle");
    // The question counts the routes that already have a row this month, here 2.
    QCOMPARE(m_fx->dialogs().questions(),
             QStringList{"2 güzergahın bu ay için satırı zaten var. Yine de eklensin mi?"});
    m_fx->dialogs().clear();
    QStringList routes = m_fx->listed("GUZERGAH");
    routes.sort();
    // Answering yes adds both routes once more, four Nisan rows in all.
    QCOMPARE(routes, (QStringList{"Akşam", "Akşam", "Sabah", "Sabah"}));
    QCOMPARE(m_fx->count("DONEM_AY='Nisan'"), 4);

    // Later route prices leave the rows' prices as they were copied.
    m_fx->db().exec("UPDATE GUZERGAHLAR SET FIRMA=999, ARABACI=888");
    // Choosing Akşam reloads its two rows, still priced at 150,50 after the route prices changed.
    m_fx->choose("ComGuzergahlar", "Akşam");
    QCOMPARE(m_fx->listed("FIRMA_TUTAR"), (QStringList{"150,50 TL", "150,50 TL"}));
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::addAllRoutesNeedsNoRouteChosen()
{
    m_fx->open();
    m_fx->choose("ComAy", "Nisan");
    m_fx->click("SpeedGuzergahEkle"); // no project: nothing
    m_fx->choose("ComProje", "Fabrika");
    m_fx->choose("ComGuzergahlar", "Sabah");
    m_fx->click("SpeedGuzergahEkle"); // a route chosen: nothing
    // Neither press above added a row: first no project, then a single route chosen.
    QCOMPARE(m_fx->count("DONEM_AY='Nisan'"), 0);
    m_fx->choose("ComGuzergahlar", "");
    m_fx->click("SpeedGuzergahEkle"); // the empty route item: every route
    // The empty route item counts as no route, so both of Fabrika's routes are added.
    QCOMPARE(m_fx->count("DONEM_AY='Nisan'"), 2);
    QCOMPARE(m_fx->listed("GUZERGAH").size(), 2);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::addAllRoutesForAProjectWithoutRoutes()
{
    m_fx->open();
    // The project has no routes, so its route list holds only the empty item.
    m_fx->choose("ComProje", "Boş Proje");
    QCOMPARE(m_fx->items("ComGuzergahlar"), QStringList{""});
    const int reloads = m_fx->reloads();
    // The click still reloads once, but inserts nothing and raises no dialog.
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->reloads(), reloads + 1);
    QCOMPARE(m_fx->count(), 5);
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

// Run again, or after a lost connection, it would add every route's row once more.
void TestPuantaj::addAllRoutesAsksWhenTheMonthHasRouteRows()
{
    // Mart 2026 holds "Sabah" of Fabrika; an extra row (no route key) and rows of other
    // months, projects or firms do not count.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, PROJE_KIMLIK, PROJE_ADI, GUZERGAH, GUZERGAH_KIMLIK, DONEM_AY,"
                    " DONEM_YIL) VALUES ('1', '10', 'Fabrika', 'Ek Sefer', '', 'Mart', '2026')");
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    // Answered no, the question names 1 route, Sabah, and nothing is added: Mart 2026 still holds
    // Sabah, Gece, the extra row and the second firm's row.
    m_fx->dialogs().answer(false);
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->dialogs().questions(),
             QStringList{"1 güzergahın bu ay için satırı zaten var. Yine de eklensin mi?"});
    QCOMPARE(m_fx->dialogs().shown().first().caption, QString("Tüm Güzergahları Ekle"));
    QCOMPARE(m_fx->count("DONEM_AY='Mart' AND DONEM_YIL='2026'"), 4); // "Hayır": nothing added

    // Answered yes, Akşam and a second Sabah join the extra row and the first Sabah, four rows
    // with project key 10.
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->count("DONEM_AY='Mart' AND DONEM_YIL='2026' AND PROJE_KIMLIK='10'"), 4);
    QStringList routes = m_fx->listed("GUZERGAH");
    routes.sort();
    QCOMPARE(routes, (QStringList{"Akşam", "Ek Sefer", "Sabah", "Sabah"}));

    // Another month of the same project asks nothing.
    m_fx->dialogs().clear();
    // Nisan has no route row for the project, so no question comes.
    m_fx->choose("ComAy", "Nisan");
    m_fx->click("SpeedGuzergahEkle");
    QCOMPARE(m_fx->count("DONEM_AY='Nisan'"), 2);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::saveAddsARowForTheChosenRoute()
{
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    m_fx->click("SpeedKaydet"); // no route: nothing
    QCOMPARE(m_fx->count(), 5);

    m_fx->choose("ComGuzergahlar", "Akşam");
    m_fx->click("SpeedKaydet");
    m_fx->click("SpeedKaydet"); // a second row for the same route and month
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Akşam", "Akşam"}));
    QCOMPARE(m_fx->listed("FIRMA_TUTAR"), (QStringList{"150,50 TL", "150,50 TL"}));
    const QString aksam = "FROM tPuantaj WHERE GUZERGAH='Akşam'";
    // Both saved rows copy the route's keys, plate and owner and the chosen period.
    QCOMPARE(m_fx->count("GUZERGAH='Akşam' AND DONEM_AY='Mart' AND DONEM_YIL='2026' AND PROJE_ADI='Fabrika'"
                         " AND FIRMA_KIMLIK='1' AND PROJE_KIMLIK='10' AND GUZERGAH_KIMLIK='101'"
                         " AND ARAC_PLAKA='34DEF34' AND ARAC_SAHIBI='Nuri Bey'"), 2);
    QCOMPARE(m_fx->stored("SELECT MAX(ARABACI_TUTAR) " + aksam).toDouble(), 110.25);
    QCOMPARE(m_fx->stored("SELECT MAX(FIRMA_TUTAR) " + aksam).toDouble(), 150.5);
    QCOMPARE(m_fx->stored("SELECT MAX(EKLEYEN) " + aksam).toString(), TimesheetFixture::UserName);
    // The dataset's current row is the newest saved one, the highest PUANTAJ_KIMLIK.
    QCOMPARE(puantaj().asString("PUANTAJ_KIMLIK"),
             m_fx->stored("SELECT MAX(PUANTAJ_KIMLIK) FROM tPuantaj").toString());

    // A route without prices gives a row without prices.
    m_fx->db().exec("UPDATE GUZERGAHLAR SET FIRMA=NULL, ARABACI=NULL WHERE KIMLIK=100");
    m_fx->choose("ComGuzergahlar", "Sabah");
    // Route 100's NULL prices stay NULL in the new Sabah row instead of turning into 0.
    m_fx->click("SpeedKaydet");
    QCOMPARE(m_fx->count("GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'"
                         " AND FIRMA_TUTAR IS NULL AND ARABACI_TUTAR IS NULL"), 1);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestPuantaj::operationsWithoutTheirFlagAreRefused_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("button");
    // Each button is paired with the flag that guards it.
    QTest::newRow("add all routes") << "KPuantajEkle" << "SpeedGuzergahEkle";
    QTest::newRow("save") << "KPuantajEkle" << "SpeedKaydet";
    QTest::newRow("extra") << "KPuantajEkle" << "SpeedEkstra";
    QTest::newRow("delete") << "KPuantajSil" << "SpeedSil";
    QTest::newRow("approve") << "KPuantajOnay" << "SpeedOnay";
    QTest::newRow("pay") << "KPuantajOdemeOnay" << "SpeedOdendi";
}

void TestPuantaj::operationsWithoutTheirFlagAreRefused()
{
    QFETCH(QString, flag);
    QFETCH(QString, button);
    // The value evet differs from Evet only in case, and still the click is refused.
    m_fx->db().dm().setFlag(flag, "evet");
    // Every row is approved first, so the pay run would find rows to mark if it ran.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet'");
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    m_fx->choose("ComGuzergahlar", "Sabah");
    m_fx->dialogs().clear();
    // The click raises exactly the refusal message, no question and no other screen; the table
    // keeps five rows with no approver and no payment mark.
    m_fx->click(button);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{Permissions::RefusalMessage});
    QVERIFY(m_fx->dialogs().questions().isEmpty());
    QVERIFY(m_fx->dialogs().screens().isEmpty());
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->count("ONAYLAYAN IS NULL AND ODENDI_MI IS NULL"), 5);
}

void TestPuantaj::deleteAsksAndRemovesTheCurrentRow()
{
    // The current row is approved and paid, and the delete still removes it.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet', ODENDI_MI='Evet' WHERE GUZERGAH='Gece'");
    m_fx->open();
    selectCell(m_fx->rowOf("Gece"), "GUZERGAH");
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedSil");
    // The confirmation's caption, text and icon are checked as the scripted dialogs recorded them;
    // it is the only dialog.
    const ScriptedDialogs::Shown &asked = m_fx->dialogs().shown().first();
    QCOMPARE(asked.caption, QString("UYARI!"));
    QCOMPARE(asked.text, QString("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Information);
    QCOMPARE(m_fx->dialogs().shown().size(), 1);
    // The totals fall back to Sabah's alone: 3,5 trips and 525 TL.
    QCOMPARE(m_fx->count("GUZERGAH='Gece'"), 0);
    QCOMPARE(m_fx->count(), 4);
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 3,5"));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 525 TL"));
}

void TestPuantaj::deleteAnsweredNoOrOnAnEmptyList()
{
    m_fx->open();
    // Answered no, the delete leaves all five rows, both still listed.
    m_fx->dialogs().answer(false);
    m_fx->click("SpeedSil");
    QCOMPARE(m_fx->dialogs().questions().size(), 1);
    QVERIFY(m_fx->dialogs().messages().isEmpty());
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->listed("GUZERGAH").size(), 2);

    m_fx->choose("ComAy", "Ocak");
    // The label gets a marker text so the check below proves that a delete on an empty list still
    // recomputes the labels.
    m_fx->find<QLabel>("LabelTEK")->setText("stale");
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedSil");
    // A question is asked even on the empty list; no error follows and nothing is removed.
    QCOMPARE(m_fx->dialogs().questions().size(), 2);
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 0"));
    QCOMPARE(m_fx->label("LabelARABACI"), QString("Arabacı: 0 TL"));
    QVERIFY(m_fx->dialogs().errors().isEmpty());
}

void TestPuantaj::approveStampsEveryListedRow()
{
    TestDatabase &db = m_fx->db();
    // Gece starts approved by another approver, on another date, and paid; the run restamps it and
    // leaves ODENDI_MI alone.
    db.exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet', ONAYLAYAN='Eski Onaycı', ONAY_TARIHI='2026-01-02 00:00:00',"
            " ODENDI_MI='Evet' WHERE GUZERGAH='Gece'");
    m_fx->open();
    selectCell(m_fx->rowOf("Sabah"), "G20");
    typeKeys("2"); // a cell still being typed is written before the run
    QVERIFY(openEditor());
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedOnay");

    const ScriptedDialogs::Shown &asked = m_fx->dialogs().shown().first();
    QCOMPARE(asked.caption, QString("Puantajı Onayla | Uyarı"));
    QCOMPARE(asked.text, QString("...:: TÜM PUANTAJLAR ONAYLANACAK BİRDAHA İŞLEM YAPAMAYACAKSINIZ! ::...\n"
                                 "Onaylıyormusunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Information);
    QCOMPARE(m_fx->dialogs().shown().size(), 1);

    const QString listedRows = "DONEM_AY='Mart' AND DONEM_YIL='2026' AND FIRMA_KIMLIK='1'";
    // Both listed rows get the current user's display name and today's date, so earliest and
    // latest stamp are both 2026-03-15.
    QCOMPARE(m_fx->count(listedRows + " AND ONAYLANDI_MI='Evet' AND ONAYLAYAN='Ayşe Yılmaz'"), 2);
    QCOMPARE(m_fx->storedDate("SELECT MIN(ONAY_TARIHI) FROM tPuantaj WHERE " + listedRows), QString("2026-03-15"));
    QCOMPARE(m_fx->storedDate("SELECT MAX(ONAY_TARIHI) FROM tPuantaj WHERE " + listedRows), QString("2026-03-15"));
    QCOMPARE(m_fx->count("ONAYLANDI_MI IS NOT NULL"), 2); // rows not listed are left alone
    QCOMPARE(m_fx->count("GUZERGAH='Gece' AND ODENDI_MI='Evet'"), 1);
    QCOMPARE(m_fx->stored("SELECT G20 FROM tPuantaj WHERE GUZERGAH='Sabah' AND " + listedRows).toDouble(), 2.0);
    // POnayYapiliyor is empty again once the run has finished.
    QCOMPARE(db.dm().POnayYapiliyor, QString());

    // The grid shows the new stamps, with dates as dd.MM.yyyy.
    QCOMPARE(m_fx->listed("ONAYLANDI_MI"), (QStringList{"Evet", "Evet"}));
    QCOMPARE(m_fx->listed("ONAYLAYAN"), (QStringList{"Ayşe Yılmaz", "Ayşe Yılmaz"}));
    QCOMPARE(m_fx->listed("ONAY_TARIHI"), (QStringList{"15.03.2026", "15.03.2026"}));

    // From now on the rows refuse editing.
    selectCell(0, "G1");
    // From now on typing is refused, and no further dialog appears.
    typeKeys("5");
    QVERIFY(!openEditor());
    QCOMPARE(m_fx->dialogs().shown().size(), 1);
}

void TestPuantaj::approveAndPayOnAnEmptyListOrDeclined()
{
    m_fx->open();
    // Answered no, each run asks once and changes nothing.
    for (const char *button : {"SpeedOnay", "SpeedOdendi"}) {
        m_fx->dialogs().answer(false);
        m_fx->click(button);
    }
    QCOMPARE(m_fx->dialogs().questions().size(), 2);
    QCOMPARE(m_fx->dialogs().questions().last(),
             QString("...:: TÜM PUANTAJLAR ÖDEME ONAYLANACAK BİRDAHA İŞLEM YAPAMAYACAKSINIZ! ::...\nOnaylıyormusunuz?"));
    QCOMPARE(m_fx->dialogs().shown().last().caption, QString("Puantajı Ödeme Onayla | Uyarı"));
    QVERIFY(m_fx->dialogs().messages().isEmpty());

    // Ocak has no rows: answered yes, each run says there is nothing to approve, and no row gets a
    // mark.
    m_fx->choose("ComAy", "Ocak");
    for (const char *button : {"SpeedOnay", "SpeedOdendi"}) {
        m_fx->dialogs().answer(true);
        m_fx->click(button);
    }
    QCOMPARE(m_fx->dialogs().messages(), (QStringList{"Onaylanacak Kayıt Yoktur ", "Onaylanacak Kayıt Yoktur "}));
    QCOMPARE(m_fx->count("ONAYLANDI_MI IS NOT NULL OR ODENDI_MI IS NOT NULL"), 0);
}

void TestPuantaj::payMarksOnlyApprovedRows()
{
    TestDatabase &db = m_fx->db();
    // Sabah is approved with Evet; Gece then gets lower-case evet, which the pay run does not
    // count as approved.
    db.exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet' WHERE DONEM_AY='Mart'");
    db.exec("UPDATE tPuantaj SET ONAYLANDI_MI='evet' WHERE GUZERGAH='Gece'");
    // Merkez Servis is a Mart row, so it is approved too, and it is already paid; moving it to the
    // first firm brings it into the list.
    db.exec("UPDATE tPuantaj SET ODENDI_MI='Evet', ODEME_YAPAN='Eski', ODEME_TARIHI='2026-02-01 00:00:00'"
            " WHERE GUZERGAH='Merkez Servis'");
    // The paid row is listed with the first firm's two, so the run meets all three kinds.
    db.exec("UPDATE tPuantaj SET FIRMA_KIMLIK='1' WHERE GUZERGAH='Merkez Servis'");
    m_fx->open();
    QStringList routes = m_fx->listed("GUZERGAH");
    routes.sort();
    QCOMPARE(routes, (QStringList{"Gece", "Merkez Servis", "Sabah"}));
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedOdendi");

    // One message covers the unapproved row; the two approved rows are paid, the already paid one
    // restamped with today's date.
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Onaylanmamış puantaja ödeme yapamazsınız..!"});
    const QString month = "DONEM_AY='Mart' AND DONEM_YIL='2026'";
    QCOMPARE(m_fx->count(month + " AND ODENDI_MI='Evet' AND ODEME_YAPAN='Ayşe Yılmaz'"), 2);
    QCOMPARE(m_fx->storedDate("SELECT ODEME_TARIHI FROM tPuantaj WHERE GUZERGAH='Merkez Servis'"),
             QString("2026-03-15"));
    // Gece gets neither a payment mark nor a date, in the database or in the grid.
    QVERIFY(m_fx->stored("SELECT ODENDI_MI FROM tPuantaj WHERE GUZERGAH='Gece'").isNull());
    QVERIFY(m_fx->stored("SELECT ODEME_TARIHI FROM tPuantaj WHERE GUZERGAH='Gece'").isNull());
    for (const char *route : {"Sabah", "Merkez Servis"}) {
        QCOMPARE(m_fx->shownFor(route, "ODENDI_MI"), QString("Evet"));
        QCOMPARE(m_fx->shownFor(route, "ODEME_TARIHI"), QString("15.03.2026"));
    }
    QCOMPARE(m_fx->shownFor("Gece", "ODENDI_MI"), QString());
    QCOMPARE(db.dm().POnayYapiliyor, QString());
}

void TestPuantaj::refusedRunLeavesNoRowHalfStamped_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mark");
    QTest::newRow("approve") << "SpeedOnay" << "ONAYLAYAN";
    QTest::newRow("pay") << "SpeedOdendi" << "ODEME_YAPAN";
}

void TestPuantaj::refusedRunLeavesNoRowHalfStamped()
{
    QFETCH(QString, button);
    QFETCH(QString, mark);
    // All rows are approved, then every update touching Gece is refused, so the run meets one
    // failing row.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet'");
    m_fx->refuseWrites("UPDATE", "Gece");
    m_fx->open();
    m_fx->dialogs().answer(true);
    m_fx->click(button);

    // One error names the locked row; no listed row keeps the mark, in the database or in the
    // grid, and Tek is unchanged.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY2(m_fx->dialogs().errors().first().contains("satır kilitli"), qPrintable(m_fx->dialogs().errors().first()));
    QCOMPARE(m_fx->count(mark + " IS NOT NULL"), 0);
    QCOMPARE(m_fx->listed(mark), (QStringList{"", ""}));
    QCOMPARE(m_fx->label("LabelTEK"), QString("Tek: 5,5"));
    QCOMPARE(m_fx->db().dm().POnayYapiliyor, QString());
    QCOMPARE(puantaj().state(), Dataset::State::Browse);

    // The screen goes on: the approved rows are locked again, and the run can be repeated.
    selectCell(0, "G1");
    typeKeys("5");
    QVERIFY(!openEditor());
    // With updates allowed again, the same run stamps both rows and raises no new error.
    m_fx->db().allowWrites("tPuantaj", "UPDATE");
    m_fx->dialogs().answer(true);
    m_fx->click(button);
    QCOMPARE(m_fx->count(mark + " = 'Ayşe Yılmaz'"), 2);
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
}

void TestPuantaj::refusedInsertsAddNothing()
{
    // Every insert of Akşam is refused.
    m_fx->refuseWrites("INSERT", "Akşam");
    m_fx->open();
    m_fx->choose("ComProje", "Fabrika");
    m_fx->dialogs().answer(true); // "Sabah" has its row
    m_fx->click("SpeedGuzergahEkle"); // one statement: the refused row takes the other with it
    // Still five rows: Sabah's new row went with the refused Akşam, and only the seeded Sabah is
    // listed.
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});

    // Saving Akşam alone is refused as well, leaving nothing listed for that route and the dataset
    // back in browse state.
    m_fx->choose("ComGuzergahlar", "Akşam");
    m_fx->click("SpeedKaydet");
    QCOMPARE(m_fx->count(), 5);
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    QCOMPARE(puantaj().state(), Dataset::State::Browse);

    QCOMPARE(m_fx->dialogs().errors().size(), 2);
    for (const QString &error : m_fx->dialogs().errors())
        QVERIFY2(error.contains("satır kilitli"), qPrintable(error));

    // A look-up that fails ends the event with the database's message; the selectors stay.
    m_fx->db().exec("ALTER TABLE GUZERGAHLAR RENAME TO GUZERGAHLAR_ESKI");
    m_fx->choose("ComProje", "Depo");
    QCOMPARE(m_fx->dialogs().errors().size(), 3);
    // The failed route look-up is the third error, and the project selector keeps Depo.
    QCOMPARE(m_fx->combo("ComProje")->currentText(), QString("Depo"));
}

// --- rows that cannot be computed, another workstation, long copied names --------------

void TestPuantaj::valueThatOverflowsTheTotalsIsNotKept()
{
    // Gece's firm price becomes 10^14, so its totals overflow once a large trip count is typed.
    m_fx->db().exec("UPDATE tPuantaj SET FIRMA_TUTAR=100000000000000 WHERE GUZERGAH='Gece'");
    m_fx->open();
    const int gece = m_fx->rowOf("Gece");
    selectCell(gece, "G5");
    // 999 trips on day 5 would make Gece's firm total (2 + 999) × 10^14 = 100.100.000.000.000.000,
    // beyond the limit the message names.
    typeKeys("999");
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    // Said in Turkish, with the value in Turkish digits.
    QCOMPARE(m_fx->dialogs().errors().first(),
             QString("100.100.000.000.000.000 bir para tutarı olarak tutulamaz: bir tutar en çok ±922.337.203.685.477,5807 "
                     "olabilir."));
    // The value is dropped from the cell, and the total stays 2.
    QCOMPARE(m_fx->shownFor("Gece", "G5"), QString());
    QCOMPARE(m_fx->shownFor("Gece", "TOPLAM_TUR"), QString("2"));

    // Leaving the row writes nothing, and the month still loads everywhere.
    selectCell(m_fx->rowOf("Sabah"), "G1");
    QVERIFY(m_fx->stored("SELECT G5 FROM tPuantaj WHERE GUZERGAH='Gece'").isNull());
    // Switching away and back reloads the month with no new dialog; the count stays one.
    m_fx->choose("ComAy", "Şubat");
    m_fx->choose("ComAy", "Mart");
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Gece"}));
    QCOMPARE(m_fx->dialogs().shown().size(), 1);

    // A day holds at most 999,99 trips: the cell takes no more.
    selectCell(m_fx->rowOf("Sabah"), "G8");
    // Three integer digits and two decimals fit: the fourth and fifth 2 and the third 5 are
    // dropped, leaving 222,55.
    typeKeys("22222,555");
    QCOMPARE(openEditor()->text(), QString("222,55"));
}

void TestPuantaj::rowWithUncomputableTotalsDoesNotBreakTheList()
{
    // What an over-long cell left behind before the cell was limited.
    m_fx->db().exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, PROJE_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1, FIRMA_TUTAR,"
                    " ARABACI_TUTAR) VALUES ('1', 'Fabrika', 'Bozuk', 'Mart', '2026', 22222222222222, 150, 120)");
    m_fx->open();
    QCOMPARE(m_fx->listed("GUZERGAH"), (QStringList{"Sabah", "Gece", "Bozuk"}));
    const int bozuk = m_fx->rowOf("Bozuk");
    // Bozuk's totals cannot be computed and show empty; its G1 gets the warning background while
    // other rows keep their own row style.
    for (const char *total : {"TOPLAM_TUR", "FIRMA_TOPLAMI", "ARABACI_TOPLAMI"})
        QCOMPARE(m_fx->shown(bozuk, total), QString());
    QCOMPARE(m_fx->grid()->cellIndex(bozuk, "G1").data(Qt::BackgroundRole).value<QColor>(), RowStyles::warning());
    QCOMPARE(m_fx->grid()->cellIndex(0, "G1").data(Qt::BackgroundRole).value<QColor>(), RowStyles::forRow(0));
    // One message names the bad row; Firma stays 705 because Bozuk adds nothing to the sums.
    QCOMPARE(m_fx->dialogs().messages().size(), 1);
    QVERIFY2(m_fx->dialogs().messages().first().contains("(Bozuk)"), qPrintable(m_fx->dialogs().messages().first()));
    QCOMPARE(m_fx->label("LabelFIRMA"), QString("Firma: 705 TL"));
    QVERIFY(m_fx->dialogs().errors().isEmpty());

    // The month can still be approved, and the bad cell corrected.
    m_fx->dialogs().answer(true);
    // The approval covers all three listed rows, Bozuk included.
    m_fx->click("SpeedOnay");
    QCOMPARE(m_fx->count("DONEM_AY='Mart' AND DONEM_YIL='2026' AND FIRMA_KIMLIK='1' AND ONAYLANDI_MI='Evet'"), 3);
    // Bozuk is unapproved in the database and the month read again, so its G1 can be typed over.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI=NULL WHERE GUZERGAH='Bozuk'");
    m_fx->choose("ComAy", "Şubat");
    m_fx->choose("ComAy", "Mart");
    selectCell(m_fx->rowOf("Bozuk"), "G1");
    typeKeys("2");
    pressKey(Qt::Key_Tab);
    // Moving to Sabah posts the 2; FIRMA_TOPLAMI becomes 2 × 150 = 300 and the row's calculation
    // error clears.
    selectCell(m_fx->rowOf("Sabah"), "G1");
    QCOMPARE(m_fx->stored("SELECT G1 FROM tPuantaj WHERE GUZERGAH='Bozuk'").toDouble(), 2.0);
    QCOMPARE(m_fx->shownFor("Bozuk", "FIRMA_TOPLAMI"), QString("300,00 TL"));
    QVERIFY(puantaj().calculationError(m_fx->rowOf("Bozuk")).isEmpty());
    QVERIFY(m_fx->dialogs().errors().isEmpty());
}

void TestPuantaj::anotherWorkstationsApprovalHolds()
{
    m_fx->open();
    // Workstation A approves the month after this one loaded it.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet', ONAYLAYAN='A' WHERE DONEM_AY='Mart' AND DONEM_YIL='2026'");
    // The 7 is posted against a row that another workstation approved after the load.
    selectCell(m_fx->rowOf("Sabah"), "G4");
    typeKeys("7");
    pressKey(Qt::Key_Tab);
    selectCell(m_fx->rowOf("Gece"), "G1"); // leaving the row posts it

    // The post is refused with StaleRowMessage, nothing is stored, and the list is read again,
    // showing both rows approved.
    QCOMPARE(m_fx->dialogs().errors(), QStringList{Dataset::StaleRowMessage});
    QVERIFY(m_fx->stored("SELECT G4 FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'")
                .isNull());
    QCOMPARE(m_fx->listed("ONAYLANDI_MI"), (QStringList{"Evet", "Evet"}));
    QCOMPARE(m_fx->shownFor("Sabah", "G4"), QString());
    QCOMPARE(puantaj().state(), Dataset::State::Browse);

    // An approval run is not held back by it: it rewrites approved rows.
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedOnay");
    // The run stamps both rows with this user's name; the error count stays at one.
    QCOMPARE(m_fx->count("ONAYLAYAN='Ayşe Yılmaz'"), 2);
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
}

void TestPuantaj::rowDeletedElsewhereIsNotWrittenAgain()
{
    m_fx->open();
    // Gece is deleted in the database after the load; typing into it and leaving its row raises
    // StaleRowMessage, and the reread list drops it.
    m_fx->db().exec("DELETE FROM tPuantaj WHERE GUZERGAH='Gece'");
    selectCell(m_fx->rowOf("Gece"), "G4");
    typeKeys("7");
    pressKey(Qt::Key_Tab);
    selectCell(m_fx->rowOf("Sabah"), "G1");
    QCOMPARE(m_fx->dialogs().errors(), QStringList{Dataset::StaleRowMessage});
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
    QCOMPARE(m_fx->count("GUZERGAH='Gece'"), 0);

    // Deleting or approving over a row that is gone: nothing is written, the list is read again.
    m_fx->db().exec("DELETE FROM tPuantaj WHERE GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'");
    m_fx->dialogs().answer(true);
    // Deleting the current Sabah, already gone, is the second error; the list empties and three
    // rows remain, the seed's 5 minus Gece and Sabah of Mart 2026.
    m_fx->click("SpeedSil");
    QCOMPARE(m_fx->dialogs().errors().size(), 2);
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
    QCOMPARE(m_fx->count(), 3);

    m_fx->choose("ComAy", "Şubat");
    QCOMPARE(m_fx->listed("GUZERGAH"), QStringList{"Sabah"});
    // Approving Şubat after its only row was deleted gives a third StaleRowMessage and marks
    // nothing.
    m_fx->db().exec("DELETE FROM tPuantaj WHERE DONEM_AY='Şubat'");
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedOnay");
    QCOMPARE(m_fx->dialogs().errors().size(), 3);
    QCOMPARE(m_fx->dialogs().errors().last(), Dataset::StaleRowMessage);
    QCOMPARE(m_fx->count("ONAYLANDI_MI IS NOT NULL"), 0);
    QVERIFY(m_fx->listed("GUZERGAH").isEmpty());
}

void TestPuantaj::approveAndPayPastOneChunkOfRows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mark");
    QTest::newRow("approve") << "SpeedOnay" << "ONAYLAYAN";
    QTest::newRow("pay") << "SpeedOdendi" << "ODEME_YAPAN";
}

void TestPuantaj::approveAndPayPastOneChunkOfRows()
{
    QFETCH(QString, button);
    QFETCH(QString, mark);
    // The runs write their rows in chunks of 500: 1201 rows take three.
    m_fx->db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1199)"
                    " INSERT INTO tPuantaj (FIRMA_KIMLIK, PROJE_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1, ONAYLANDI_MI)"
                    " SELECT '1', 'Fabrika', 'Ek', 'Mart', '2026', i, 'Evet' FROM n");
    // The 1199 inserted rows plus Sabah and Gece give the 1201 listed rows, chunks of 500 + 500 +
    // 201; all are approved so that the pay run marks every one.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet'");
    m_fx->open();
    QCOMPARE(puantaj().rowCount(), 1201);
    m_fx->dialogs().answer(true);
    m_fx->click(button);
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    const QString listed = "DONEM_AY='Mart' AND DONEM_YIL='2026' AND FIRMA_KIMLIK='1'";
    QCOMPARE(m_fx->count(listed + " AND " + mark + "='Ayşe Yılmaz'"), 1201);
    // No row outside the list is marked: exactly 1201 in the whole table.
    QCOMPARE(m_fx->count(mark + " IS NOT NULL"), 1201);
}

void TestPuantaj::fullLengthNamesAreCopiedIntoRows()
{
    // Names as long as their master columns allow, with quotes, reach every copy.
    const QString route = "Güzergah 'A' " + QString(242, QChar(u'ş'));
    const QString owner = "O'Neil " + QString(248, QChar(u'Ö'));
    const QString plate = "34'" + QString(252, QChar('X'));
    const QString displayName = "Ayşe 'Onaycı' " + QString(241, QChar(u'ı'));
    // Each string is 255 characters: 13 + 242 for the route, 7 + 248 for the owner, 3 + 252 for
    // the plate and 14 + 241 for the display name.
    QCOMPARE(route.size(), 255);
    QCOMPARE(displayName.size(), 255);
    TestDatabase &db = m_fx->db();
    // A prepared statement with bound values stores the names with their quotes; project 12 is the
    // one chosen below as Boş Proje.
    QSqlQuery insert(db.checkConnection());
    QVERIFY(insert.prepare("INSERT INTO GUZERGAHLAR (GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK,"
                           " FIRMA_KIMLIK) VALUES (?, ?, ?, 10, 8, 12, 1)"));
    insert.addBindValue(route);
    insert.addBindValue(plate);
    insert.addBindValue(owner);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    db.dm().KGorunenAd = displayName;
    m_fx->open();
    // Adding all routes and then saving the chosen route make two copies.
    m_fx->choose("ComProje", "Boş Proje");
    m_fx->click("SpeedGuzergahEkle");
    m_fx->choose("ComGuzergahlar", route);
    m_fx->click("SpeedKaydet");

    // The grid's text cells take no more characters than their columns hold.
    selectCell(0, "ACIKLAMA");
    pressKey(Qt::Key_F2);
    QVERIFY(openEditor());
    // The note editor holds at most 500 characters; Escape closes it without a change.
    QCOMPARE(openEditor()->maxLength(), 500);
    pressKey(Qt::Key_Escape);

    // Approve and pay both stamp the long display name, and neither its length nor its quotes may
    // raise an error.
    for (const char *button : {"SpeedOnay", "SpeedOdendi"}) {
        m_fx->dialogs().answer(true);
        m_fx->click(button);
    }
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QSqlQuery rows(db.checkConnection());
    QVERIFY(rows.exec("SELECT GUZERGAH, ARAC_PLAKA, ARAC_SAHIBI, EKLEYEN, ONAYLAYAN, ODEME_YAPAN FROM tPuantaj"
                      " WHERE PROJE_KIMLIK='12'"));
    int copies = 0;
    // Every copy must hold each name whole, and all three stamps the display name.
    while (rows.next()) {
        ++copies;
        QCOMPARE(rows.value(0).toString(), route);
        QCOMPARE(rows.value(1).toString(), plate);
        QCOMPARE(rows.value(2).toString(), owner);
        for (int stamp = 3; stamp <= 5; ++stamp)
            QCOMPARE(rows.value(stamp).toString(), displayName);
    }
    QCOMPARE(copies, 2);
}

void TestPuantaj::dayCellWritesOnlyWhatWasRead_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another workstation stores after the month was read
    QTest::addColumn<bool>("refused");
    // Changing the same day makes this screen's value stale; changing another day and the note
    // does not.
    QTest::newRow("the same day") << "G4=3" << true;
    QTest::newRow("another day and the note") << "G5=4, ACIKLAMA='Yedek araç'" << false;
}

// A typed day cell is written only where the row still holds what this screen read in
// that cell; refused, the grid shows the stored trips to type again.
void TestPuantaj::dayCellWritesOnlyWhatWasRead()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, refused);
    m_fx->open();
    const QString sabah = "GUZERGAH='Sabah' AND DONEM_AY='Mart' AND DONEM_YIL='2026'";
    // The other workstation's change comes after open, so the screen still holds the values it
    // read.
    m_fx->exec("UPDATE tPuantaj SET " + elsewhere + " WHERE " + sabah);
    // Types 7 into Sabah's G4, commits it with Tab and posts it by moving to Gece's row.
    auto typeDay = [&] {
        selectCell(m_fx->rowOf("Sabah"), "G4");
        typeKeys("7");
        pressKey(Qt::Key_Tab);
        selectCell(m_fx->rowOf("Gece"), "G1"); // leaving the row posts it
    };
    typeDay();
    // Refused, the grid shows the stored 3; accepted, the 7 is stored; either way days 1 and 2
    // keep their 3,5.
    QCOMPARE(m_fx->dialogs().errors(), refused ? QStringList{Dataset::StaleRowMessage} : QStringList());
    QCOMPARE(m_fx->stored("SELECT G4 FROM tPuantaj WHERE " + sabah).toDouble(), refused ? 3.0 : 7.0);
    QCOMPARE(m_fx->shownFor("Sabah", "G4"), refused ? QString("3") : QString("7"));
    QCOMPARE(m_fx->stored("SELECT G1 + G2 FROM tPuantaj WHERE " + sabah).toDouble(), 3.5);
    if (refused) {
        // Typed again once the grid shows the stored 3, the 7 is written and no second error
        // comes.
        typeDay();
        QCOMPARE(m_fx->stored("SELECT G4 FROM tPuantaj WHERE " + sabah).toDouble(), 7.0);
        QCOMPARE(m_fx->dialogs().errors().size(), 1);
    } else {
        // The accepted write keeps the other workstation's day 5 and note.
        QCOMPARE(m_fx->stored("SELECT G5 FROM tPuantaj WHERE " + sabah).toDouble(), 4.0);
        QCOMPARE(m_fx->stored("SELECT ACIKLAMA FROM tPuantaj WHERE " + sabah).toString(), QString("Yedek araç"));
    }
}

// QTEST_MAIN creates a QApplication, which the widgets, focus and key events of these tests need.
QTEST_MAIN(TestPuantaj)
#include "tst_puantaj.moc"
