/*
 * Drives the report designer over a report loaded from a generated template, the firm layout or a
 * shipped template. Before each test, init builds a TestDatabase holding two tPuantaj rows, points
 * the global DM at it and installs ScriptedDialogs, which answers questions and file dialogs from
 * a script. Tests edit through DesignerDocument and its undo stack, or through named widgets and
 * actions, then save with SpeedKaydetClick or SpeedFarkliKaydetClick. A second Report loads the
 * saved file and prepares pages, which confirms that positions, formats and datasets survive the
 * round trip. cleanup removes the firm layout file and requires ScriptedDialogs to count no
 * unanswered questions.
 */
#include "Dataset.h"
#include "DesignerCanvas.h"
#include "DesignerProperties.h"
#include "Report.h"
#include "ReportDesigner.h"
#include "ScriptedDialogs.h"
#include "TDM.h"
#include "TemplateXml.h"
#include "TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The designer driven through its document, its controls and its undo stack;
// what it saves is read back by the report object and laid out into pages.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boundFieldMovedResizedFormattedUndoneSavedAndPrinted();
    void fieldDroppedOnABandBecomesABoundText();
    void arrowKeysMoveAndResizeInOneUndoStep();
    void arrangeCopyPasteAndDelete();
    void invalidExpressionIsMarkedAndRefusedAtSave();
    void narrowMoneyBoxIsMarkedAndSavedOnlyWhenConfirmed();
    void toolBarsShowEveryCommandAtTheDefaultSize();
    void closingWithChangesAsks();
    void shippedTemplatesSavedUnchangedLayOutTheSamePages_data();
    void shippedTemplatesSavedUnchangedLayOutTheSamePages();
    void savedFirmLayoutIsUsedUntilTheDefaultComesBack();
    void programTemplatesAreSavedToTheUsersFolderAndFoundFirst();
    void imageFilesGoAlongWithACopySavedElsewhere();

private:
    // Closes before setSql and opens after it, so each call reloads every row of the table even if
    // the dataset was already open. The dataset is returned so it can be bound by address.
    Dataset &openAll(const QString &table, Dataset *dataset);
    // Clears earlier bindings, then binds the four dataset names the shipped templates use.
    void bindEveryReportDataset(Report &report);
    // The variables the owner statement is printed with: KDV 18 %, withholding 7/10.
    void setStatementVariables(Report &report);
    // A template file in the temporary folder with one data band "Detay" over frxPuantajDB.
    QString writeSimpleTemplate();
    // Types into the edtIcerik editor; the tests use it to set the text of the object they have
    // just added and selected.
    void setContent(ReportDesigner &designer, const QString &text);
    // Answers the next file dialog with `path`.
    void answerFileDialog(const QString &path);

    // Replaced in every init and released in cleanup, so each test starts from the same two rows.
    std::unique_ptr<TestDatabase> m_db;
    // Set from install() in every init; the test only reads and scripts it and never deletes it.
    ScriptedDialogs *m_dialogs = nullptr;
    // Lives for the whole test case, so the data folder set in initTestCase and every written
    // template share one folder; Deneme.xml is overwritten by each writeSimpleTemplate call.
    QTemporaryDir m_dir;
};

void TestReportDesigner::initTestCase()
{
    // The user's data folder of this run only: saved templates never reach a real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
}

void TestReportDesigner::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The report bindings below take their datasets from DM, so DM must point at this test's data
    // module before any test binds.
    DM = &m_db->dm();
    m_dialogs = &ScriptedDialogs::install();
    // Both rows belong to firm Anka; the amounts 1234.5 and 10 are the ones later printed as
    // "1.234,50 TL" and "10,00 TL", and the routes are the texts the drop test expects.
    m_db->exec(QStringLiteral("INSERT INTO tPuantaj (FIRMA_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1, G2, FIRMA_TUTAR,"
                              " ARABACI_TUTAR, ARAC_PLAKA) VALUES ('Anka', 'Merkez - Fabrika', 'Mart', '2026', 2, 1.5,"
                              " 1234.5, 100, '34ABC123'), ('Anka', 'Gebze', 'Mart', '2026', 1, 0, 10, 8, '34ABC123')"));
}

void TestReportDesigner::cleanup()
{
    // A firm layout saved by one test would otherwise be loaded by loadFirmLayout in the next.
    QFile::remove(Report::firmLayoutFile());
    m_db.reset();
    // Checked after the database is released, so a test that scripted more answers than the
    // designer asked for fails here.
    QCOMPARE(m_dialogs->unansweredQuestions(), 0);
}

