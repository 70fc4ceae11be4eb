/*
 * Qt Test suite that fills a fresh test database, prepares reports through the Report engine, and
 * checks the laid-out pages: which text lands where, on which page, with which formatted value,
 * and how the preview widget pages and zooms. init builds a new TestDatabase for every test and
 * points the global DM at its data module; cleanup destroys it, and the shared report parented to
 * that module goes with it. Most tests follow the same order: insert rows, reopen the timesheet
 * dataset so it sees them, then bind it to a report and prepare. The number-fit tests measure
 * printed text at 600 dpi against each box, less TextFit's padding on both sides.
 */
#include "Dataset.h"
#include "Report.h"
#include "ReportPreview.h"
#include "ScriptedDialogs.h"
#include "TDM.h"
#include "TextFit.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

// The engine on laid-out pages: which text stands where, on which page.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test its own database, so rows inserted by one test never reach another.
    void init();
    void cleanup();

    void firmLayoutBreaksPagesRepeatsHeadingsAndRunsSums();
    void textsEvaluateTheirExpressions_data();
    void textsEvaluateTheirExpressions();
    void faultyExpressionsNameTheObject_data();
    void faultyExpressionsNameTheObject();
    void objectsStandWhereTheTemplatePutsThem();
    void missingTemplatePreviewsOnePageNamingTheFile();
    void reportObjectLivesWithTheDataModule();
    void previewNavigatesAndZooms();
    void everyNumberTextFitsItsBoxWithTwelveDigitAmounts_data();
    void everyNumberTextFitsItsBoxWithTwelveDigitAmounts();
    void numberTextsShrinkToFitAndNarrowBoxesAreReported();

private:
    // Inserts timesheet rows: route "R<n>" with G1 = n, G2 = 0,5 and the firm price.
    void insertRows(int count, double firmPrice);
    Dataset &openTimesheet();
    ReportTemplate oneBandTemplate(const QString &text, const QString &format = QString());

    // Owned per test: created in init, destroyed in cleanup or earlier by a test that resets it.
    std::unique_ptr<TestDatabase> m_db;
};

void TestReportEngine::init()
{
    m_db = std::make_unique<TestDatabase>();
    // DM must be set before anything calls frxRAPOR() or reads DM->PuantajDB, since both go
    // through the global.
    DM = &m_db->dm();
}

void TestReportEngine::cleanup()
{
    // Destroys the database and everything parented to its data module; DM is only reassigned by
    // the next init.
    m_db.reset();
}

// Builds one multi-row INSERT; count must be at least 1, otherwise the VALUES list is empty.
void TestReportEngine::insertRows(int count, double firmPrice)
{
    QStringList values;
    for (int n = 1; n <= count; ++n)
        values << QStringLiteral("('Anka Tekstil', 'R%1', 'Mart', '2026', %1, 0.5, %2, 100)")
                      .arg(n)
                      .arg(firmPrice);
    m_db->exec(QStringLiteral("INSERT INTO tPuantaj (FIRMA_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1, G2, FIRMA_TUTAR,"
                              " ARABACI_TUTAR) VALUES ")
               + values.join(QLatin1Char(',')));
}

// Closes and reopens the shared timesheet dataset ordered by PUANTAJ_KIMLIK, so rows inserted just
// before are visible; the tests read that order as R1, R2, R3 and so on.
Dataset &TestReportEngine::openTimesheet()
{
    Dataset &puantaj = *DM->PuantajDB;
    puantaj.close();
    puantaj.setSql({QStringLiteral("select * from tPuantaj order by PUANTAJ_KIMLIK")});
    puantaj.open();
    return puantaj;
}

