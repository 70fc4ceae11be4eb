/*
 * Feeds the report engine careless and hostile templates and checks that loading and preparing
 * each one ends in a ReportError with an expected message, not in a hang or an exhausted process.
 * The templates are written as files into one temporary folder. The data function builds each one
 * from the Head, band and Tail fragments below, with crafted side files placed beside it: links,
 * named pipes, and oversized or lying PNGs. The test function then loads the template, binds the
 * timesheet dataset and prepares. init gives every test a fresh database of 6,000 rows behind the
 * global DM pointer, and main caps the address space before anything else runs.
 */
#include "Dataset.h"
#include "Report.h"
#include "ReportLimits.h"
#include "TDM.h"
#include "TemplateXml.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

// Careless and hostile templates, the whole process held to 1 GB of address
// space (set in main): each one ends in a message, never in a hang or an
// exhausted program. Times are printed for the notes, not asserted.
class TestReportHostile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostileTemplatesEndInAMessage_data();
    void hostileTemplatesEndInAMessage();
    void deepVariablesAreWorkedOutOncePerRow();
    void picturesInsideTheFolderStillPrint();

private:
    QString write(const QString &name, const QByteArray &bytes);

    // Created in init and destroyed in cleanup, so DM points at a live data module only between
    // the two.
    std::unique_ptr<TestDatabase> m_db;
    // Lives for the whole run, so files, links and pipes made in the data function still exist
    // when each row runs. Every template is written here, which makes this folder the template's
    // folder for the image path rules.
    QTemporaryDir m_dir;
};

namespace {

// Every hostile template opens with an A4 portrait page with 10 mm margins all round, which leaves
// 277 mm of printable height.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" name=\"Kotu\">\n"
                        "  <page paper=\"A4\" orientation=\"portrait\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>\n";
const QByteArray Tail = "</report>\n";

// The text is spliced in unescaped, so callers can pass a bracketed expression or raw bulk as the
// object's content.
QByteArray titleText(const QByteArray &text)
{
    return "  <band kind=\"reportTitle\" name=\"Baslik\" height=\"10\">\n"
           "    <text name=\"Memo1\" x=\"0\" y=\"0\" width=\"190\" height=\"5\">" + text + "</text>\n  </band>\n";
}

// attributes carry the file reference; content carries picture data inline, as base64 in the
// carried-image case.
QByteArray imageBand(const QByteArray &attributes, const QByteArray &content = QByteArray())
{
    return "  <band kind=\"reportTitle\" name=\"Baslik\" height=\"30\">\n"
           "    <image name=\"Logo\" x=\"0\" y=\"0\" width=\"30\" height=\"30\" " + attributes + ">" + content
           + "</image>\n  </band>\n";
}

// A master data band bound to frxPuantajDB is repeated once per dataset row, so whatever it holds
// is multiplied by the 6,000 rows from init.
QByteArray dataBand(double height, const QByteArray &objects)
{
    return "  <band kind=\"masterData\" name=\"Detay\" height=\"" + QByteArray::number(height)
           + "\" dataset=\"frxPuantajDB\">\n" + objects + "  </band>\n";
}

// This is the standard CRC-32 (reflected polynomial 0xEDB88320, with initial and final inversion)
// that PNG requires over each chunk's type and data.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: the data length in big-endian order (QDataStream's default), the
// four-letter type, the data, then the CRC over type plus data. The length counts only the data.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << quint32(data.size());
    chunk += type + data;
    QByteArray crc;
    QDataStream(&crc, QIODevice::WriteOnly) << crc32(type + data);
    return chunk + crc;
}

// The first bytes of a PNG declaring width × height pixels: a few bytes that
// would decode into gigabytes.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray header;
    // Writes the IHDR fields: width and height as 32-bit big-endian, bit depth 8, colour type 2
    // (truecolour RGB), then compression, filter and interlace 0. At 100000 × 100000 this declares
    // about 30 GB of pixels, far above the 1 GB cap.
    QDataStream(&header, QIODevice::WriteOnly) << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0)
                                               << quint8(0);
    // The IDAT carries only 16 zero bytes as filler; the cases need the declared size to be seen,
    // not pixels to be decoded.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray(16, '\0'))
           + pngChunk("IEND", QByteArray());
}