Dataset &TestReportDesigner::openAll(const QString &table, Dataset *dataset)
{
    dataset->close();
    dataset->setSql({QStringLiteral("SELECT * FROM ") + table});
    dataset->open();
    return *dataset;
}

void TestReportDesigner::bindEveryReportDataset(Report &report)
{
    report.clearDatasets();
    report.setDataset(QStringLiteral("frxPuantajDB"), &openAll(QStringLiteral("tPuantaj"), DM->PuantajDB));
    report.setDataset(QStringLiteral("frxNakitGirisCikisDB"), &openAll(QStringLiteral("NAKIT_HAREKET"), DM->NakitGirisCikisDB));
    // This name shares the dataset opened just above, so it must be bound after that line.
    report.setDataset(QStringLiteral("frxfrxNakitGirisCikisRapor"), DM->NakitGirisCikisDB);
    report.setDataset(QStringLiteral("frxAraclarRaporDB"), &openAll(QStringLiteral("ARACLAR"), DM->AraclarRaporDB));
}

void TestReportDesigner::setStatementVariables(Report &report)
{
    report.setVariable(QStringLiteral("KDVOrani"), QStringLiteral("18"));
    report.setVariable(QStringLiteral("FBolen"), QStringLiteral("7"));
    report.setVariable(QStringLiteral("FBolunen"), QStringLiteral("10"));
}

QString TestReportDesigner::writeSimpleTemplate()
{
    ReportTemplate t;
    t.name = QStringLiteral("Deneme");
    ReportBand data;
    data.name = QStringLiteral("Detay");
    data.dataset = QStringLiteral("frxPuantajDB");
    // 6 high, so a 5-high object moved down by 0.5 still ends inside the band (0.5 + 5 = 5.5).
    data.height = 6;
    t.bands << data;
    const QString path = m_dir.filePath(QStringLiteral("Deneme.xml"));
    TemplateXml::writeFile(t, path);
    return path;
}

void TestReportDesigner::setContent(ReportDesigner &designer, const QString &text)
{
    designer.findChild<QPlainTextEdit *>(QStringLiteral("edtIcerik"))->setPlainText(text);
}