// Builds a template with one data band "Detay" over "frxPuantajDB" holding one object "Memo1" at
// (0, 0, 100 x 5); error messages name that object.
ReportTemplate TestReportEngine::oneBandTemplate(const QString &text, const QString &format)
{
    ReportTemplate t;
    t.name = QStringLiteral("Deneme");
    ReportBand data;
    data.name = QStringLiteral("Detay");
    data.dataset = QStringLiteral("frxPuantajDB");
    ReportObject object;
    object.name = QStringLiteral("Memo1");
    object.geometry = QRectF(0, 0, 100, 5);
    object.text = text;
    object.displayFormat = format;
    data.objects << object;
    t.bands << data;
    return t;
}

// 75 rows on the built-in layout: 32 rows fit the first page (under the title),
// 36 each later one, so 3 pages; every page repeats the headings, and its footer
// sums every row printed so far.
void TestReportEngine::firmLayoutBreaksPagesRepeatsHeadingsAndRunsSums()
{
    insertRows(75, 12.25);
    Report &report = frxRAPOR();
    report.loadFirmLayout();
    // Drops datasets bound earlier to the shared report, so only the freshly opened timesheet
    // feeds it.
    report.clearDatasets();
    report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
    // The text is set literally, so its brackets are not read as an expression; QVERIFY also
    // checks that the object exists.
    QVERIFY(report.setLiteralText(QStringLiteral("Memo_FirmaUnvani"), QStringLiteral("Anka [Tekstil] / Tüm Projeler")));
    const PreparedReport &pages = report.prepare();

    // 32 rows on page one plus 36 on page two leave 7 of the 75 for page three.
    QCOMPARE(pages.pageCount(), 3);
    QCOMPARE(pages.pagesWith(QStringLiteral("...:: PUANTAJ RAPORU ::...")), QVector<int>{0});
    QCOMPARE(pages.pagesWith(QStringLiteral("Mart / 2026")), QVector<int>{0});
    QCOMPARE(pages.pagesWith(QStringLiteral("Anka [Tekstil] / Tüm Projeler")), QVector<int>{0});
    QCOMPARE(pages.pagesWith(QStringLiteral("Güzergah / Açıklama")), (QVector<int>{0, 1, 2}));
    QCOMPARE(pages.pagesWith(QStringLiteral("Tolam Tutar")), (QVector<int>{0, 1, 2}));
    QCOMPARE(pages.pagesWith(QStringLiteral("Sayfa 2 / 3")), QVector<int>{1});
    // The title stands above the first page's headings; later pages start with them.
    QCOMPARE(pages.pages[0].findText(QStringLiteral("Memo_FirmaUnvani")), nullptr);
    QVERIFY(pages.pages[0].findText(QStringLiteral("Anka [Tekstil] / Tüm Projeler"))->object.geometry.bottom()
            <= pages.pages[0].findText(QStringLiteral("Güzergah / Açıklama"))->object.geometry.top());
    // On later pages the headings are the first band printed, with their top at 5 mm.
    QCOMPARE(pages.pages[1].findText(QStringLiteral("Güzergah / Açıklama"))->object.geometry.top(), 5.0);

    // Rows: each once, in order, page by page; trips n + 0,5 at 12,25 TL.
    QVector<int> rowsPerPage;
    for (const PreparedPage &page : pages.pages)
        rowsPerPage << int(page.itemsOfBand(QStringLiteral("Detay")).size() / 35);
    QCOMPARE(rowsPerPage, (QVector<int>{32, 36, 7}));
    const PreparedPage &first = pages.pages[0];
    // Items 70 to 104 are the third row's 35 items.
    const auto row3 = first.itemsOfBand(QStringLiteral("Detay")).mid(2 * 35, 35);
    // Index 0 is the route, 1 and 2 are G1 and G2, 3 an empty day column, 32 the trips, 33 the
    // price and 34 the amount.
    QCOMPARE(row3[0]->object.text, QStringLiteral(" R3"));
    QCOMPARE(row3[1]->object.text, QStringLiteral("3"));
    QCOMPARE(row3[2]->object.text, QStringLiteral("0,5"));
    QCOMPARE(row3[3]->object.text, QString());
    QCOMPARE(row3[32]->object.text, QStringLiteral("3,5"));
    QCOMPARE(row3[33]->object.text, QStringLiteral("12,25 TL"));
    // Trips are 3 + 0,5 = 3,5, and 3,5 x 12,25 = 42,875.
    QCOMPARE(row3[34]->object.text, QStringLiteral("42,88 TL")); // 42,875 rounds half up

    // Footers: running sums, not reset per page. Rows 1..k: G1 = k(k+1)/2, G2 = k/2,
    // trips = k(k+1)/2 + k/2, amount = trips x 12,25.
    auto footer = [&](int page) {
        const auto items = pages.pages[page].itemsOfBand(QStringLiteral("SutunToplami"));
        return QStringList{items[1]->object.text, items[2]->object.text, items[32]->object.text, items[34]->object.text};
    };
    // With k = 32: G1 = 528, G2 = 16, trips 544, amount 544 x 12,25 = 6.664.
    QCOMPARE(footer(0), (QStringList{"528", "16", "544", "6.664,00 TL"}));
    // With k = 68: G1 = 2346, G2 = 34, trips 2380, amount 29.155.
    QCOMPARE(footer(1), (QStringList{"2346", "34", "2380", "29.155,00 TL"}));
    // With k = 75: 2850 + 37,5 = 2887,5 trips, and 2887,5 x 12,25 = 35.371,875, rounded up to
    // 35.371,88.
    QCOMPARE(footer(2), (QStringList{"2850", "37,5", "2887,5", "35.371,88 TL"}));
    // The footer stands right under the page's last row.
    const PreparedItem *lastRow = pages.pages[2].itemsOfBand(QStringLiteral("Detay")).last();
    const PreparedItem *sum = pages.pages[2].itemsOfBand(QStringLiteral("SutunToplami")).last();
    // No gap is left between the last row and the footer.
    QCOMPARE(sum->object.geometry.top(), lastRow->object.geometry.bottom());
}

