/*
 * Drives the exchange-rate window end to end against a CannedHttpServer on loopback. Each test
 * points the bulletin address setting at a path on that server and clicks the fetch button through
 * press(). It then reads the grid, the status bar label and the dialogs recorded by
 * ScriptedDialogs. init() builds a fresh server serving the today.xml fixture and a fresh shown
 * window for every test, and cleanup() destroys both and removes the address setting again. The
 * data-driven failure table covers bad bodies, HTTP statuses, charsets, size limits, redirects,
 * timeouts and refused connections, and each case checks that an earlier good list and status text
 * survive.
 */
#include "BulletinAddress.h"
#include "BulletinFetcher.h"
#include "CannedHttpServer.h"
#include "MemoryTable.h"
#include "ScriptedDialogs.h"
#include "TDovizKurlari.h"
#include "UserSettings.h"
#include "XlsxSheet.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Error texts for a body that cannot be read as a dated bulletin start with this. The tests check
// only this start and, in the failure table, that some detail follows it.
const QString DateErrorPrefix = QStringLiteral("Kur bilgileri içinden kurların ait olduğu tarih bilgisi okunamadı. Hata: ");
// today.xml stops at its IRR entry, which carries no CurrencyCode.
const QStringList TodayCodes = {"USD", "EUR", "JPY", "GBP", "XDR"};

// Reads a test bulletin from the Qt resource system. A missing one ends the whole run through
// qFatal rather than failing one test.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test bulletin %s missing", qPrintable(name));
    return file.readAll();
}

QByteArray todayBulletin()
{
    return fixture(QStringLiteral("today.xml"));
}

// Builds a minimal bulletin: a UTF-8 XML declaration, then a root element (Tarih_Date unless
// another is given) carrying the Date attribute, with the currency elements inside. For example,
// bulletin("12/31/2020", "") gives a dated root with no currencies.
QByteArray bulletin(const QByteArray &date, const QByteArray &currencies, const QByteArray &root = "Tarih_Date")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " Date=\"" + date + "\">" + currencies + "</"
           + root + ">";
}

QByteArray currency(const QByteArray &code, const QByteArray &forexBuying = "1.5")
{
    // An empty code leaves out the CurrencyCode attribute altogether, which is how these tests
    // build a currency without a code. Isim then holds empty text.
    const QByteArray codeAttribute = code.isEmpty() ? QByteArray() : " CurrencyCode=\"" + code + "\"";
    return "<Currency" + codeAttribute + "><Unit>1</Unit><Isim>" + code + "</Isim><ForexBuying>" + forexBuying
           + "</ForexBuying></Currency>";
}

// A 200 response with Content-Length and Connection: close, typed text/xml unless another type is
// passed.
QByteArray ok(const QByteArray &body, const QByteArray &contentType = "text/xml")
{
    return CannedHttpServer::response("200 OK", contentType, body);
}

// Writes to the same organisation and application settings the screen reads its address from, so
// the next press fetches from here.
void setBulletinAddress(const QString &address)
{
    QSettings(UserSettings::Organisation, UserSettings::Application).setValue(BulletinAddress::SettingKey, address);
}

// A port on loopback that nobody listens on.
quint16 closedPort()
{
    // Port 0 makes the system pick a free port, and closing the probe leaves that port with no
    // listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestDovizKurlari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmptyWithItsColumns();
    void addressComesFromTheSettings();
    void goodBulletinIsListed();
    void listedRatesExportAsNumbers();
    void responseIsDecodedWithItsDeclaredCharset();
    void bulletinInATurkishEncoding_data();
    void bulletinInATurkishEncoding();
    void deeplyNestedResponseIsRefusedAtOnce();
    void largeFlatBulletinIsListed();
    void pressingTwiceListsEachCurrencyOnce();
    void currenciesTheTableRefusesAreLeftOutSilently();
    void failureKeepsListAndStatusBar_data();
    void failureKeepsListAndStatusBar();
    void waitingKeepsOneFetchAndAResponsiveWindow();
    void closingWhileWaitingAbandonsTheRequest();

private:
    void press(bool expectFetch = true);
    QStringList listedCodes() const;
    QString cell(int row, const QString &field) const;
    QString statusText() const;

    QTemporaryDir m_settingsDir;
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<CannedHttpServer> m_server;
    std::unique_ptr<TDovizKurlari> m_screen;
};