void TestReportDesigner::answerFileDialog(const QString &path)
{
    // Any dialog that is not a file dialog is rejected, so a stray question shows up as a refused
    // save rather than as a hang.
    m_dialogs->onExec([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
}

void TestReportDesigner::boundFieldMovedResizedFormattedUndoneSavedAndPrinted()
{
    Report &report = frxRAPOR();
    const QString path = writeSimpleTemplate();
    report.loadFromFile(path);
    bindEveryReportDataset(report);
    ReportDesigner designer(report);
    DesignerDocument &document = *designer.document();
    QCOMPARE(designer.filePath(), path);
    QVERIFY(!designer.isWindowModified());

    // Dropped at (10.4, 0.2) and snapped to (10, 0), at a default size of 30 × 5. The new object
    // becomes the only selection, which the move and resize below act on.
    const ObjectRef tutar = document.addField(0, QStringLiteral("[frxPuantajDB.\"FIRMA_TUTAR\"]"), QPointF(10.4, 0.2));
    QCOMPARE(document.selection(), QVector<ObjectRef>{tutar});
    QCOMPARE(document.object(tutar)->geometry, QRectF(10, 0, 30, 5)); // snapped to the 1 mm grid
    // The move itself is not snapped: (10, 0) + (5, 0.5) gives (15, 0.5). The resize then widens
    // 30 to 40.
    document.moveSelection(5, 0.5);
    document.resizeSelection(10, 0);
    auto *format = designer.findChild<QComboBox *>(QStringLiteral("ComBicim"));
    format->setCurrentIndex(format->findData(QStringLiteral("money")));
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so it is
    // emitted by hand for the designer to apply the format.
    emit format->activated(format->currentIndex());
    QCOMPARE(document.object(tutar)->displayFormat, QStringLiteral("money"));
    // Four undo steps: add, move, resize and format.
    QCOMPARE(document.undoStack()->count(), 4);
    QVERIFY(designer.isWindowModified());
    QVERIFY(designer.windowTitle().contains(QStringLiteral("Deneme.xml")));

    // Undo to the moved object, redo everything.
    document.undoStack()->undo();
    document.undoStack()->undo();
    QCOMPARE(document.object(tutar)->geometry, QRectF(15, 0.5, 30, 5));
    QCOMPARE(document.object(tutar)->displayFormat, QString());
    QCOMPARE(format->currentData().toString(), QString()); // the panel follows
    document.undoStack()->redo();
    document.undoStack()->redo();
    QCOMPARE(document.object(tutar)->geometry, QRectF(15, 0.5, 40, 5));

    // Saving to the file the template came from returns true and clears the modified mark.
    QVERIFY(designer.SpeedKaydetClick());
    QVERIFY(!designer.isWindowModified());

    // The saved file, read by another report object, prints the amounts where they were put.
    Report printed;
    printed.loadFromFile(path);
    // The name was generated by the designer; the reread report must find the object under that
    // same name.
    const ReportObject *saved = printed.findObject(document.object(tutar)->name);
    QVERIFY(saved);
    QCOMPARE(saved->geometry, QRectF(15, 0.5, 40, 5));
    QCOMPARE(saved->displayFormat, QStringLiteral("money"));
    printed.setDataset(QStringLiteral("frxPuantajDB"), DM->PuantajDB);
    const PreparedPage &page = printed.prepare().pages.first();
    // One text for each of the two tPuantaj rows, in row order, with Turkish digit grouping and
    // the TL suffix of the money format.
    QCOMPARE(page.texts(), (QStringList{QStringLiteral("1.234,50 TL"), QStringLiteral("10,00 TL")}));
    // Printed positions are band positions shifted by the page's left margin, so the x of 15 lands
    // at leftMargin + 15.
    const double left = printed.reportTemplate().page.leftMargin + 15;
    QCOMPARE(page.findText(QStringLiteral("10,00 TL"))->object.geometry.left(), left);
    // The report object of the program holds the saved template too.
    QCOMPARE(report.reportTemplate(), printed.reportTemplate());
}

void TestReportDesigner::fieldDroppedOnABandBecomesABoundText()
{
    Report &report = frxRAPOR();
    report.loadFromFile(writeSimpleTemplate());
    bindEveryReportDataset(report);
    ReportDesigner designer(report);
    // Shown and exposed so the scene-to-viewport mapping used for the drop point is real.
    designer.resize(1200, 800);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));

    // The data tree offers the bound datasets' fields with their expressions.
    auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("AgacVeri"));
    const auto found = tree->findItems(QStringLiteral("GUZERGAH"), Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    // The tree's own mimeData gives the field's bound expression under the canvas's field MIME
    // type, exactly as a real drag would carry it.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(found.first())}));
    QVERIFY(mime);
    QCOMPARE(QString::fromUtf8(mime->data(DesignerCanvas::FieldMimeType)), QStringLiteral("[frxPuantajDB.\"GUZERGAH\"]"));

    DesignerCanvas *canvas = designer.canvas();
    // Whole numbers, so grid snapping leaves the drop point at (20, 1) for the check below.
    const QPointF target = canvas->bandOrigin(0) + QPointF(20, 1);
    const QPoint at = canvas->mapFromScene(target);
    // Enter is sent before drop, in the same order as a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &drop);

    const ReportTemplate &t = designer.document()->reportTemplate();
    QCOMPARE(t.bands[0].objects.size(), 1);
    QCOMPARE(t.bands[0].objects[0].text, QStringLiteral("[frxPuantajDB.\"GUZERGAH\"]"));
    QCOMPARE(t.bands[0].objects[0].geometry.topLeft(), QPointF(20, 1));
    // Prepared from the designer's unsaved template, it prints the route of both rows.
    const PreparedReport pages = report.prepareTemplate(t);
    QCOMPARE(pages.pages.first().texts(), (QStringList{QStringLiteral("Merkez - Fabrika"), QStringLiteral("Gebze")}));
}