void TestReportEngine::textsEvaluateTheirExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected"); // rows 1 and 2
    // Texts are read as UTF-8 for the Turkish letters; format names are plain ASCII.
    auto row = [](const char *name, const char *text, const char *format, QStringList expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(format) << expected;
    };
    row("literal and field", "Güzergah: [GUZERGAH]!", "", {"Güzergah: R1!", "Güzergah: R2!"});
    // Field names resolve with or without the dataset prefix, quoted or not, in any letter case.
    row("qualified field", "[frxPuantajDB.\"G1\"] / [frxpuantajdb.g2]", "", {"1 / 0,5", "2 / 0,5"});
    // TOPLAM_TUR is expected as G1 + G2: 1 + 0,5 and 2 + 0,5.
    row("calculated field", "[TOPLAM_TUR]", "", {"1,5", "2,5"});
    // 1 x 2 + 0,5 = 2,5 and 2 x 2 + 0,5 = 4,5.
    row("arithmetic", "[G1 * 2 + G2]", "", {"2,5", "4,5"});
    // 0,25 x 18 / 100 = 0,045, which the money format rounds half up to 0,05.
    row("snapped to currency", "[0.25 * KDVOrani / 100]", "money", {"0,05 TL", "0,05 TL"});
    // Brut is defined below as G1 * ARABACI_TUTAR: 1 x 100 and 2 x 100.
    row("variable of the template", "[Brut]", "number:2", {"100,00", "200,00"});
    // The sum runs over the band so far, 1 and then 1 + 2, while the count is 1 and then 2.
    row("running sum and count", "[SUM(G1, Detay)] of [COUNT(Detay)]", "", {"1 of 1", "3 of 2"});
    // 0,125 rounds half up to 0,13 and is then shown with three decimals.
    row("round half up", "[ROUND(G1 * 0.125, 2)]", "number:3", {"0,130", "0,250"});
    row("money", "[G1 * 1234.5]", "money", {"1.234,50 TL", "2.469,00 TL"});
    row("grouped number", "[G1 * 1000000]", "number:0", {"1.000.000", "2.000.000"});
    // Only R1 gets a date below; R2's null date prints as an empty text.
    row("date", "[ONAY_TARIHI]", "date", {"31.03.2026", ""});
    // "[[" prints one "[", and the text after it stays literal up to the next "[".
    row("escaped bracket", "[[G1] = [G1]", "", {"[G1] = 1", "[G1] = 2"});
    // G3 is null in every row and counts as zero here.
    row("null in arithmetic", "[G3 + 1]", "", {"1", "1"});
    // G1 = 1 fails the test and gives 20; G1 = 2 gives 10.
    row("comparison", "[G1 > 1 ? 10 : 20]", "", {"20", "10"});
}