// The picture test compares printed bytes against a second call, so it relies on the encoder
// producing the same bytes each time.
QByteArray smallPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test gets a new database, so the rows that deepVariablesAreWorkedOutOncePerRow deletes and
// changes never reach later tests.
void TestReportHostile::init()
{
    m_db = std::make_unique<TestDatabase>();
    DM = &m_db->dm();
    // 6,000 timesheet rows to print.
    m_db->exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH, G1) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL"
                              " SELECT x + 1 FROM n WHERE x < 6000) SELECT 'R' || x, 1 FROM n"));
    // The dataset is reopened with an explicit order so rows come back in insertion order. The
    // deep-variable test relies on the first row being the one it sets to 2.
    DM->PuantajDB->close();
    DM->PuantajDB->setSql({QStringLiteral("SELECT * FROM tPuantaj ORDER BY PUANTAJ_KIMLIK")});
    DM->PuantajDB->open();
}

void TestReportHostile::cleanup()
{
    m_db.reset();
}

// Writes a fixture into the temporary folder and returns its full path. A short or failed write
// aborts the whole run, since later rows would otherwise fail for a missing fixture rather than
// because of the engine.
QString TestReportHostile::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestReportHostile::hostileTemplatesEndInAMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Each row's template is named after the row, with non-alphanumerics replaced by underscores:
    // "SUM in SUM 10000 deep" is written as SUM_in_SUM_10000_deep.xml.
    auto add = [&](const char *name, const QByteArray &bytes, const char *message) {
        QTest::newRow(name) << write(QString::fromLatin1(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")) + ".xml", bytes)
                            << QString::fromUtf8(message);
    };

    // Nests SUM depth times around G1; depth 2 gives [SUM(SUM(G1, Detay), Detay)] inside a data
    // band.
    auto sums = [](int depth) {
        QByteArray sum = "G1";
        for (int i = 0; i < depth; ++i)
            sum = "SUM(" + sum + ", Detay)";
        return dataBand(5, "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[" + sum + "]</text>");
    };
    // The 10000-deep and 100-deep sums expect different messages, as do the 100000-deep and
    // 1000-deep parentheses, so the larger case of each pair is expected to be stopped by a
    // different check than the smaller.
    add("SUM in SUM 10000 deep", Head + sums(10000) + Tail, "ifade çok uzun");
    add("SUM in SUM 100 deep", Head + sums(100) + Tail, "iç içe parantez");
    add("parentheses 100000 deep",
        Head + titleText("[" + QByteArray(100000, '(') + "1" + QByteArray(100000, ')') + "]") + Tail, "ifade çok uzun");
    add("parentheses 1000 deep",
        Head + titleText("[" + QByteArray(1000, '(') + "1" + QByteArray(1000, ')') + "]") + Tail, "iç içe parantez");
    // Each variable adds 1 to the one before, so working out V899 means descending through 900
    // levels.
    QByteArray chain = "  <variable name=\"V0\">1</variable>\n";
    for (int i = 1; i < 900; ++i)
        chain += "  <variable name=\"V" + QByteArray::number(i) + "\">V" + QByteArray::number(i - 1) + " + 1</variable>\n";
    add("variables 900 deep", Head + chain + titleText("[V899]") + Tail, "değişkenler çok derin iç içe");
    // A uses B and B uses A, a cycle that must be reported rather than followed.
    add("variable using itself", Head + "  <variable name=\"A\">B + 1</variable>\n  <variable name=\"B\">A * 2</variable>\n"
                                     + titleText("[A]") + Tail,
        "kendini kullanıyor");

    // Reading /dev/zero never ends, so the reference is expected to be refused for its place
    // before anything is read.
    add("image /dev/zero", Head + imageBand("file=\"/dev/zero\"") + Tail, "şablonun klasöründe olmalı");
    // disari.png is written into the template's own folder. Referenced by its absolute path, it is
    // still expected to be refused with the same message as a path outside.
    add("image absolute PNG path", Head + imageBand("file=\"" + QFile::encodeName(write("disari.png", smallPng())) + "\"") + Tail,
        "şablonun klasöründe olmalı");
    add("image out through ..", Head + imageBand("file=\"../../etc/passwd\"") + Tail, "şablonun klasöründe olmalı");
    // This symbolic link sits inside the folder but its target is /dev/zero, so its name alone
    // must not let it through.
    QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("sifir.png")));
    add("image link to /dev/zero", Head + imageBand("file=\"sifir.png\"") + Tail, "şablonun klasöründe olmalı");
    // Opening a FIFO for reading blocks until a writer appears, so the image is expected to be
    // rejected as not a regular file.
    mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("boru.png"))).constData(), 0600);
    add("image named pipe", Head + imageBand("file=\"boru.png\"") + Tail, "düzenli bir dosya değil");
    // The small PNG is followed by ReportLimits::ImageFileBytes zero bytes, so the file exceeds
    // the limit by the PNG's own size, whatever the limit is.
    write("koca.png", smallPng() + QByteArray(ReportLimits::ImageFileBytes, '\0'));
    add("image file of 8 MB and more", Head + imageBand("file=\"koca.png\"") + Tail, "dosya çok büyük");
    write("dev.png", pngHeader(100000, 100000));
    add("image file of 100000 x 100000 pixels", Head + imageBand("file=\"dev.png\"") + Tail, "en çok 4096×4096 piksel");
    // The same lying header, base64-encoded inside the image element, so the pixel limit must also
    // hold for carried data.
    add("carried image of 100000 x 100000 pixels", Head + imageBand("", pngHeader(100000, 100000).toBase64()) + Tail,
        "en çok 4096×4096 piksel");

    add("template of 10 MB", Head + titleText(QByteArray(10 * 1024 * 1024, 'x')) + Tail, "şablon dosyası çok büyük");
    QByteArray objects;
    // Because of <=, the loop runs Objects + 1 times: one line object past the limit.
    for (int i = 0; i <= ReportLimits::Objects; ++i)
        objects += "<line x=\"0\" y=\"0\" width=\"1\" height=\"0\"/>\n";
    add("10001 objects", Head + dataBand(5, objects) + Tail, "çok fazla nesne");
    add("font of 1000 points", Head + dataBand(5, "<text x=\"0\" y=\"0\" width=\"9\" height=\"5\" size=\"1000\">[G1]</text>") + Tail,
        "yazı boyu en çok");
    add("position of 1e300 mm", Head + dataBand(5, "<text x=\"1e300\" y=\"0\" width=\"9\" height=\"5\">[G1]</text>") + Tail,
        "niteliği çok büyük");
    add("band of negative height", Head + dataBand(-5, "") + Tail, "bant yüksekliği eksi olamaz");
    // A 300 mm band is taller than the 277 mm printable height of the page, so the 6,000 rows call
    // for at least one page each.
    add("a page per row", Head + dataBand(300, "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[GUZERGAH]</text>") + Tail,
        "5000 sayfayı aşıyor");
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[GUZERGAH]</text>\n";
    // With a band of zero height no page fills, so the page limit never triggers. Instead, 100
    // objects × 6,000 rows gives 600,000 printed objects.
    add("100 objects on each of 6000 rows of no height", Head + dataBand(0, many) + Tail, "rapor çok büyük");
    // 100,000 characters on each of 6,000 rows comes to some 600 MB of text, most of the 1 GB cap.
    add("100000 characters a row", Head + dataBand(5, "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">" + QByteArray(100000, 'y')
                                                          + "[GUZERGAH]</text>") + Tail,
        "rapor çok büyük");
    // The pipe is added without write: opening a FIFO for writing blocks until a reader appears.
    // Only the pipe is created, so loading the template itself must refuse it.
    const QString pipe = m_dir.filePath(QStringLiteral("sablon-boru.xml"));
    mkfifo(QFile::encodeName(pipe).constData(), 0600);
    QTest::newRow("template named pipe") << pipe << QStringLiteral("düzenli bir dosya değil");
}