void TestReportDesigner::arrowKeysMoveAndResizeInOneUndoStep()
{
    Report &report = frxRAPOR();
    report.loadFromFile(writeSimpleTemplate());
    ReportDesigner designer(report);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    DesignerDocument &document = *designer.document();
    const ObjectRef text = document.addObject(0, ObjectKind::Text, QPointF(10, 0));
    // Baseline after the add, so the checks below count only the keyboard steps.
    const int steps = document.undoStack()->count();
    DesignerCanvas *canvas = designer.canvas();
    canvas->setFocus();

    // A plain arrow moves by 0.1 and Shift with an arrow by 1: two rights and a Shift+Down take
    // (10, 0) to (10.2, 1). All three presses are one undo step.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(document.object(text)->geometry.topLeft(), QPointF(10.2, 1));
    QCOMPARE(document.undoStack()->count(), steps + 1);
    // Ctrl+Shift+Right widens by 1 (30 to 31) and Ctrl+Up shrinks the height by 0.1 (5 to 4.9);
    // resizing opens a second step.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(document.object(text)->geometry.size(), QSizeF(31, 4.9));
    QCOMPARE(document.undoStack()->count(), steps + 2);
    // Moving again after a resize opens a third step, 10.2 to 10.1; three undos restore the
    // original rectangle.
    QTest::keyClick(canvas, Qt::Key_Left);
    QCOMPARE(document.object(text)->geometry.left(), 10.1);
    document.undoStack()->undo();
    document.undoStack()->undo();
    document.undoStack()->undo();
    QCOMPARE(document.object(text)->geometry, QRectF(10, 0, 30, 5));

    // A mouse drag snaps the distance moved to the grid.
    document.select({text});
    // The drag covers (5.3, 0.2), which snaps to (5, 0) and moves (10, 0) to (15, 0).
    const QPoint from = canvas->mapFromScene(canvas->bandOrigin(0) + QPointF(12, 2));
    const QPoint to = canvas->mapFromScene(canvas->bandOrigin(0) + QPointF(17.3, 2.2));
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so the move carries the held left button in its buttons.
    QMouseEvent move(QEvent::MouseMove, to, canvas->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &move);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(document.object(text)->geometry.topLeft(), QPointF(15, 0));
}

void TestReportDesigner::arrangeCopyPasteAndDelete()
{
    Report &report = frxRAPOR();
    report.loadFromFile(writeSimpleTemplate());
    ReportDesigner designer(report);
    DesignerDocument &document = *designer.document();
    const ObjectRef first = document.addObject(0, ObjectKind::Text, QPointF(10, 0));
    const ObjectRef second = document.addObject(0, ObjectKind::Rectangle, QPointF(50, 1));
    // Names are numbered per kind, which is why the pasted text below becomes Metin2.
    QCOMPARE(document.object(second)->name, QStringLiteral("Kutu1"));
    document.select({first, second});

    // Aligning left moves the rectangle to the text's 10; same height gives it the text's 5.
    designer.findChild<QAction *>(QStringLiteral("actSolaHizala"))->trigger();
    QCOMPARE(document.object(second)->geometry.left(), 10.0);
    designer.findChild<QAction *>(QStringLiteral("actAyniYukseklik"))->trigger();
    QCOMPARE(document.object(second)->geometry.height(), 5.0);

    designer.findChild<QAction *>(QStringLiteral("actKopyala"))->trigger();
    // The pasted pair becomes objects 2 and 3 and replaces the selection, so Delete removes only
    // the copies and one undo brings both back.
    designer.findChild<QAction *>(QStringLiteral("actYapistir"))->trigger();
    const ReportTemplate &t = document.reportTemplate();
    QCOMPARE(t.bands[0].objects.size(), 4);
    QCOMPARE(t.bands[0].objects[2].geometry.top(), 5.0);
    QCOMPARE(t.bands[0].objects[2].name, QStringLiteral("Metin2")); // names stay unique
    QCOMPARE(document.selection(), (QVector<ObjectRef>{{0, 2}, {0, 3}}));
    designer.findChild<QAction *>(QStringLiteral("actSil"))->trigger();
    QCOMPARE(document.reportTemplate().bands[0].objects.size(), 2);
    document.undoStack()->undo();
    QCOMPARE(document.reportTemplate().bands[0].objects.size(), 4);
}

