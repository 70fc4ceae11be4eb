/*
 * Tests reading and writing templates as files through TemplateXml and Report. A template full of
 * non-default properties must read back equal and write back to the same bytes. Each shipped
 * template must already be in the exact form the writer produces. A malformed file must raise a
 * ReportError naming the file and, where the row expects it, the line, and must leave the Report
 * with an empty template.
 */
#include "Report.h"
#include "TemplateXml.h"

#include <QTemporaryDir>
#include <QtTest>

// Templates as files: what is written reads back the same, faults name file and line.
class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void everyPropertySurvivesARoundTrip();
    void shippedTemplatesAreInWrittenForm_data();
    void shippedTemplatesAreInWrittenForm();
    void faultsNameTheFileAndTheLine_data();
    void faultsNameTheFileAndTheLine();
};

namespace {

// Sets properties away from their defaults and packs in what a writer could lose: characters XML
// must escape, leading and trailing spaces, a newline, a half-transparent colour and raw PNG
// signature bytes.
ReportTemplate everyProperty()
{
    ReportTemplate t;
    t.name = QStringLiteral("Deneme & <Rapor>");
    t.page.paper = QStringLiteral("A5");
    t.page.landscape = true;
    t.page.leftMargin = 7.5;
    t.page.frame.sides = FrameSides::all();
    t.page.frame.width = 0.35;
    t.variables << ReportVariable{QStringLiteral("KDV"), QStringLiteral("ROUND(SUM(x, Detay) * 18 / 100, 2)")};

    ReportBand header;
    header.kind = BandKind::DataHeader;
    header.name = QStringLiteral("Baslik");
    header.height = 12.25;
    header.repeatOnEveryPage = true;
    ReportObject text;
    text.name = QStringLiteral("Memo1");
    text.geometry = QRectF(1.1, 2.2, 33.3, 4.4);
    text.text = QStringLiteral("  Satır 1\nSatır \"2\" <&> [FIELD] ");
    text.fontFamily = QStringLiteral("DejaVu Sans");
    text.fontSize = 7.5;
    text.bold = text.italic = text.underline = true;
    text.textColor = QColor(10, 20, 30);
    text.alignment = Qt::AlignRight | Qt::AlignBottom;
    text.wordWrap = true;
    text.displayFormat = QStringLiteral("number:3");
    text.frame.sides.left = text.frame.sides.bottom = true;
    text.frame.width = 0.5;
    text.frame.color = QColor(200, 0, 0, 128);
    text.fill = QColor(QStringLiteral("#eeddcc"));
    header.objects << text;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.geometry = QRectF(0, 10, 100, 0);
    header.objects << line;
    ReportObject rect;
    rect.kind = ObjectKind::Rectangle;
    rect.geometry = QRectF(0, 0, 50, 12);
    rect.frame.sides = FrameSides::all();
    header.objects << rect;
    ReportObject image;
    image.kind = ObjectKind::Image;
    image.geometry = QRectF(60, 0, 20, 10);
    image.imageFile = QStringLiteral("logo.png");
    image.imageData = QByteArray("\x89PNG\r\n\x1a\n", 8);
    image.keepAspect = false;
    header.objects << image;
    t.bands << header;

    ReportBand data;
    data.name = QStringLiteral("Detay");
    data.dataset = QStringLiteral("frxPuantajDB");
    t.bands << data;
    return t;
}

} // namespace

void TestReportTemplate::everyPropertySurvivesARoundTrip()
{
    const ReportTemplate original = everyProperty();
    const QByteArray written = TemplateXml::write(original);
    const ReportTemplate read = TemplateXml::read(written, QStringLiteral("x.xml"));
    QCOMPARE(read.bands.size(), 2);
    // The text is compared on its own first, so lost whitespace or escaping shows as a readable
    // diff before the whole-template comparison.
    QCOMPARE(read.bands[0].objects[0].text, original.bands[0].objects[0].text);
    QVERIFY(read == original);
    // Writing what was read must reproduce the same bytes, which makes write a fixed point of
    // read.
    QCOMPARE(TemplateXml::write(read), written);
}

