/*
 * Drives DataGrid over the PuantajDB dataset on a small timesheet screen with real key and mouse
 * events. Each test checks both what the grid shows and what actually reaches tPuantaj. init
 * builds a fresh database with rows A, B and C and reopens the dataset sorted by route. It then
 * gives the grid the timesheet columns and a before-edit hook that counts its calls. Helpers
 * address cells by row and field name, send input to whichever widget has focus, and read stored
 * values back by route. cleanup cancels an unposted edit before tearing down the screen and the
 * database.
 */
#include "DataGrid.h"
#include "GridDelegate.h"
#include "Dataset.h"
#include "Errors.h"
#include "RowStyles.h"
#include "ScriptedDialogs.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TurkishFormat.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// A small timesheet screen: the grid over PuantajDB (approved rows refuse editing)
// and a note box to move the focus to.
class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsFollowTheirDefinitions();
    void rowsArePaintedInTheSharedRowStyles();
    void typedCellIsPostedWhenTheRowIsLeft();
    void enterAndTabMoveToTheNextEditableCell();
    void escapeRevertsTheCellThenTheRow();
    void refusedEditOpensNoEditorAndShowsNothing();
    void editingSwitchedOffStartsNoEdit();
    void dayCellTakesOnlyDigitsAndOneComma();
    void refusedValueKeepsItsEditor();
    void pendingEditIsPostedWhenTheScreenCloses_data();
    void pendingEditIsPostedWhenTheScreenCloses();
    void pendingEditIsPostedWhenFocusLeavesTheGrid();
    void failedPostShowsTheErrorAndKeepsTheEdit();
    void gridAndDatasetFollowEachOthersRow();
    void runOverEveryRowWidensOnlyTheColumnsItChanged();
    void emptyAndBusyTexts();
    void doubleClickReportsTheRow();

private:
    static QVector<GridColumn> timesheetColumns();
    void select(int row, const QString &field);
    void clickCell(int row, const QString &field);
    void doubleClickCell(int row, const QString &field);
    void typeKeys(const QString &text);
    void pressKey(Qt::Key key);
    QLineEdit *openEditor() const;
    QString shown(int row, const QString &field) const;
    QVariant stored(const QString &route, const QString &column);

    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    // Owns the screen; the grid and the note box are its children and are destroyed with it.
    std::unique_ptr<QDialog> m_screen;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_note = nullptr;
    // Borrowed from m_db rather than owned, which is why cleanup resets the screen before the
    // database.
    Dataset *m_set = nullptr;
    // Reset in init because the hook is installed again for every test.
    int m_hookRuns = 0;
};

// Columns in display order. Toplam sits between the two day columns and is not editable, so Enter
// and Tab skip it. G1 and G2 take DecimalComma input and ACIKLAMA is free text. A field with no
// definition, such as G3, has no column.
QVector<GridColumn> TestDataGrid::timesheetColumns()
{
    const auto centred = Qt::AlignCenter;
    return {
        {.caption = "Güzergah", .field = "GUZERGAH", .width = 100},
        {.caption = "1", .field = "G1", .width = 30, .editable = true, .captionAlignment = centred,
         .input = CellInput::DecimalComma},
        {.caption = "Toplam", .field = "TOPLAM_TUR", .width = 45},
        {.caption = "2", .field = "G2", .width = 30, .editable = true, .captionAlignment = centred,
         .input = CellInput::DecimalComma},
        {.caption = "Firma", .field = "FIRMA_TUTAR", .width = 65, .displayFormat = TurkishFormat::MoneyFormat},
        {.caption = "Açıklama", .field = "ACIKLAMA", .width = 300, .editable = true},
    };
}