void TestReportDesigner::invalidExpressionIsMarkedAndRefusedAtSave()
{
    Report &report = frxRAPOR();
    const QString path = writeSimpleTemplate();
    report.loadFromFile(path);
    // The bytes before any edit, to prove the refused save leaves the file untouched.
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ReportDesigner designer(report);
    designer.document()->addObject(0, ObjectKind::Text, QPointF(0, 0));
    auto *fault = designer.findChild<QLabel *>(QStringLiteral("LabelIfadeHatasi"));

    // Names the designer cannot see bound are no fault; what does not parse is.
    setContent(designer, QStringLiteral("Toplam: [BILINMEYEN_ALAN * 2]"));
    QVERIFY(fault->text().isEmpty());
    setContent(designer, QStringLiteral("Toplam: [G1 * ]"));
    QVERIFY2(fault->text().contains(QStringLiteral("[G1 * ]")), qPrintable(fault->text()));
    // Emptied so the check after the refused save shows that saving selected the faulty object
    // itself.
    designer.document()->select({});
    // Refused with one message and no question.
    QVERIFY(!designer.SpeedKaydetClick());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY(m_dialogs->messages().first().contains(QStringLiteral("hatalı bir ifade")));
    QCOMPARE(designer.document()->selection(), (QVector<ObjectRef>{{0, 0}})); // the faulty object is shown
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    setContent(designer, QStringLiteral("Toplam: [G1 * 2]"));
    QVERIFY(fault->text().isEmpty());
    QVERIFY(designer.SpeedKaydetClick());
}

void TestReportDesigner::narrowMoneyBoxIsMarkedAndSavedOnlyWhenConfirmed()
{
    Report &report = frxRAPOR();
    const QString path = writeSimpleTemplate();
    report.loadFromFile(path);
    ReportDesigner designer(report);
    DesignerDocument &document = *designer.document();
    // A bare field name with no dataset raises no fault at the default width.
    const ObjectRef tutar = document.addField(0, QStringLiteral("[FIRMA_TUTAR]"), QPointF(0, 0));
    auto *format = designer.findChild<QComboBox *>(QStringLiteral("ComBicim"));
    format->setCurrentIndex(format->findData(QStringLiteral("money")));
    emit format->activated(format->currentIndex());
    auto *fault = designer.findChild<QLabel *>(QStringLiteral("LabelIfadeHatasi"));
    QVERIFY2(fault->text().isEmpty(), qPrintable(fault->text()));

    // At 15 wide the money box is marked too narrow, and the warning quotes the widest money text.
    designer.findChild<QDoubleSpinBox *>(QStringLiteral("spnGenislik"))->setValue(15);
    QCOMPARE(document.object(tutar)->geometry.width(), 15.0);
    QVERIFY2(fault->text().contains(QStringLiteral("Kutu dar")), qPrintable(fault->text()));
    QVERIFY(fault->text().contains(QStringLiteral("-999.999.999.999,99 TL")));

    // Asked, not refused: "Hayır" keeps the file, "Evet" saves.
    m_dialogs->answer(false);
    QVERIFY(!designer.SpeedKaydetClick());
    QVERIFY(TemplateXml::readFile(path).bands[0].objects.isEmpty());
    m_dialogs->answer(true);
    QVERIFY(designer.SpeedKaydetClick());
    QCOMPARE(TemplateXml::readFile(path).bands[0].objects.size(), 1);
    // Both save attempts asked the same question: once answered No, once Yes.
    QCOMPARE(m_dialogs->questions().size(), 2);
    QVERIFY(m_dialogs->questions().first().contains(QStringLiteral("Yine de kaydedilsin mi?")));
}

// At the size it opens with, no command of the designer hides behind a toolbar's
// overflow button and every one lies inside the window.
void TestReportDesigner::toolBarsShowEveryCommandAtTheDefaultSize()
{
    Report &report = frxRAPOR();
    report.loadFirmLayout();
    ReportDesigner designer(report);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    const QList<QToolBar *> bars = designer.findChildren<QToolBar *>();
    // Exactly two toolbars; all 23 visible commands must be counted across them.
    QCOMPARE(bars.size(), 2);
    int commands = 0;
    for (QToolBar *bar : bars) {
        // Qt's own overflow button is found by this object name; it may be missing or hidden, but
        // never shown.
        auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(!overflow || !overflow->isVisible());
        for (QAction *action : bar->actions()) {
            // Separators and hidden actions have no button to check.
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *button = bar->widgetForAction(action);
            QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
            // The button's rectangle in window coordinates must lie wholly inside the designer.
            const QRect inWindow(button->mapTo(&designer, QPoint(0, 0)), button->size());
            QVERIFY2(designer.rect().contains(inWindow), qPrintable(action->text()));
            ++commands;
        }
    }
    QCOMPARE(commands, 23); // 4 file (the firm layout's default among them), 2 undo, 4 add, 3 edit, 8 arrange, grid, zoom
}