void TestReportEngine::textsEvaluateTheirExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QStringList, expected);
    insertRows(2, 10);
    // Gives only R1 an approval date, so the date case covers both a set and a null value.
    m_db->exec(QStringLiteral("UPDATE tPuantaj SET ONAY_TARIHI = '2026-03-31 00:00:00' WHERE GUZERGAH = 'R1'"));
    Report report;
    ReportTemplate t = oneBandTemplate(text, format);
    t.variables << ReportVariable{QStringLiteral("Brut"), QStringLiteral("G1 * ARABACI_TUTAR")};
    report.setTemplate(t);
    // The variable is passed as text and used as a number in expressions.
    report.setVariable(QStringLiteral("KDVOrani"), QStringLiteral("18"));
    report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
    const PreparedPage &page = report.prepare().pages.first();
    // One object per row, so the page holds exactly two texts, one per row.
    QCOMPARE(page.texts(), expected);
}

void TestReportEngine::faultyExpressionsNameTheObject_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown name") << "[YOK_BOYLE]" << "\"YOK_BOYLE\" bilinmeyen bir ad";
    QTest::newRow("unknown field") << "[frxPuantajDB.\"YOK\"]" << "\"frxPuantajDB\" veri kümesinde \"YOK\" alanı yok";
    QTest::newRow("unknown dataset") << "[frxBaska.\"G1\"]" << "\"frxBaska\" adında rapor veri kümesi yok";
    // A syntax error message quotes the whole faulty expression.
    QTest::newRow("syntax") << "[G1 * ]" << "[G1 * ]";
    QTest::newRow("unclosed") << "[G1" << "kapanmayan köşeli parantez";
    QTest::newRow("sum over no band") << "[SUM(G1, Baska)]" << "\"Baska\" adında veri bandı yok";
    // The message shows the field's value, R1, not its name.
    QTest::newRow("text in arithmetic") << "[GUZERGAH * 2]" << "\"R1\" bir sayı değil";
    // G3 is null, and null counts as zero, so the division fails.
    QTest::newRow("division by zero") << "[G1 / G3]" << "sıfıra bölme";
}