void TestDataGrid::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_dialogs = &ScriptedDialogs::install();
    m_db->exec("INSERT INTO tPuantaj (GUZERGAH, FIRMA_TUTAR) VALUES ('A', 1234.5)");
    // Row B is approved and already holds G1 = 3, so it is the row whose edits the dataset
    // refuses; row C has an empty flag.
    m_db->exec("INSERT INTO tPuantaj (GUZERGAH, G1, FIRMA_TUTAR, ONAYLANDI_MI) VALUES ('B', 3, 100, 'Evet')");
    m_db->exec("INSERT INTO tPuantaj (GUZERGAH, ONAYLANDI_MI) VALUES ('C', '')");

    m_set = m_db->dm().PuantajDB;
    m_set->close();
    // Sorting by GUZERGAH fixes the row indexes the tests use: 0 is A, 1 is B and 2 is C.
    m_set->setSql({"select * from tPuantaj where PUANTAJ_KIMLIK>0 order by GUZERGAH"});
    m_set->open();

    m_screen = std::make_unique<QDialog>();
    m_screen->setObjectName("TPuantaj");
    m_grid = new DataGrid(m_screen.get());
    m_grid->setObjectName("cxGridDBTableView1");
    m_note = new QLineEdit(m_screen.get());
    m_note->setObjectName("EditNot");
    auto *layout = new QVBoxLayout(m_screen.get());
    layout->addWidget(m_grid);
    layout->addWidget(m_note);
    m_grid->setColumns(timesheetColumns());
    m_grid->setDataset(m_set);
    m_hookRuns = 0;
    m_grid->setBeforeEdit([this] { ++m_hookRuns; });
    m_screen->resize(900, 300);
    m_screen->show();
    // Waits for the window to become active so the grid actually receives focus and the key
    // helpers reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    m_grid->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_grid);
}

// An edit left open by a failing test is cancelled first, so tearing down the screen has nothing
// to post.
void TestDataGrid::cleanup()
{
    if (m_set && m_set->isEditing())
        m_set->cancel();
    // The screen goes before the database because the grid is still bound to the database's
    // dataset.
    m_screen.reset();
    m_db.reset();
}

void TestDataGrid::select(int row, const QString &field)
{
    m_grid->setCurrentIndex(m_grid->cellIndex(row, field));
}

// Clicks the cell centre on the viewport as a user would, so the row change it causes is what
// triggers posting.
void TestDataGrid::clickCell(int row, const QString &field)
{
    const QRect cell = m_grid->visualRect(m_grid->cellIndex(row, field));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestDataGrid::doubleClickCell(int row, const QString &field)
{
    // A real double-click starts with a click; QTest's double-click alone lacks it.
    const QRect cell = m_grid->visualRect(m_grid->cellIndex(row, field));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Keys go to the current focus widget: the grid before an editor opens, and the editor after.
// toLatin1 limits this helper to Latin-1 text.
void TestDataGrid::typeKeys(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

void TestDataGrid::pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Counts an editor only when the grid reports one open and the focused QLineEdit lies inside the
// grid, so the focused note box does not count.
QLineEdit *TestDataGrid::openEditor() const
{
    if (!m_grid->hasOpenEditor())
        return nullptr;
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && m_grid->isAncestorOf(editor) ? editor : nullptr;
}

// Reads the display role, so values come back formatted; for example, 1234.5 is shown as 1.234,50
// TL.
QString TestDataGrid::shown(int row, const QString &field) const
{
    return m_grid->cellIndex(row, field).data().toString();
}

// Reads tPuantaj directly by route, bypassing the dataset, to see what was really posted.
QVariant TestDataGrid::stored(const QString &route, const QString &column)
{
    return m_db->scalar(QString("SELECT %1 FROM tPuantaj WHERE GUZERGAH='%2'").arg(column, route));
}

// Captions are collected in visual order with hidden sections skipped, so they must match the
// definitions' order.
void TestDataGrid::columnsFollowTheirDefinitions()
{
    const QHeaderView *header = m_grid->horizontalHeader();
    QStringList captions;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section))
            captions << m_grid->model()->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, (QStringList{"Güzergah", "1", "Toplam", "2", "Firma", "Açıklama"}));
    QCOMPARE(m_grid->columnWidth(m_grid->columnOf("G1")), 30);
    QCOMPARE(m_grid->model()->headerData(m_grid->columnOf("G1"), Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));
    QCOMPARE(m_grid->columnOf("G3"), -1);

    QCOMPARE(shown(0, "FIRMA_TUTAR"), QString("1.234,50 TL"));
    QCOMPARE(shown(1, "TOPLAM_TUR"), QString("3"));

    m_grid->setColumnVisible("FIRMA_TUTAR", false);
    QVERIFY(m_grid->isColumnHidden(m_grid->columnOf("FIRMA_TUTAR")));
    QVERIFY(m_grid->cellIndex(0, "FIRMA_TUTAR").data().isValid()); // hidden, still holding its value
    // A re-read keeps the order, the widths and the hidden column.
    m_set->refresh();
    QVERIFY(m_grid->isColumnHidden(m_grid->columnOf("FIRMA_TUTAR")));
    QCOMPARE(header->visualIndex(m_grid->columnOf("ACIKLAMA")), 5);
    QCOMPARE(m_grid->columnWidth(m_grid->columnOf("ACIKLAMA")), 300);
    m_grid->setColumnVisible("FIRMA_TUTAR", true);
    QVERIFY(!m_grid->isColumnHidden(m_grid->columnOf("FIRMA_TUTAR")));
}