void TestReportTemplate::shippedTemplatesAreInWrittenForm_data()
{
    QTest::addColumn<QString>("path");
    // One template comes from the Qt resource system (the ':' prefix) and three from the source
    // tree's resources/Formlar folder.
    QTest::newRow("firm layout") << QStringLiteral(":/report/PuantajFirma.xml");
    for (const char *name : {"PuantajRaporArabaci.xml", "NakitGirisCikis.xml", "NakitGirisCikisRapor.xml"})
        QTest::newRow(name) << QStringLiteral(TAVRELO_SOURCE_DIR "/resources/Formlar/") + QLatin1String(name);
}

// The designer saves what it loads byte for byte, so a shipped template edited
// and saved shows only the edit in a diff.
void TestReportTemplate::shippedTemplatesAreInWrittenForm()
{
    QFETCH(QString, path);
    QFile file(path);
    // A template that is not in the tree yet is skipped rather than failed.
    if (!file.exists())
        QSKIP("not shipped yet");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray rewritten = TemplateXml::write(TemplateXml::read(bytes, path));
    // On a mismatch the rewritten form is printed whole, so it can be compared with or pasted over
    // the file.
    if (rewritten != bytes)
        qWarning().noquote() << rewritten;
    QCOMPARE(rewritten, bytes);
}

void TestReportTemplate::faultsNameTheFileAndTheLine_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<report version=\"1\">\n<page/>\n";
    QTest::newRow("not xml") << QByteArray("<report version=\"1\">\n<page/>\n<band") << QStringLiteral("satır 3:");
    QTest::newRow("unclosed") << QByteArray(head + "<band kind=\"pageHeader\" height=\"5\">\n") << QStringLiteral("satır 5:");
    QTest::newRow("unknown band")
        << QByteArray(head + "<band kind=\"sideBar\" height=\"5\"/>\n</report>") << QStringLiteral("satır 4: bilinmeyen bant türü \"sideBar\"");
    QTest::newRow("bad number")
        << QByteArray(head + "<band kind=\"pageHeader\" height=\"5\">\n<text x=\"1,5\" y=\"0\" width=\"1\" height=\"1\"/>\n</band>\n</report>")
        << QStringLiteral("satır 5: \"x\" niteliği sayı değil: \"1,5\"");
    QTest::newRow("data band without dataset")
        << QByteArray(head + "<band kind=\"masterData\" height=\"5\"/>\n</report>") << QStringLiteral("satır 4:");
    QTest::newRow("unknown attribute")
        << QByteArray(head + "<band kind=\"pageHeader\" height=\"5\">\n<line x=\"0\" y=\"0\" width=\"1\" height=\"0\" bold=\"true\"/>\n</band>\n</report>")
        << QStringLiteral("satır 5: <line> öğesinde bilinmeyen nitelik \"bold\"");
    // A missing element has no line of its own, so only the message is checked.
    QTest::newRow("no page") << QByteArray("<report version=\"1\">\n</report>") << QStringLiteral("<page> öğesi yok");
    QTest::newRow("other version") << QByteArray("<report version=\"2\">\n</report>") << QStringLiteral("satır 1: desteklenmeyen sürüm");
}

void TestReportTemplate::faultsNameTheFileAndTheLine()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bozuk.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();

    // The Report is created outside the try block so its state after the failed load can still be
    // checked.
    Report report;
    try {
        report.loadFromFile(path);
        QFAIL("no error");
    } catch (const ReportError &error) {
        // Every fault message must open with the fixed prefix and the full file path, then carry
        // the row's expected text.
        QVERIFY2(error.message().startsWith(QStringLiteral("Rapor şablonu okunamadı: ") + path), qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    // The report is left empty, not holding the layout it had.
    QVERIFY(report.reportTemplate().bands.isEmpty());
}

QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