void TestReportDesigner::closingWithChangesAsks()
{
    Report &report = frxRAPOR();
    const QString path = writeSimpleTemplate();
    report.loadFromFile(path);
    {
        // Each block builds a new designer and destroys it at the closing brace, so the three
        // cases don't share undo state.
        ReportDesigner designer(report);
        designer.reject(); // nothing changed: no question
        QCOMPARE(m_dialogs->questions().size(), 0);
    }
    {
        ReportDesigner designer(report);
        designer.document()->addObject(0, ObjectKind::Line, QPointF(0, 0));
        // No to the save question closes without writing, so the file still has no objects.
        m_dialogs->answer(false);
        designer.reject();
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("Değişiklikler kaydedilsin mi?")});
        QCOMPARE(TemplateXml::readFile(path).bands[0].objects.size(), 0);
    }
    {
        ReportDesigner designer(report);
        designer.document()->addObject(0, ObjectKind::Line, QPointF(0, 0));
        m_dialogs->answer(true);
        designer.reject();
        QCOMPARE(TemplateXml::readFile(path).bands[0].objects.size(), 1);
    }
}

void TestReportDesigner::shippedTemplatesSavedUnchangedLayOutTheSamePages_data()
{
    QTest::addColumn<QString>("file");
    // An empty name stands for the firm layout, loaded by loadFirmLayout instead of from a file.
    QTest::newRow("firm layout") << QString();
    for (const char *name : {"PuantajRaporArabaci.xml", "NakitGirisCikis.xml", "NakitGirisCikisRapor.xml"})
        QTest::newRow(name) << findTemplate(QString::fromLatin1(name));
}

void TestReportDesigner::shippedTemplatesSavedUnchangedLayOutTheSamePages()
{
    QFETCH(QString, file);
    // A shipped template must be found on disk; an empty name skips the check.
    QVERIFY2(file.isEmpty() || QFileInfo::exists(file), qPrintable(file));
    Report &report = frxRAPOR();
    if (file.isEmpty())
        report.loadFirmLayout();
    else
        report.loadFromFile(file);
    bindEveryReportDataset(report);
    setStatementVariables(report);
    // Pages from the template as loaded, before the designer has touched it.
    const PreparedReport before = report.prepareTemplate(report.reportTemplate());

    ReportDesigner designer(report);
    const QString copy = m_dir.filePath(QStringLiteral("kopya.xml"));
    answerFileDialog(copy);
    // Save As writes kopya.xml through the scripted file dialog without changing anything.
    QVERIFY(designer.SpeedFarkliKaydetClick());

    Report reread;
    reread.loadFromFile(copy);
    // The reread report gets the same opened datasets and variables, so only the saved template
    // differs.
    for (const QString &name : report.datasetNames())
        reread.setDataset(name, report.dataset(name));
    setStatementVariables(reread);
    const PreparedReport after = reread.prepare();
    QCOMPARE(after.pageCount(), before.pageCount());
    // Page by page the size, the item count and each item's object must match in order; the
    // failure message names the object's text.
    for (int p = 0; p < before.pageCount(); ++p) {
        QCOMPARE(after.pages[p].size, before.pages[p].size);
        QCOMPARE(after.pages[p].items.size(), before.pages[p].items.size());
        for (int i = 0; i < before.pages[p].items.size(); ++i)
            QVERIFY2(after.pages[p].items[i].object == before.pages[p].items[i].object,
                     qPrintable(before.pages[p].items[i].object.text));
    }
}

void TestReportDesigner::savedFirmLayoutIsUsedUntilTheDefaultComesBack()
{
    Report &report = frxRAPOR();
    report.loadFirmLayout();
    ReportDesigner designer(report);
    // The default-layout command is visible only because the firm layout is being edited.
    QVERIFY(designer.findChild<QAction *>(QStringLiteral("actVarsayilan"))->isVisible());
    QCOMPARE(designer.filePath(), Report::firmLayoutFile());
    const ObjectRef added = designer.document()->addObject(0, ObjectKind::Text, QPointF(0, 0));
    const QString name = designer.document()->object(added)->name;
    // Saving a firm layout writes firmLayoutFile, which a later loadFirmLayout reads.
    QVERIFY(designer.SpeedKaydetClick());
    QVERIFY(QFileInfo::exists(Report::firmLayoutFile()));

    // Every later firm printout uses the saved layout.
    Report later;
    later.loadFirmLayout();
    QVERIFY(later.isFirmLayout());
    QVERIFY(later.findObject(name));
    // The built-in objects are still present next to the added one.
    QVERIFY(later.findObject(QStringLiteral("Memo_FirmaUnvani")));

    // Back to the built-in layout: asked first, and No keeps the saved one.
    m_dialogs->answer(false);
    designer.SpeedVarsayilanClick();
    QVERIFY(QFileInfo::exists(Report::firmLayoutFile()));
    m_dialogs->answer(true);
    designer.SpeedVarsayilanClick();
    QVERIFY(!QFileInfo::exists(Report::firmLayoutFile()));
    // Going back to the default resets both the designer's document and the program's report to
    // the built-in layout.
    QCOMPARE(designer.document()->reportTemplate(), Report::builtInFirmLayout());
    QCOMPARE(report.reportTemplate(), Report::builtInFirmLayout());
    later.loadFirmLayout();
    QVERIFY(!later.findObject(name));
}