// Samples the centre of the empty G2 cell in two unselected rows: row 1 (B) must have the odd
// colour and row 2 (C) the even one.
void TestDataGrid::rowsArePaintedInTheSharedRowStyles()
{
    QCOMPARE(RowStyles::cxEVEN(), QColor(192, 220, 192));
    QVERIFY(RowStyles::cxODD() != RowStyles::cxEVEN());
    const QImage image = m_grid->viewport()->grab().toImage();
    // Empty cells of rows that are not selected show the bare row colour.
    const QPoint odd = m_grid->visualRect(m_grid->cellIndex(1, "G2")).center();
    const QPoint even = m_grid->visualRect(m_grid->cellIndex(2, "G2")).center();
    QCOMPARE(image.pixelColor(odd), RowStyles::cxODD());
    QCOMPARE(image.pixelColor(even), RowStyles::cxEVEN());
}

// The first typed key opens the editor holding that key, but nothing is written until the row is
// left. Clicking row C posts row A, after which TOPLAM_TUR shows 2,5. The hook ran once for the
// single edit.
void TestDataGrid::typedCellIsPostedWhenTheRowIsLeft()
{
    select(0, "G1");
    typeKeys("2,5");
    QVERIFY(openEditor());
    QCOMPARE(openEditor()->text(), QString("2,5"));
    QVERIFY(stored("A", "G1").isNull());

    clickCell(2, "GUZERGAH");
    QCOMPARE(stored("A", "G1").toDouble(), 2.5);
    QCOMPARE(m_set->state(), Dataset::State::Browse);
    QCOMPARE(m_set->currentRow(), 2);
    QCOMPARE(shown(0, "TOPLAM_TUR"), QString("2,5"));
    QCOMPARE(m_hookRuns, 1);
    QVERIFY(m_dialogs->shown().isEmpty());
}

// Enter or Tab in an editor commits the cell and moves to the next editable cell in the row. From
// the row's last editable cell, Return goes to the first editable cell of the next row, and
// leaving row A is what posts all three values.
void TestDataGrid::enterAndTabMoveToTheNextEditableCell()
{
    select(0, "G1");
    typeKeys("1");
    pressKey(Qt::Key_Enter);
    QVERIFY(!openEditor());
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(0, "G2")); // "Toplam" is skipped
    typeKeys("3");
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(0, "ACIKLAMA"));
    QVERIFY(stored("A", "G1").isNull()); // still the same row: nothing posted
    typeKeys("not");
    pressKey(Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(1, "G1"));

    QCOMPARE(stored("A", "G1").toDouble(), 1.0);
    QCOMPARE(stored("A", "G2").toDouble(), 3.0);
    QCOMPARE(stored("A", "ACIKLAMA").toString(), QString("not"));

    // Without an open editor Enter moves like Tab, and Shift+Tab moves back.
    pressKey(Qt::Key_Enter);
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(1, "G2"));
    QTest::keyClick(m_grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(1, "G1"));
}