void TestDovizKurlari::initTestCase()
{
    // Settings of this run only: never the user's, nor those of tests running beside it.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestDovizKurlari::init()
{
    // Clears any address a previous test left behind before the window is built.
    QSettings(UserSettings::Organisation, UserSettings::Application).remove(BulletinAddress::SettingKey);
    // Tests read the screen's dialogs back through this object's errors() and shown().
    m_dialogs = &ScriptedDialogs::install();
    m_server = std::make_unique<CannedHttpServer>();
    // Stops the test here if the server could not bind a loopback port.
    QVERIFY(m_server->isListening());
    m_server->serve(QStringLiteral("/today.xml"), ok(todayBulletin(), "text/xml; charset=UTF-8"));
    // Every test starts pointed at the good bulletin. Tests that need another response serve a new
    // path and point the setting there.
    setBulletinAddress(m_server->url(QStringLiteral("/today.xml")).toString());
    m_screen = std::make_unique<TDovizKurlari>();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestDovizKurlari::cleanup()
{
    // The window is destroyed before the server it may still have a request open to.
    m_screen.reset();
    m_server.reset();
    QSettings(UserSettings::Organisation, UserSettings::Application).remove(BulletinAddress::SettingKey);
}

void TestDovizKurlari::press(bool expectFetch)
{
    // Finds the button by object name. A null or disabled button marks the test failed and returns
    // from this helper.
    auto *button = m_screen->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // A real fetch disables the button until its answer or failure is handled. The 15-second wait
    // is longer than the 10-second timeouts the failure table sets.
    if (expectFetch) {
        QVERIFY2(!button->isEnabled(), "the button stays enabled while the bulletin is on its way");
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 15000);
    }
}

// Collects the currency code of every grid row, top to bottom, through cell().
QStringList TestDovizKurlari::listedCodes() const
{
    QStringList codes;
    const auto *grid = m_screen->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        codes << cell(row, QStringLiteral("currencycode"));
    return codes;
}

QString TestDovizKurlari::cell(int row, const QString &field) const
{
    const auto *grid = m_screen->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // The column is the field's index in the screen's rates table, so grid columns are taken to
    // follow the table's field order.
    return grid->model()->index(row, m_screen->rates().fieldByName(field)).data().toString();
}

QString TestDovizKurlari::statusText() const
{
    const auto *statusBar = m_screen->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    // The first QLabel child of the status bar carries the text.
    return statusBar->findChild<QLabel *>()->text();
}

void TestDovizKurlari::opensEmptyWithItsColumns()
{
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("DovizKurlari"));
    QCOMPARE(m_screen->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Kurlar Merkez Bankasından Çekilmektedir."));
    QCOMPARE(m_screen->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->text(),
             QStringLiteral("Güncel Döviz Kurları"));

    const auto *grid = m_screen->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QStringList captions;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            captions << grid->model()->headerData(column, Qt::Horizontal).toString();
    // Nine visible captions, where the two cross-rate columns share one caption. Hidden columns
    // are skipped above.
    const QStringList expected = {"Döviz Kodu", "Birim", "Döviz Cinsi", "Döviz Alış", "Döviz Satış",
                                  "Efektif Alış", "Efektif Satış", "Çapraz Kur", "Çapraz Kur"};
    QCOMPARE(captions, expected);
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(statusText(), QString());
    // Opening the window must not fetch anything by itself.
    QCOMPARE(m_server->requestCount(QStringLiteral("/today.xml")), 0);
}

void TestDovizKurlari::addressComesFromTheSettings()
{
    QSettings(UserSettings::Organisation, UserSettings::Application).remove(BulletinAddress::SettingKey);
    // With the setting removed, the configured address falls back to the default https bulletin.
    QCOMPARE(BulletinAddress::configured(), QUrl(QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml")));

    setBulletinAddress(QStringLiteral("file:///etc/passwd"));
    // A non-http(s) address is refused before any request, so the button never goes disabled and
    // press(false) waits for nothing.
    press(false);
    QCOMPARE(m_dialogs->errors(),
             QStringList(QStringLiteral("Kur Adresi ayarı geçerli bir http(s) adresi değil: \"file:///etc/passwd\"")));
    QCOMPARE(listedCodes(), QStringList());
    QVERIFY(m_screen->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
}

void TestDovizKurlari::goodBulletinIsListed()
{
    press();

    QCOMPARE(m_dialogs->shown().size(), 0);
    // The status shows the day after the bulletin's date, day first, so 12/31/2020 becomes
    // 01.01.2021.
    QCOMPARE(statusText(), QStringLiteral("Kur tarihi: 01.01.2021")); // bulletin of 12/31/2020
    QCOMPARE(listedCodes(), TodayCodes);
    QCOMPARE(cell(0, "isim"), QStringLiteral("ABD DOLARI"));
    QCOMPARE(cell(0, "forexbuying"), QStringLiteral("7,3405"));
    // USD carries no cross rates, so its cells are empty and the stored value is null rather than
    // zero.
    QCOMPARE(cell(0, "crossrateusd"), QString());
    QCOMPARE(cell(0, "crossrateother"), QString());
    QVERIFY(m_screen->rates().value(0, QStringLiteral("crossrateusd")).isNull());
    QCOMPARE(cell(1, "crossrateother"), QStringLiteral("1,2271"));
    QCOMPARE(cell(2, "isim"), QStringLiteral("JAPON YENİ"));
    QCOMPARE(cell(2, "unit"), QStringLiteral("100"));

    const auto *grid = m_screen->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // After a load the grid's current row is the first one.
    QCOMPARE(grid->currentIndex().row(), 0);
}

void TestDovizKurlari::listedRatesExportAsNumbers()
{
    press();
    QTemporaryDir folder;
    auto *grid = m_screen->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    // Each chooseFile() answers the next file dialog: first the CSV action, then the Ctrl+E
    // export, which needs the grid to have focus.
    m_dialogs->chooseFile(folder.filePath("kurlar.csv"));
    grid->findChild<QAction *>(QStringLiteral("actCsvKaydet"))->trigger();
    m_dialogs->chooseFile(folder.filePath("kurlar.xlsx"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(m_dialogs->shown().size(), 0);

    QFile csv(folder.filePath("kurlar.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The three bytes checked above are skipped before decoding. Rows end in CR LF and fields are
    // separated by semicolons.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    QCOMPARE(lines[0], QStringLiteral("Döviz Kodu;Birim;Döviz Cinsi;Döviz Alış;Döviz Satış;Efektif Alış;Efektif Satış;"
                                      "Çapraz Kur;Çapraz Kur"));
    // Numbers in the CSV keep the decimal comma shown in the grid.
    QVERIFY2(lines[1].startsWith(QStringLiteral("USD;1;ABD DOLARI;7,3405;")), qPrintable(lines[1]));
    // The header, five currency rows and the empty piece after the final CR LF make 1 + 5 + 1 = 7
    // pieces.
    QCOMPARE(lines.size(), TodayCodes.size() + 2); // the last line ends too

    const XlsxSheet sheet = XlsxSheet::read(folder.filePath("kurlar.xlsx"));
    // In the xlsx file the rate is a number with a decimal point rather than text. D2 is the first
    // row's forex buying and C4 is the third row's name.
    QCOMPARE(sheet.cell("D2").value, QStringLiteral("7.3405"));
    QVERIFY(sheet.cell("D2").type.isEmpty() || sheet.cell("D2").type == "n");
    QCOMPARE(sheet.cell("C4").value, QStringLiteral("JAPON YENİ"));
}

void TestDovizKurlari::responseIsDecodedWithItsDeclaredCharset()
{
    // "ÇEK KORUNASI" in ISO-8859-1 bytes, which are not UTF-8.
    const QByteArray latin1 = bulletin("06/15/2021", "<Currency CurrencyCode=\"CZK\"><Isim>\xC7" "EK KORUNASI</Isim></Currency>");
    m_server->serve(QStringLiteral("/latin1.xml"), ok(latin1, "text/xml; charset=\"ISO-8859-1\""));
    setBulletinAddress(m_server->url(QStringLiteral("/latin1.xml")).toString());

    press();

    QCOMPARE(m_dialogs->shown().size(), 0);
    // The bulletin's 06/15/2021 is shown as the next day, 16.06.2021.
    QCOMPARE(statusText(), QStringLiteral("Kur tarihi: 16.06.2021"));
    QCOMPARE(cell(0, "isim"), QStringLiteral("ÇEK KORUNASI"));
}

void TestDovizKurlari::bulletinInATurkishEncoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contentType");
    // Each encoding's fixture is served four ways: under three content types without a charset,
    // and once with the charset named in the header.
    for (const char *encoding : {"iso-8859-9", "windows-1254"}) {
        const QString file = QStringLiteral("bulletin-%1.xml").arg(QLatin1String(encoding));
        // Without a charset in the header the XML declaration names the encoding.
        for (const char *type : {"text/xml", "application/xml", ""})
            QTest::addRow("%s as '%s'", encoding, type) << file << QByteArray(type);
        QTest::addRow("%s as declared", encoding) << file << "text/xml; charset=" + QByteArray(encoding);
    }
}

void TestDovizKurlari::bulletinInATurkishEncoding()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contentType);
    m_server->serve(QStringLiteral("/turkish.xml"), ok(fixture(file), contentType));
    setBulletinAddress(m_server->url(QStringLiteral("/turkish.xml")).toString());

    press();

    QCOMPARE(m_dialogs->shown().size(), 0);
    QCOMPARE(statusText(), QStringLiteral("Kur tarihi: 01.01.2021"));
    // These fixtures list four currencies, one fewer than today.xml.
    QCOMPARE(listedCodes(), QStringList({"USD", "EUR", "JPY", "GBP"}));
    QCOMPARE(cell(2, "isim"), QStringLiteral("JAPON YENİ"));
    QCOMPARE(cell(3, "isim"), QStringLiteral("İNGİLİZ STERLİNİ"));
    // Only the windows-1254 fixture is checked for the euro sign, which ISO-8859-9 has no
    // character for.
    if (file.contains(QStringLiteral("1254")))
        QCOMPARE(m_screen->rates().value(1, QStringLiteral("currencyname")).toString(), QStringLiteral("EURO €"));
}

void TestDovizKurlari::deeplyNestedResponseIsRefusedAtOnce()
{
    // Far below the size limit, far deeper than any bulletin: refused before a tree is built.
    const int levels = 200000;
    // At 3 + 4 bytes per level, 200000 levels take about 1.4 MB, which is under the 5 MB limit.
    const QByteArray deep = "<Tarih_Date Date=\"12/31/2020\">" + QByteArray("<a>").repeated(levels)
                            + QByteArray("</a>").repeated(levels) + "</Tarih_Date>";
    m_server->serve(QStringLiteral("/deep.xml"), ok(deep));
    setBulletinAddress(m_server->url(QStringLiteral("/deep.xml")).toString());

    press();

    QCOMPARE(m_dialogs->errors().size(), 1);
    const QString error = m_dialogs->errors().constFirst();
    // The refusal comes through the date reader, so the error carries the date prefix followed by
    // the nesting message.
    QVERIFY2(error.startsWith(DateErrorPrefix) && error.contains(QStringLiteral("64 düzeyden")), qPrintable(error));
    QCOMPARE(listedCodes(), QStringList());
}

void TestDovizKurlari::largeFlatBulletinIsListed()
{
    // Close to the 5 MB limit, every currency a realistic one.
    const QByteArray one = currency("USD") + "\n";
    // The declaration and root tags that bulletin() adds take 82 bytes, so subtracting 200 keeps
    // the whole body under MaxBodyBytes.
    const int count = int((BulletinFetcher::MaxBodyBytes - 200) / one.size());
    m_server->serve(QStringLiteral("/large.xml"), ok(bulletin("12/31/2020", one.repeated(count))));
    setBulletinAddress(m_server->url(QStringLiteral("/large.xml")).toString());

    press();

    QCOMPARE(m_dialogs->shown().size(), 0);
    // Every repeated USD element becomes its own record, and identical codes are not merged.
    QCOMPARE(m_screen->rates().recordCount(), count);
}

void TestDovizKurlari::pressingTwiceListsEachCurrencyOnce()
{
    press();
    press();

    // Each press makes a fresh request.
    QCOMPARE(m_server->requestCount(QStringLiteral("/today.xml")), 2);
    QCOMPARE(listedCodes(), TodayCodes);
    // The second load replaces the first list rather than adding to it.
    QCOMPARE(m_screen->rates().recordCount(), TodayCodes.size());
}

void TestDovizKurlari::currenciesTheTableRefusesAreLeftOutSilently()
{
    // B has a comma for a decimal point, D no CurrencyCode: B is dropped, the list stops before D.
    const QByteArray body = bulletin("02/28/2021", currency("A") + currency("B", "1,5") + currency("C")
                                                       + currency("") + currency("E"));
    // The status still follows the date: 02/28/2021 plus one day is 01.03.2021. Since D has no
    // code, E after it never loads.
    m_server->serve(QStringLiteral("/partial.xml"), ok(body));
    setBulletinAddress(m_server->url(QStringLiteral("/partial.xml")).toString());

    press();

    QCOMPARE(m_dialogs->shown().size(), 0);
    QCOMPARE(statusText(), QStringLiteral("Kur tarihi: 01.03.2021"));
    QCOMPARE(listedCodes(), QStringList({"A", "C"}));
}

void TestDovizKurlari::failureKeepsListAndStatusBar_data()
{
    QTest::addColumn<QByteArray>("response"); // empty: the server never answers
    QTest::addColumn<QString>("address");     // empty: the test server's /bad.xml
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("isError");        // error box, or else a plain message
    QTest::addColumn<QString>("expected");    // the text, or its start when it ends in "Hata: "

    // Cases that end in an error box. The address defaults to the server's /bad.xml and the
    // timeout to 10 seconds.
    const auto error = [](const char *name, const QByteArray &response, const QString &text,
                          const QString &address = {}, int timeoutMs = 10000) {
        QTest::newRow(name) << response << address << timeoutMs << true << text;
    };
    // Cases where the body parses but yields no date give a plain message box with one fixed text.
    const auto message = [](const char *name, const QByteArray &response) {
        QTest::newRow(name) << response << QString() << 10000 << false << QStringLiteral("Kur tarihi okunamadı");
    };
    // today.xml is cut in half below to make a truncated document.
    const QByteArray today = todayBulletin();
    const QByteArray dated = bulletin("12/31/2020", currency("USD"));
    const QString tooLarge = QStringLiteral("Kur bilgileri okunamadı: sunucunun yanıtı 5 MB sınırını aşıyor.");

    error("HTML error page with status 500",
          CannedHttpServer::response("500 Internal Server Error", "text/html",
                                     "<html><body><h1>Hata</h1><p>Sunucu hatası<br></p></body></html>"),
          DateErrorPrefix);
    error("body that is not XML", ok("USD 7.3405 EUR 9.0079", "text/plain"), DateErrorPrefix);
    error("empty body", ok(""), DateErrorPrefix);
    // With withLength false there is no Content-Length, so the body ends only when the server
    // closes the connection.
    error("truncated document", CannedHttpServer::response("200 OK", "text/xml", today.left(today.size() / 2), false),
          DateErrorPrefix);
    // Well-formed but undated bodies get the plain message instead of an error: a wrong root, Date
    // renamed to Tarih, or the day before the month.
    message("no Tarih_Date root", ok(bulletin("12/31/2020", currency("USD"), "Kurlar")));
    message("no Date attribute", ok(QByteArray(dated).replace("Date=", "Tarih=")));
    message("day/month/year date", ok(bulletin("31/12/2020", currency("USD"))));
    // An error status is no message of its own: its page goes to the reader like any body.
    for (const char *status : {"400 Bad Request", "401 Unauthorized", "404 Not Found",
                               "407 Proxy Authentication Required", "418 I'm a teapot", "503 Service Unavailable"})
        error(status, CannedHttpServer::response(status, "text/html", "<html><body><p>Hata<br></body></html>"),
              DateErrorPrefix);
    // A redirect status without Location is read as an ordinary body, and that empty body then
    // fails as XML.
    error("301 without Location", CannedHttpServer::response("301 Moved Permanently", "text/html", ""),
          DateErrorPrefix);
    // A well-formed page under an error status parses but has no date, so it gets the plain
    // message like any undated body.
    message("404 with a well-formed page", CannedHttpServer::response("404 Not Found", "application/xml", "<Hata/>"));
    const QByteArray notUtf8 = bulletin("12/31/2020", "<Currency CurrencyCode=\"CZK\"><Isim>\xC7" "EK</Isim></Currency>");
    // Without a charset in the header, the declaration's UTF-8 decides and the parse fails with
    // the date prefix. When the header names UTF-8, the next case gets its own message instead.
    error("bytes that are not in the declaration's UTF-8", ok(notUtf8), DateErrorPrefix);
    error("bytes that are not in the declared charset", ok(notUtf8, "text/xml; charset=UTF-8"),
          QStringLiteral("Kur bilgileri okunamadı: sunucunun yanıtı bildirdiği karakter kümesine (UTF-8) uymuyor."));
    error("unknown charset", ok(dated, "text/xml; charset=x-no-such-charset"),
          QStringLiteral("Kur bilgileri okunamadı: sunucunun bildirdiği karakter kümesi (x-no-such-charset) "
                         "desteklenmiyor."));
    // One byte over 5 MB is sent without a length, so the limit has to be enforced while reading.
    error("body over 5 MB without a length",
          CannedHttpServer::response("200 OK", "text/xml", QByteArray(5 * 1024 * 1024 + 1, 'x'), false), tooLarge);
    // The declared length alone exceeds the limit, and only the start of a body follows it.
    error("length over 5 MB declared",
          "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 6000000\r\n\r\n<Tarih_Date", tooLarge);
    // Location points back at /bad.xml, so every follow gets the same redirect until the client
    // gives up.
    error("redirect loop",
          "HTTP/1.1 302 Found\r\nLocation: /bad.xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
          QStringLiteral("Too many redirects"));
    // With no response served, the server holds the connection open. The 300 ms timeout is shown
    // as 0,3 seconds.
    error("server never answers", QByteArray(),
          QStringLiteral("Kur bilgileri okunamadı: sunucu 0,3 saniye içinde yanıt vermedi."), QString(), 300);
    // The address uses a loopback port with no listener.
    error("connection refused", QByteArray(), QStringLiteral("Connection refused"),
          QStringLiteral("http://127.0.0.1:%1/today.xml").arg(closedPort()));
}

void TestDovizKurlari::failureKeepsListAndStatusBar()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, address);
    QFETCH(int, timeoutMs);
    QFETCH(bool, isError);
    QFETCH(QString, expected);

    // A good load comes first, and the failure must leave its list and status text in place.
    press();
    const QString statusBefore = statusText();
    QCOMPARE(listedCodes(), TodayCodes);

    // An empty response leaves /bad.xml unserved, so the server counts the request and never
    // answers.
    if (!response.isEmpty())
        m_server->serve(QStringLiteral("/bad.xml"), response);
    setBulletinAddress(address.isEmpty() ? m_server->url(QStringLiteral("/bad.xml")).toString() : address);
    // The new timeout applies to the press that follows.
    m_screen->setTimeout(std::chrono::milliseconds(timeoutMs));
    press();

    // Each failure shows exactly one dialog.
    QCOMPARE(m_dialogs->shown().size(), 1);
    const ScriptedDialogs::Shown &box = m_dialogs->shown().constFirst();
    QCOMPARE(box.kind, isError ? ScriptedDialogs::Kind::Error : ScriptedDialogs::Kind::Message);
    // Expected texts that end in the date prefix fix only their start, and some detail must
    // follow.
    if (expected.endsWith(QStringLiteral("Hata: ")))
        QVERIFY2(box.text.startsWith(expected) && box.text.size() > expected.size(), qPrintable(box.text));
    else
        QCOMPARE(box.text, expected);
    QCOMPARE(statusText(), statusBefore);
    QCOMPARE(listedCodes(), TodayCodes);
}

void TestDovizKurlari::waitingKeepsOneFetchAndAResponsiveWindow()
{
    // Nothing is served at /silent.xml, so this request can only end through the 2-second timeout.
    setBulletinAddress(m_server->url(QStringLiteral("/silent.xml")).toString());
    m_screen->setTimeout(2s);
    auto *button = m_screen->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isEnabled());
    // Clicks and Space on the disabled button must start no second request.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    // The request reaches the server while the window goes on handling events.
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/silent.xml")), 1);
    // The button comes back after the timeout.
    QTRY_VERIFY(button->isEnabled());

    QCOMPARE(m_server->requestCount(QStringLiteral("/silent.xml")), 1);
    QCOMPARE(m_dialogs->errors().size(), 1);
    // The timed-out request's connection is closed as well.
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestDovizKurlari::closingWhileWaitingAbandonsTheRequest()
{
    // With the default timeout, the request is still waiting when the window is destroyed.
    setBulletinAddress(m_server->url(QStringLiteral("/silent.xml")).toString());
    QTest::mouseClick(m_screen->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    // Waits until the request's connection is open at the server.
    QTRY_COMPARE(m_server->openConnections(), 1);

    m_screen.reset();

    // Destroying the window closes the connection and shows no dialog.
    QTRY_COMPARE(m_server->openConnections(), 0);
    QCOMPARE(m_dialogs->shown().size(), 0);
}

QTEST_MAIN(TestDovizKurlari)
#include "tst_dovizkurlari.moc"