void TestReportDesigner::programTemplatesAreSavedToTheUsersFolderAndFoundFirst()
{
    const QString shipped = findTemplate(QStringLiteral("NakitGirisCikis.xml"));
    QVERIFY(QFileInfo::exists(shipped));
    // The shipped copy lies outside the user's template folder.
    QVERIFY(!shipped.startsWith(userTemplateFolder()));
    const QByteArray shippedText = [&] {
        QFile file(shipped);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Report &report = frxRAPOR();
    report.loadFromFile(shipped);
    bindEveryReportDataset(report);
    setStatementVariables(report);
    {
        ReportDesigner designer(report);
        const QString saved = QDir(userTemplateFolder()).filePath(QStringLiteral("NakitGirisCikis.xml"));
        // The designer aims a save at the user's folder under the same file name, not at the
        // shipped file.
        QCOMPARE(designer.filePath(), saved);
        QVERIFY(designer.SpeedKaydetClick());
        QVERIFY(QFileInfo::exists(saved));
        // Once the user's copy exists, findTemplate returns it instead of the shipped one.
        QCOMPARE(findTemplate(QStringLiteral("NakitGirisCikis.xml")), saved);
    }
    // The program's own copy stays as shipped; without the user's copy it is found again.
    QFile file(shipped);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), shippedText);
    QVERIFY(QFile::remove(QDir(userTemplateFolder()).filePath(QStringLiteral("NakitGirisCikis.xml"))));
    QCOMPARE(findTemplate(QStringLiteral("NakitGirisCikis.xml")), shipped);
}

void TestReportDesigner::imageFilesGoAlongWithACopySavedElsewhere()
{
    // A template in its own folder with a picture beside it and one that points out of it.
    QDir(m_dir.path()).mkpath(QStringLiteral("kaynak/resim"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("kaynak/resim/logo.png"))));
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("disari.png"))));
    ReportTemplate t;
    t.name = QStringLiteral("Resimli");
    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.height = 20;
    // One image path stays inside the template's folder and one climbs out of it with "..".
    for (const char *file : {"resim/logo.png", "../disari.png"}) {
        ReportObject image;
        image.kind = ObjectKind::Image;
        image.geometry = QRectF(0, 0, 10, 10);
        image.imageFile = QString::fromLatin1(file);
        title.objects << image;
    }
    t.bands << title;
    const QString source = m_dir.filePath(QStringLiteral("kaynak/Resimli.xml"));
    TemplateXml::writeFile(t, source);

    Report &report = frxRAPOR();
    report.loadFromFile(source);
    ReportDesigner designer(report);
    const QString copy = m_dir.filePath(QStringLiteral("hedef/Resimli.xml"));
    // The target folder is made before the save; the designer's Save As then writes into it.
    QDir(m_dir.path()).mkpath(QStringLiteral("hedef"));
    answerFileDialog(copy);
    QVERIFY(designer.SpeedFarkliKaydetClick());
    QVERIFY(QFileInfo::exists(copy));
    // The image under the template's folder is copied with its relative subfolder kept.
    QVERIFY(!QImage(m_dir.filePath(QStringLiteral("hedef/resim/logo.png"))).isNull());
    // The path leading out of the template's folder is not followed: nothing else was copied.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("hedef"))).entryList(QDir::Files), QStringList{QStringLiteral("Resimli.xml")});
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("hedef/resim"))).entryList(QDir::Files), QStringList{QStringLiteral("logo.png")});
}

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