// The first Escape drops only the open editor's text (8 in G2), keeping the committed 7 in G1 and
// the dataset in edit. The second Escape cancels the whole row edit, so nothing reaches the table.
void TestDataGrid::escapeRevertsTheCellThenTheRow()
{
    select(0, "G1");
    typeKeys("7");
    pressKey(Qt::Key_Tab);
    typeKeys("8");
    QVERIFY(openEditor());

    pressKey(Qt::Key_Escape);
    QVERIFY(!openEditor());
    QCOMPARE(shown(0, "G2"), QString());
    QCOMPARE(shown(0, "G1"), QString("7"));
    QVERIFY(m_set->isEditing());

    pressKey(Qt::Key_Escape);
    QVERIFY(!m_set->isEditing());
    QCOMPARE(shown(0, "G1"), QString());
    // The dialog stays open, so the grid handles this Escape itself rather than letting the dialog
    // reject.
    QVERIFY(m_screen->isVisible());

    clickCell(2, "GUZERGAH");
    QVERIFY(stored("A", "G1").isNull());
    QVERIFY(stored("A", "G2").isNull());
}

void TestDataGrid::refusedEditOpensNoEditorAndShowsNothing()
{
    // Row B is approved: the dataset's before-edit handler refuses silently.
    select(1, "G1");
    typeKeys("5");
    QVERIFY(!openEditor());
    QCOMPARE(m_set->state(), Dataset::State::Browse);
    QCOMPARE(m_hookRuns, 1); // the grid's hook runs before the dataset decides
    pressKey(Qt::Key_F2);
    doubleClickCell(1, "G1");
    QVERIFY(!openEditor());
    QCOMPARE(m_set->state(), Dataset::State::Browse);
    QCOMPARE(shown(1, "G1"), QString("3"));

    // A hook that aborts ends the edit before the dataset is asked.
    m_grid->setBeforeEdit([] { throw SilentAbort(); });
    select(0, "G1");
    typeKeys("5");
    QVERIFY(!openEditor());
    QCOMPARE(m_set->state(), Dataset::State::Browse);

    // Leaving the row shows that nothing was written to either row and no box appeared.
    clickCell(2, "GUZERGAH");
    QCOMPARE(stored("B", "G1").toDouble(), 3.0);
    QVERIFY(stored("A", "G1").isNull());
    QVERIFY(m_dialogs->shown().isEmpty());
}

// With editing switched off, neither typing nor F2 reaches the hook or the dataset. Switching it
// back on lets the same key open an editor.
void TestDataGrid::editingSwitchedOffStartsNoEdit()
{
    m_grid->setEditingEnabled(false);
    select(0, "G1");
    typeKeys("5");
    pressKey(Qt::Key_F2);
    QVERIFY(!openEditor());
    QCOMPARE(m_hookRuns, 0);
    QCOMPARE(m_set->state(), Dataset::State::Browse);

    m_grid->setEditingEnabled(true);
    typeKeys("5");
    QVERIFY(openEditor());
}

// Keys the day cell cannot take are dropped before anything starts: x and - open no editor and do
// not even run the hook. From 4-a,5, only the digits and the first comma are kept, giving 4,5.
void TestDataGrid::dayCellTakesOnlyDigitsAndOneComma()
{
    select(0, "G1");
    typeKeys("x-");
    QVERIFY(!openEditor());
    QCOMPARE(m_hookRuns, 0);
    QVERIFY(!m_set->isEditing());

    typeKeys("4-a,5,");
    QVERIFY(openEditor());
    QCOMPARE(openEditor()->text(), QString("4,5"));
    pressKey(Qt::Key_Tab);
    QCOMPARE(shown(0, "G1"), QString("4,5"));

    // A text cell takes any character.
    select(0, "ACIKLAMA");
    typeKeys("a-1");
    QCOMPARE(openEditor()->text(), QString("a-1"));
}