void TestReportEngine::faultyExpressionsNameTheObject()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    insertRows(1, 10);
    Report report;
    report.setTemplate(oneBandTemplate(text));
    report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
    try {
        report.prepare();
        // Reaching this line means prepare accepted the faulty text.
        QFAIL("no error");
    } catch (const ReportError &error) {
        // Every message must name the object, in parentheses, that holds the faulty text.
        QVERIFY2(error.message().contains(QStringLiteral("(Memo1)")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestReportEngine::objectsStandWhereTheTemplatePutsThem()
{
    insertRows(2, 10);
    ReportTemplate t = oneBandTemplate(QStringLiteral("[GUZERGAH]"));
    // Margins move everything: the title's (30, 2) becomes (45, 22).
    t.page.leftMargin = 15;
    t.page.topMargin = 20;
    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.name = QStringLiteral("Baslik");
    title.height = 12;
    ReportObject heading;
    heading.geometry = QRectF(30, 2, 50, 6);
    heading.text = QStringLiteral("Başlık");
    title.objects << heading;
    // Prepending makes the title band 0, so the data band becomes band 1.
    t.bands.prepend(title);
    t.bands[1].objects[0].geometry = QRectF(4, 1, 40, 5);
    t.bands[1].height = 7;

    Report report;
    report.setTemplate(t);
    report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
    const PreparedPage &page = report.prepare().pages.first();
    QCOMPARE(page.size, QSizeF(210, 297));
    QCOMPARE(page.findText(QStringLiteral("Başlık"))->object.geometry, QRectF(45, 22, 50, 6));
    // x = 15 + 4; y = 20 top margin + 12 title height + 1.
    QCOMPARE(page.findText(QStringLiteral("R1"))->object.geometry, QRectF(19, 33, 40, 5));
    // The second row lies one band height of 7 below the first: 33 + 7 = 40.
    QCOMPARE(page.findText(QStringLiteral("R2"))->object.geometry, QRectF(19, 40, 40, 5));
}

void TestReportEngine::missingTemplatePreviewsOnePageNamingTheFile()
{
    Report &report = frxRAPOR();
    // The subfolder does not exist, so loading is bound to fail.
    const QString path = QDir::temp().filePath(QStringLiteral("yok/PuantajRaporArabaci.xml"));
    // A missing file marks the template missing and leaves none of the firm layout's objects.
    report.loadFromFile(path);
    QVERIFY(report.templateMissing());
    QVERIFY(!report.findObject(QStringLiteral("Memo_FirmaUnvani")));

    // Scripted dialogs replace the modal run: the callback reads the page label and accepts at
    // once.
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    QStringList shown;
    dialogs.onExec([&](QDialog *dialog) {
        auto *preview = qobject_cast<ReportPreview *>(dialog);
        shown << preview->findChild<QLabel *>(QStringLiteral("LabelSayfa"))->text();
        return int(QDialog::Accepted);
    });
    report.showPreview();
    // Exactly one screen, the preview, was shown.
    QCOMPARE(dialogs.screens(), QStringList{"RaporOnizleme"});
    QCOMPARE(shown, QStringList{"Sayfa 1 / 1"});
    // The single page shows the message and the path in native separators.
    QCOMPARE(report.prepared().pages.first().texts(),
             QStringList{"Rapor şablonu bulunamadı:\n" + QDir::toNativeSeparators(path)});

    // The firm layout comes back whole after a missing or loaded template.
    report.loadFirmLayout();
    QVERIFY(report.findObject(QStringLiteral("Memo_FirmaUnvani")));
}

void TestReportEngine::reportObjectLivesWithTheDataModule()
{
    Report &report = frxRAPOR();
    // frxRAPOR() returns the same instance on every call.
    QCOMPARE(&frxRAPOR(), &report);
    QCOMPARE(report.parent(), DM);
    QVERIFY(report.findObject(QStringLiteral("Memo_FirmaUnvani"))); // created with the firm layout
    // QPointer turns null when the report is destroyed along with the data module, which proves
    // ownership.
    QPointer<Report> alive(&report);
    m_db.reset();
    QVERIFY(alive.isNull());
}

void TestReportEngine::previewNavigatesAndZooms()
{
    // 75 rows give the same three pages as the firm layout test, which the report is created with.
    insertRows(75, 10);
    Report &report = frxRAPOR();
    report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
    report.setTitle(QStringLiteral("Puantaj Raporu - Anka Tekstil - Mart / 2026"));
    ReportPreview preview(report.prepare());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Fitted to the width of the page area it was laid out in, and again after a resize.
    auto *pageArea = preview.findChild<QScrollArea *>(QStringLiteral("SayfaAlani"));
    auto *page = preview.findChild<QWidget *>(QStringLiteral("SayfaGorunumu"));
    // Fit-to-width leaves the page within 60 pixels of the viewport width without exceeding it.
    QVERIFY(page->width() > pageArea->viewport()->width() - 60);
    QVERIFY(page->width() <= pageArea->viewport()->width());
    preview.resize(preview.width() + 300, preview.height());
    // QTRY_VERIFY waits, since the refit after a resize may not be immediate.
    QTRY_VERIFY(page->width() > pageArea->viewport()->width() - 60);
    auto *label = preview.findChild<QLabel *>(QStringLiteral("LabelSayfa"));
    QCOMPARE(label->text(), QStringLiteral("Sayfa 1 / 3"));
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    // The third PageDown stays on the last page instead of wrapping.
    QCOMPARE(label->text(), QStringLiteral("Sayfa 3 / 3"));
    QTest::keyClick(&preview, Qt::Key_PageUp);
    // currentPage is zero-based, so page 2 is 1.
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 0);

    const double fitWidth = preview.scale();
    preview.setZoom(ReportPreview::ZoomFitPage);
    // Fitting the whole page can only shrink the scale relative to fit-width.
    QVERIFY(preview.scale() <= fitWidth);
    preview.setZoom(200);
    QCOMPARE(preview.findChild<QComboBox *>(QStringLiteral("ComZoom"))->currentText(), QStringLiteral("%200"));
    // The scale is in pixels per millimetre: 2 x dpi / 25.4 at 200%.
    QCOMPARE(preview.scale(), 2 * preview.logicalDpiX() / 25.4);
    // The "/" of the title becomes "-" in the file name, and ".pdf" is appended.
    QCOMPARE(preview.defaultPdfName(), QStringLiteral("Puantaj Raporu - Anka Tekstil - Mart - 2026.pdf"));

    QTest::keyClick(&preview, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
}

namespace {

// Width and height (mm) of `text` in the item's printed font, measured at 600 dpi.
QSizeF printedSize(const ReportObject &object)
{
    // The 1 x 1 image serves only as a 600 dpi paint device for the font metrics; 600 / 0.0254
    // converts dots per inch to dots per metre.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(int(600 / 0.0254));
    device.setDotsPerMeterY(int(600 / 0.0254));
    QFont font(object.fontFamily);
    font.setPointSizeF(object.fontSize);
    font.setBold(object.bold);
    font.setItalic(object.italic);
    const QFontMetricsF metrics(font, &device);
    // Device pixels divided by 600 give inches; times 25.4 gives millimetres.
    return QSizeF(metrics.horizontalAdvance(object.text), metrics.height()) * 25.4 / 600;
}

bool showsNumber(const ReportObject &object)
{
    // Matches an optional minus sign, a leading digit, then digits, dots and commas, optionally
    // ending in " TL"; surrounding spaces are trimmed first.
    static const QRegularExpression number(QStringLiteral(R"(^-?\d[\d.,]*( TL)?$)"));
    return object.kind == ObjectKind::Text && number.match(object.text.trimmed()).hasMatch();
}

} // namespace

void TestReportEngine::everyNumberTextFitsItsBoxWithTwelveDigitAmounts_data()
{
    QTest::addColumn<QString>("file");
    // An empty file name stands for the built-in firm layout instead of a file.
    QTest::newRow("firm layout") << QString();
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/Formlar"));
    const QStringList files = shipped.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // Fewer than three templates beside the test binary fails the data function, and with it the
    // test.
    QVERIFY(files.size() >= 3);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << shipped.filePath(name);
}

// Every template printed with the largest amounts its figures reach (12 integer
// digits, a negative net amount among them): each number on the page keeps every
// character inside its box, at 6 points or more.
void TestReportEngine::everyNumberTextFitsItsBoxWithTwelveDigitAmounts()
{
    QFETCH(QString, file);
    m_db->exec(QStringLiteral(
        "INSERT INTO tPuantaj (FIRMA_ADI, PROJE_ADI, GUZERGAH, ARAC_PLAKA, DONEM_AY, DONEM_YIL, G1, FIRMA_TUTAR,"
        " ARABACI_TUTAR) VALUES ('Anka Tekstil', 'Merkez', 'Merkez - Fabrika', '34ABC123', 'Mart', '2026', 1,"
        " 999999999999.99, 499999999999.99)"));
    m_db->exec(QStringLiteral(
        "INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, ODEME_TURU, FIS_TARIHI, FIS_NO, YIL, AY, ARAC_SAHIBI)"
        " VALUES ('Avans', '34ABC123', 999999999999.99, 'Nakit', '2026-03-10 00:00:00', '1', '2026', 'Mart', 'Veli')"));
    m_db->exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC123', 'Veli')"));
    m_db->exec(QStringLiteral(
        "INSERT INTO E_FATURALAR (FATURA_NO, FIRMA_ADI, PROJE_ADI, DONEM_AY, DONEM_YIL, MAL_HIZMET_TUTARI, KDV_TUTARI,"
        " TEVKIFAT_TUTARI, ODENECEK_TUTAR) VALUES ('TVR2026000000001', 'Anka Tekstil', 'Merkez', 'Mart', '2026',"
        " 999999999999.99, 999999999999.99, 999999999999.99, 999999999999.99)"));
    m_db->exec(QStringLiteral(
        "INSERT INTO E_FATURA_SATIRLARI (FATURA_NO, SIRA, MAL_HIZMET, MIKTAR, BIRIM_FIYAT, TUTAR) VALUES"
        " ('TVR2026000000001', 1, 'Merkez - Fabrika (Merkez)', 99999.5, 999999999999.99, 999999999999.99)"));
    // Reopens a dataset on every row of the table, so the rows inserted above are visible.
    auto openAll = [](const QString &table, Dataset *dataset) {
        dataset->close();
        dataset->setSql({QStringLiteral("SELECT * FROM ") + table});
        dataset->open();
        return dataset;
    };
    Report report;
    if (file.isEmpty())
        report.loadFirmLayout();
    else
        report.loadFromFile(file);
    report.setDataset(QStringLiteral("frxPuantajDB"), openAll(QStringLiteral("tPuantaj"), DM->PuantajDB));
    report.setDataset(QStringLiteral("frxNakitGirisCikisDB"), openAll(QStringLiteral("NAKIT_HAREKET"), DM->NakitGirisCikisDB));
    // The same cash dataset is bound under a second name, which templates may use.
    report.setDataset(QStringLiteral("frxfrxNakitGirisCikisRapor"), DM->NakitGirisCikisDB);
    report.setDataset(QStringLiteral("frxAraclarRaporDB"), openAll(QStringLiteral("ARACLAR"), DM->AraclarRaporDB));
    // These datasets live on the stack until after prepare, so the report can read them.
    Dataset invoices(QStringLiteral("EFaturaDB"), &DM->DB);
    Dataset invoiceLines(QStringLiteral("EFaturaSatirlariDB"), &DM->DB);
    report.setDataset(QStringLiteral("frxEFaturaDB"), openAll(QStringLiteral("E_FATURALAR"), &invoices));
    report.setDataset(QStringLiteral("frxEFaturaSatirlariDB"), openAll(QStringLiteral("E_FATURA_SATIRLARI"), &invoiceLines));
    report.setVariable(QStringLiteral("KDVOrani"), QStringLiteral("18"));
    report.setVariable(QStringLiteral("FBolen"), QStringLiteral("7"));
    report.setVariable(QStringLiteral("FBolunen"), QStringLiteral("10"));
    const PreparedReport &prepared = report.prepare();

    QStringList numbers;
    for (const PreparedPage &page : prepared.pages)
        for (const PreparedItem &item : page.items) {
            // Only texts that look like numbers are measured; labels may be clipped or wrapped.
            if (!showsNumber(item.object))
                continue;
            const ReportObject &object = item.object;
            numbers << object.text;
            const QSizeF size = printedSize(object);
            const QString what = QStringLiteral("\"%1\" at %2 pt: %3 x %4 mm in a %5 x %6 mm box")
                                     .arg(object.text).arg(object.fontSize).arg(size.width()).arg(size.height())
                                     .arg(object.geometry.width()).arg(object.geometry.height());
            QVERIFY2(object.fontSize >= TextFit::SmallestNumberSize, qPrintable(what));
            // The text has to fit inside the padding on both sides, not just the raw box width.
            QVERIFY2(size.width() <= object.geometry.width() - 2 * TextFit::Padding, qPrintable(what));
            QVERIFY2(size.height() <= object.geometry.height(), qPrintable(what));
        }
    // The widest figures were on the pages to be measured.
    QVERIFY2(numbers.contains(QStringLiteral("999.999.999.999,99 TL")), qPrintable(numbers.join(QLatin1String(" | "))));
    if (file.endsWith(QStringLiteral("PuantajRaporArabaci.xml"))) // net payable: 526.999.999.999,99 - 999.999.999.999,99
        QVERIFY2(numbers.contains(QStringLiteral("-473.000.000.000,00 TL")), qPrintable(numbers.join(QLatin1String(" | "))));
    // No number box of a shipped template is reported too narrow for its format.
    for (const ExpressionFault &fault : report.checkTemplate(report.reportTemplate()))
        QVERIFY2(!fault.boxTooSmall, qPrintable(fault.message));
}

// A clipped first digit turns 8.734,56 into 3.734,56: an amount is drawn smaller
// instead, below 6 points only when nothing else fits, and the template check
// names a box that cannot hold its widest amount at 6 points.
void TestReportEngine::numberTextsShrinkToFitAndNarrowBoxesAreReported()
{
    // Firm price 8.734,56 prints as "8.734,56 TL", whose first digit is the one a clipped box
    // would lose.
    insertRows(1, 8734.56);
    struct Case
    {
        double width;
        QString expression;
        bool shrinks;
        bool belowSmallest;
        bool reported;
    };
    const Case cases[] = {
        {40, QStringLiteral("[FIRMA_TUTAR]"), false, false, false},
        {14, QStringLiteral("[FIRMA_TUTAR]"), true, false, true},
        {7, QStringLiteral("[FIRMA_TUTAR]"), true, true, true},
        {30, QStringLiteral("[FIRMA_TUTAR * 100000000]"), true, false, false},
    };
    for (const Case &c : cases) {
        ReportTemplate t = oneBandTemplate(c.expression, QStringLiteral("money"));
        ReportObject &object = t.bands[0].objects[0];
        object.geometry.setWidth(c.width);
        object.alignment = Qt::AlignRight | Qt::AlignVCenter;
        Report report;
        report.setTemplate(t);
        report.setDataset(QStringLiteral("frxPuantajDB"), &openTimesheet());
        const ReportObject &printed = report.prepare().pages.first().items.first().object;
        const QString what = QStringLiteral("%1 in %2 mm: %3 pt").arg(printed.text).arg(c.width).arg(printed.fontSize);
        // The first digit survives: the text was shrunk, not clipped.
        QVERIFY2(printed.text.startsWith(QStringLiteral("8")), qPrintable(what));
        // Compared with the template's own font size to tell whether the engine shrank the text.
        QCOMPARE(printed.fontSize < object.fontSize, c.shrinks);
        QCOMPARE(printed.fontSize < TextFit::SmallestNumberSize, c.belowSmallest);
        QVERIFY2(printedSize(printed).width() <= c.width - 2 * TextFit::Padding, qPrintable(what));

        // The check runs on the template t itself, apart from the rows just printed.
        const QVector<ExpressionFault> faults = report.checkTemplate(t);
        QCOMPARE(faults.size(), c.reported ? 1 : 0);
        if (c.reported) {
            QVERIFY(faults.first().boxTooSmall);
            // Object index 0 is Memo1, the band's only object.
            QCOMPARE(faults.first().object, 0);
            QVERIFY2(faults.first().message.contains(QStringLiteral("Kutu dar (Memo1)")), qPrintable(faults.first().message));
        }
    }
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