void TestReportHostile::hostileTemplatesEndInAMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QElapsedTimer timer;
    timer.start();
    // Any stage may throw. If none does, error stays empty and the check below fails, which is how
    // a template that prepares without complaint shows up.
    QString error;
    try {
        Report report;
        report.loadFromFile(file);
        report.setDataset(QStringLiteral("frxPuantajDB"), DM->PuantajDB);
        report.prepare();
    } catch (const ReportError &e) {
        error = e.message();
    }
    qInfo().noquote() << QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(error.left(160));
    QVERIFY2(error.contains(message), qPrintable(error.left(300)));
}

// A variable built from itself doubled, thirty levels deep, gives its figure at
// once: each variable is worked out once per row, not once per use.
void TestReportHostile::deepVariablesAreWorkedOutOncePerRow()
{
    // V0 is the row's G1 and each Vi is Vi-1 + Vi-1, so V30 equals G1 × 2^30. Worked out once per
    // use rather than once per row, V30 would need 2^30 evaluations of V0 on every row.
    QByteArray variables = "  <variable name=\"V0\">G1</variable>\n";
    for (int i = 1; i <= 30; ++i)
        variables += "  <variable name=\"V" + QByteArray::number(i) + "\">V" + QByteArray::number(i - 1) + " + V"
                     + QByteArray::number(i - 1) + "</variable>\n";
    const QString path = write(QStringLiteral("katlanan.xml"),
                               Head + variables + dataBand(5, "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[V30]</text>")
                                   + "  <band kind=\"reportSummary\" name=\"Son\" height=\"5\">"
                                     "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[SUM(V30, Detay)]</text></band>\n"
                                   + Tail);
    // Keeps only the rows whose key is at most two above the smallest; the expected texts assume
    // these are three rows.
    m_db->exec(QStringLiteral("DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK > (SELECT MIN(PUANTAJ_KIMLIK) + 2 FROM tPuantaj)"));
    m_db->exec(QStringLiteral("UPDATE tPuantaj SET G1 = 2 WHERE PUANTAJ_KIMLIK = (SELECT MIN(PUANTAJ_KIMLIK) FROM tPuantaj)"));
    // The dataset is reopened so it reads the changed table.
    DM->PuantajDB->close();
    DM->PuantajDB->open();
    QElapsedTimer timer;
    timer.start();
    Report report;
    report.loadFromFile(path);
    report.setDataset(QStringLiteral("frxPuantajDB"), DM->PuantajDB);
    // The expected sum 4294967296 is beyond 32-bit range, so values must be carried and printed
    // without wrapping.
    const PreparedPage &page = report.prepare().pages.first();
    qInfo().noquote() << QStringLiteral("%1 ms: V30 over 3 rows").arg(timer.elapsed());
    // Rows G1 = 2, 1, 1: V30 = G1 × 2^30, the sum 4 × 2^30.
    QCOMPARE(page.texts(), (QStringList{"2147483648", "1073741824", "1073741824", "4294967296"}));
}

void TestReportHostile::picturesInsideTheFolderStillPrint()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("resimler"));
    write(QStringLiteral("resimler/logo.png"), smallPng());
    // This path steps out of a subfolder and back in, staying inside the template's folder, so
    // unlike ../../etc/passwd it must be accepted.
    const QString path = write(QStringLiteral("logolu.xml"), Head + imageBand("file=\"resimler/../resimler/logo.png\"") + Tail);
    Report report;
    report.loadFromFile(path);
    // No dataset is bound; the template has only a title band.
    const PreparedReport &prepared = report.prepare();
    QCOMPARE(prepared.pages.first().items.first().object.imageData, smallPng());
}

int main(int argc, char **argv)
{
    // Sets 1 << 30 bytes (1 GiB) as both the soft and hard address-space limit before QApplication
    // exists, so everything the process maps counts against it and allocations past it fail.
    const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        qFatal("setrlimit failed");
    QApplication app(argc, argv);
    TestReportHostile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reporthostile.moc"