// A lone comma is refused as a number: Tab shows the conversion error and the editor stays open on
// G1. The next digit makes the text ,5, which is then accepted and shown as 0,5.
void TestDataGrid::refusedValueKeepsItsEditor()
{
    select(0, "G1");
    typeKeys(",");
    pressKey(Qt::Key_Tab);
    QCOMPARE(m_dialogs->errors(), QStringList{"',' geçerli bir sayı değil."});
    QVERIFY(openEditor());
    QCOMPARE(m_grid->currentIndex(), m_grid->cellIndex(0, "G1"));
    typeKeys("5");
    pressKey(Qt::Key_Tab);
    QCOMPARE(shown(0, "G1"), QString("0,5"));
}

// Covers both ways a dialog closes, close() and reject(), with the value either still in the
// editor or already committed to the row.
void TestDataGrid::pendingEditIsPostedWhenTheScreenCloses_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("editor open, closed") << false << true;
    QTest::newRow("editor open, dismissed") << false << false;
    QTest::newRow("cell committed, closed") << true << true;
    QTest::newRow("cell committed, dismissed") << true << false;
}

// Either way, the typed 6 must reach the table and leave the dataset browsing, with no box shown.
void TestDataGrid::pendingEditIsPostedWhenTheScreenCloses()
{
    QFETCH(bool, committed);
    QFETCH(bool, byCloseButton);
    select(0, "G1");
    typeKeys("6");
    if (committed)
        pressKey(Qt::Key_Tab);
    if (byCloseButton)
        m_screen->close();
    else
        m_screen->reject();
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(stored("A", "G1").toDouble(), 6.0);
    QCOMPARE(m_set->state(), Dataset::State::Browse);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestDataGrid::pendingEditIsPostedWhenFocusLeavesTheGrid()
{
    select(0, "ACIKLAMA");
    typeKeys("abc");
    QVERIFY(openEditor());

    // Another window taking the focus (a message box, a modal screen) is no leaving.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(stored("A", "ACIKLAMA").isNull());
    QVERIFY(m_set->isEditing());
    other.hide();
    QApplication::setActiveWindow(m_screen.get());
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));

    // Moving the focus to another widget in the same window does count as leaving, so the row is
    // posted.
    m_note->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_note);
    QCOMPARE(stored("A", "ACIKLAMA").toString(), QString("abc"));
    QCOMPARE(m_set->state(), Dataset::State::Browse);
}

// Dropping the table after the cell is committed makes the post on the row change fail. One error
// box appears, grid and dataset both stay on row 0, and the edit holding 9 remains open.
void TestDataGrid::failedPostShowsTheErrorAndKeepsTheEdit()
{
    select(0, "G1");
    typeKeys("9");
    pressKey(Qt::Key_Tab);
    m_db->exec("DROP TABLE tPuantaj");

    clickCell(2, "GUZERGAH");
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(!m_dialogs->errors().first().isEmpty());
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_set->currentRow(), 0);
    QVERIFY(m_set->isEditing());
    QCOMPARE(shown(0, "G1"), QString("9"));

    // Closing would lose the typed value: the screen stays open with it.
    m_screen->close();
    QVERIFY(m_screen->isVisible());
    // The refused close tried to post again, hence the second error.
    QCOMPARE(m_dialogs->errors().size(), 2);
    QCOMPARE(shown(0, "G1"), QString("9"));
}

// Row changes flow both ways: a click moves the dataset, and moving the dataset moves the grid.
void TestDataGrid::gridAndDatasetFollowEachOthersRow()
{
    clickCell(2, "GUZERGAH");
    QCOMPARE(m_set->currentRow(), 2);
    m_set->first();
    QCOMPARE(m_grid->currentIndex().row(), 0);

    // A walk in code is not followed step by step; the grid catches up at its end.
    m_set->disableControls();
    m_set->last();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    m_set->enableControls();
    QCOMPARE(m_grid->currentIndex().row(), 2);

    // After a refresh the grid holds the same three rows and keeps its current row in step with
    // the dataset.
    m_set->refresh();
    QCOMPARE(m_grid->model()->rowCount(), 3);
    QCOMPARE(m_grid->currentIndex().row(), m_set->currentRow());
}

// BusyScope shows the busy text only while it lives. An empty result shows the default empty text.
void TestDataGrid::emptyAndBusyTexts()
{
    QCOMPARE(m_grid->overlayText(), QString());
    {
        BusyScope busy(*m_grid);
        QCOMPARE(m_grid->overlayText(), QString("Lütfen bekleyiniz..."));
    }
    QCOMPARE(m_grid->overlayText(), QString());

    m_set->close();
    m_set->setSql({"select * from tPuantaj where PUANTAJ_KIMLIK<0"});
    m_set->open();
    QCOMPARE(m_grid->overlayText(), QString("Lütfen Kayıt Ekleyiniz"));
    const QImage withText = m_grid->viewport()->grab().toImage();
    // Clearing the empty text changes the painted viewport, which shows the text was drawn, not
    // just stored.
    m_grid->setEmptyText(QString());
    QVERIFY(m_grid->viewport()->grab().toImage() != withText);
    m_grid->setEmptyText("Lütfen Araç Ekleyiniz...");
    QCOMPARE(m_grid->overlayText(), QString("Lütfen Araç Ekleyiniz..."));
}

// rowDoubleClicked carries the row index; on the read-only GUZERGAH column no editor opens.
void TestDataGrid::doubleClickReportsTheRow()
{
    QSignalSpy spy(m_grid, &DataGrid::rowDoubleClicked);
    doubleClickCell(2, "GUZERGAH");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), 2);
    QVERIFY(!openEditor());

    // On an editable cell a double-click also starts editing.
    doubleClickCell(0, "G1");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().first().toInt(), 0);
    QVERIFY(openEditor());
}

QTEST_MAIN(TestDataGrid)
void TestDataGrid::runOverEveryRowWidensOnlyTheColumnsItChanged()
{
    // The user has narrowed the route column; a run then stamps a wider amount on every
    // row not approved.
    QHeaderView *header = m_grid->horizontalHeader();
    const int route = m_grid->columnOf("GUZERGAH");
    const int amount = m_grid->columnOf("FIRMA_TUTAR");
    header->resizeSection(route, 40);
    const int amountBefore = m_grid->columnWidth(amount);

    // Disabled controls stop the grid from following each row of the walk; the widths are checked
    // only after enableControls.
    m_set->disableControls();
    {
        // The batch lives in its own scope, so it is finished before controls are enabled again;
        // commit writes all the stamps.
        Dataset::Batch batch(*m_set, QString());
        // One stamp, built once, is applied to each row whose flag is not Evet, which means rows A
        // and C, hence the count of 2 below.
        const Dataset::Stamp stamp = m_set->stampOf({{"FIRMA_TUTAR", 1234567.25}});
        for (m_set->first(); !m_set->eof(); m_set->next())
            if (m_set->asString("ONAYLANDI_MI") != "Evet")
                batch.stamp(stamp);
        batch.commit();
    }
    m_set->enableControls();

    const QString wide = shown(0, "FIRMA_TUTAR");
    QCOMPARE(wide, QString("1.234.567,25 TL"));
    QVERIFY(m_grid->columnWidth(amount) > amountBefore);
    // The widened column fits the formatted text plus the delegate's padding.
    QVERIFY(m_grid->fontMetrics().horizontalAdvance(wide) + GridDelegate::CellPadding <= m_grid->columnWidth(amount));
    // The batch did not change the route column, so the width of 40 set earlier stays.
    QCOMPARE(m_grid->columnWidth(route), 40);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM tPuantaj WHERE FIRMA_TUTAR=1234567.25").toInt(), 2);

    // A value typed into the narrowed column is fitted as before.
    m_set->first();
    m_set->edit();
    m_set->setValue("GUZERGAH", "Gebze Organize Sanayi");
    m_set->post();
    QVERIFY(m_grid->columnWidth(route) > 40);
}

#include "tst_datagrid.moc"
