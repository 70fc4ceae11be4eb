/*
 * Tests the static TKurClass loaders directly, without a window. It covers FindNodeByPath over a
 * small parsed XmlDocument, LoadDate from a stream or a file name, and LoadXmlInto filling the
 * shared MemoryTable rates, which init() closes and empties before each test. The cases pin down
 * the path syntax: steps split by backslashes, [n] indexes, .. and @attribute. They also show
 * which dates and roots count as a bulletin, how encodings, nesting depth and broken input are
 * handled, and which currency elements become records.
 */
#include "ExchangeRateTable.h"
#include "MemoryTable.h"
#include "TKurClass.h"

#include <QBuffer>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QTest>

namespace {

// "id" attribute of an element, "@name=value" of an attribute, "" for no node.
QString describe(const XmlNode &node)
{
    // A null node gives an empty string, which is what the data rows expect for "nothing found".
    if (node.isNull())
        return {};
    if (node.isAttribute())
        return QStringLiteral("@%1=%2").arg(node.nodeName(), node.nodeValue());
    // Every element in the path fixture carries an id attribute, so a found element is named by
    // it.
    return node.attributeNode(QStringLiteral("id")).nodeValue();
}

// Codes come back in record order, so the comparisons also check the load order.
QStringList loadedCodes(const MemoryTable &table)
{
    QStringList codes;
    for (int record = 0; record < table.recordCount(); ++record)
        codes << table.value(record, QStringLiteral("currencycode")).toString();
    return codes;
}

// Builds a UTF-8 bulletin dated 12/31/2020 under the given root, with the currency elements
// inside.
QString bulletin(const QString &currencies, const QString &root = QStringLiteral("Tarih_Date"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 Date=\"12/31/2020\">%2</%1>")
        .arg(root, currencies);
}

// Unlike the window tests' helper, this currency has no Isim element and always carries a
// CurrencyCode.
QString currency(const QString &code, const QString &forexBuying = QStringLiteral("1.5"))
{
    return QStringLiteral("<Currency CurrencyCode=\"%1\"><Unit>1</Unit><ForexBuying>%2</ForexBuying></Currency>")
        .arg(code, forexBuying);
}

// The file is closed after writing so the loaders can open it by name. A short write ends the run.
QFile *writeTemporaryFile(QTemporaryFile &file, const QByteArray &bytes)
{
    if (!file.open() || file.write(bytes) != bytes.size())
        qFatal("cannot write temporary file");
    file.close();
    return &file;
}

} // namespace

class TestKurClass : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void pathSelection_data();
    void pathSelection();
    void indexThatIsNotANumberRaises();

    void loadDate_data();
    void loadDate();
    void brokenInputRaisesFromStreamsButNotFromDateFile_data();
    void brokenInputRaisesFromStreamsButNotFromDateFile();
    void missingFileGivesNoDateAndRaisesForRows();

    void loadsRealisticBulletinUntilCurrencyWithoutCode();
    void loadFromFileHonoursItsEncodingDeclaration();
    void streamBytesAreDecodedAsTheyDeclare_data();
    void streamBytesAreDecodedAsTheyDeclare();
    void nestingDeeperThan64IsRefused();
    void whichCurrenciesAreLoaded_data();
    void whichCurrenciesAreLoaded();
    void sinkWithoutCodeFieldRaisesAndKeepsNoPendingRecord();

private:
    // One table shared by all tests. Its fields come from exchangeRateFields(), as in the
    // application.
    MemoryTable rates{QStringLiteral("tblExchangeRates"), exchangeRateFields()};
};

void TestKurClass::init()
{
    // A failed load can leave the table open or filled, so each test starts from a closed, empty
    // table.
    rates.close();
    rates.clear();
}

void TestKurClass::pathSelection_data()
{
    QTest::addColumn<bool>("fromRoot");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("found");

    // The first b (b0) has no d, so the search backs out and tries b1, finding d1.
    QTest::newRow("r,b,d backs out of the first b") << false << "r\\b\\d" << "d1";
    QTest::newRow("r,b[1],d") << false << "r\\b[1]\\d" << "d1";
    // An index of 0 selects b0 only, and with no d under it nothing is found.
    QTest::newRow("r,b[0],d tries no other b") << false << "r\\b[0]\\d" << "";
    QTest::newRow("r,b[*],d tries no other b") << false << "r\\b[*]\\d" << "";
    QTest::newRow("b[2] past the last b") << false << "r\\b[2]" << "";
    // An unclosed bracket still reads 1 as the index, so the second b (b1) is found.
    QTest::newRow("index text ends at the step's end") << false << "r\\b[1" << "b1";
    // c0, then .. back up to r, then c again gives c0.
    QTest::newRow("r,c,..,c") << false << "r\\c\\..\\c" << "c0";
    QTest::newRow("r@x") << false << "r@x" << "@x=rx";
    QTest::newRow("r,@x") << false << "r\\@x" << "@x=rx";
    // The attribute is taken from the node that the rest of the path reaches (d1), not from b.
    QTest::newRow("attribute applies where the rest of the path arrives") << false << "r\\b@id\\d" << "@id=d1";
    QTest::newRow("missing attribute") << false << "r@y" << "";
    QTest::newRow("attribute names keep letter case") << false << "r@X" << "";
    // Leading, doubled and trailing backslashes make empty steps, and these are skipped.
    QTest::newRow("empty pieces dropped") << false << "\\r\\\\b[1]\\d\\" << "d1";
    // A step matches an element's local name as well as its prefixed name.
    QTest::newRow("local name matches") << false << "r\\e" << "pe";
    QTest::newRow("full name matches") << false << "r\\p:e" << "pe";
    QTest::newRow("names keep letter case") << false << "R\\c" << "";
    QTest::newRow("path may name its start node") << true << "r\\c" << "c0";
    QTest::newRow("or start below it") << true << "c" << "c0";
    // An empty path returns the start node itself, here the root r with id root.
    QTest::newRow("empty path gives the start") << true << "" << "root";
    // .. from the document node has no parent, so the search ends with nothing.
    QTest::newRow("above the document there is nothing") << false << "..\\r" << "";
}

void TestKurClass::pathSelection()
{
    QFETCH(bool, fromRoot);
    QFETCH(QString, path);
    QFETCH(QString, found);

    const XmlDocument document = XmlDocument::parse(QStringLiteral(
        "<r x='rx' id='root'><b id='b0'/><c id='c0'/><b id='b1'><d id='d1'/></b><p:e id='pe'/></r>"));
    // With fromRoot the search starts at the root element r, otherwise at the document node above
    // it.
    const XmlNode start = fromRoot ? document.node().firstChild() : document.node();

    QCOMPARE(describe(TKurClass::FindNodeByPath(start, path)), found);
}

void TestKurClass::indexThatIsNotANumberRaises()
{
    const XmlDocument document = XmlDocument::parse(QStringLiteral("<r><b/></r>"));
    // A non-numeric index is an error rather than an empty result.
    QVERIFY_THROWS_EXCEPTION(ConversionError, TKurClass::FindNodeByPath(document.node(), QStringLiteral("r\\b[x]")));
}

void TestKurClass::loadDate_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QDate>("date"); // invalid: LoadDate gives false

    // The Tarih attribute is there to show that only Date is read.
    const auto dated = [](const QString &date) {
        return QStringLiteral("<Tarih_Date Tarih='x' Date='%1'/>").arg(date);
    };
    QTest::newRow("month/day/year") << dated("12/31/2020") << QDate(2020, 12, 31);
    QTest::newRow("single digits") << dated("1/2/2021") << QDate(2021, 1, 2);
    QTest::newRow("day/month/year") << dated("31/12/2020") << QDate();
    QTest::newRow("no such day") << dated("2/30/2021") << QDate();
    QTest::newRow("Turkish date") << dated("31.12.2020") << QDate();
    QTest::newRow("ISO date") << dated("2020-12-31") << QDate();
    QTest::newRow("empty") << dated("") << QDate();
    QTest::newRow("no Date attribute") << QStringLiteral("<Tarih_Date Tarih='31.12.2020'/>") << QDate();
    QTest::newRow("attribute names keep letter case") << QStringLiteral("<Tarih_Date date='12/31/2020'/>") << QDate();
    QTest::newRow("other root") << QStringLiteral("<Kurlar Date='12/31/2020'/>") << QDate();
}

void TestKurClass::loadDate()
{
    QFETCH(QString, xml);
    QFETCH(QDate, date);

    QByteArray bytes = xml.toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The sentinel shows that a failed read leaves the caller's date unchanged.
    const QDate untouched(1999, 1, 1);
    QDate read = untouched;

    QCOMPARE(TKurClass::LoadDate(stream, read), date.isValid());
    QCOMPARE(read, date.isValid() ? date : untouched);

    QTemporaryFile file;
    writeTemporaryFile(file, bytes);
    read = untouched;
    // The file-name form must agree with the stream form on every row.
    QCOMPARE(TKurClass::LoadDate(file.fileName(), read), date.isValid());
    QCOMPARE(read, date.isValid() ? date : untouched);
}

void TestKurClass::brokenInputRaisesFromStreamsButNotFromDateFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unclosed root") << QByteArray("<Tarih_Date Date='12/31/2020'><Currency CurrencyCode='USD'>");
    QTest::newRow("HTML error page") << QByteArray("<html><body><p>Service Unavailable<br></body></html>");
    QTest::newRow("invalid UTF-8") << QByteArray("<Tarih_Date Date='12/31/2020'><C CurrencyCode='\xff\xfe'/></Tarih_Date>");
}

void TestKurClass::brokenInputRaisesFromStreamsButNotFromDateFile()
{
    QFETCH(QByteArray, bytes);

    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    QDate date;
    // From a stream, both loaders throw on unreadable XML, and the table stays closed.
    QVERIFY_THROWS_EXCEPTION(XmlReadError, TKurClass::LoadDate(stream, date));
    QVERIFY_THROWS_EXCEPTION(XmlReadError, TKurClass::LoadXmlInto(stream, rates));
    QVERIFY(!rates.isOpen());

    QTemporaryFile file;
    writeTemporaryFile(file, bytes);
    // The file-name form of LoadDate reports false instead of throwing, while LoadXmlInto still
    // throws.
    QVERIFY(!TKurClass::LoadDate(file.fileName(), date));
    QVERIFY_THROWS_EXCEPTION(XmlReadError, TKurClass::LoadXmlInto(file.fileName(), rates));
    QVERIFY(!rates.isOpen());
}

void TestKurClass::missingFileGivesNoDateAndRaisesForRows()
{
    const QString missing = QStringLiteral("/nonexistent/today.xml");
    QDate date;
    // A missing file behaves like a broken one: no date, and the row load throws.
    QVERIFY(!TKurClass::LoadDate(missing, date));
    QVERIFY_THROWS_EXCEPTION(XmlReadError, TKurClass::LoadXmlInto(missing, rates));
    QVERIFY(!rates.isOpen());
}

void TestKurClass::loadsRealisticBulletinUntilCurrencyWithoutCode()
{
    // A Turkish default locale reads "7.3405" as grouped digits; the load must not.
    const QLocale previous;
    // The default locale is restored below only after its decimal point has been read back.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    QFile source(QStringLiteral(":/today.xml"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);

    QDate date;
    QVERIFY(TKurClass::LoadDate(stream, date));
    QCOMPARE(date, QDate(2020, 12, 31));
    // The same stream again, now at its end: read from the start once more.
    const bool complete = TKurClass::LoadXmlInto(stream, rates);
    // Captured before restoring, this shows the load left the Turkish default in place.
    const QChar decimalPointAfterLoad = QLocale().decimalPoint().at(0);
    QLocale::setDefault(previous);

    QVERIFY(!complete); // IRR has no CurrencyCode: it and CHF after it are not read
    QCOMPARE(decimalPointAfterLoad, QLatin1Char(','));
    QCOMPARE(loadedCodes(rates), (QStringList{"USD", "EUR", "JPY", "GBP", "XDR"}));
    // No record is left half-appended after the load stops early.
    QVERIFY(!rates.isAppending());

    const auto value = [this](int record, const char *field) { return rates.value(record, QString::fromLatin1(field)); };
    QCOMPARE(value(0, "unit"), QVariant(QStringLiteral("1")));
    QCOMPARE(value(0, "isim"), QVariant(QStringLiteral("ABD DOLARI")));
    QCOMPARE(value(0, "currencyname"), QVariant(QStringLiteral("US DOLLAR")));
    QCOMPARE(value(0, "forexbuying"), QVariant(7.3405));
    QCOMPARE(value(0, "forexselling"), QVariant(7.3537));
    QCOMPARE(value(0, "banknotebuying"), QVariant(7.3354));
    QCOMPARE(value(0, "banknoteselling"), QVariant(7.3647));
    QVERIFY(value(0, "crossrateusd").isNull());
    QVERIFY(value(0, "crossrateother").isNull());

    QCOMPARE(value(1, "crossrateother"), QVariant(1.2271));
    QCOMPARE(value(2, "unit"), QVariant(QStringLiteral("100")));
    QCOMPARE(value(2, "isim"), QVariant(QStringLiteral("JAPON YENİ")));
    QCOMPARE(value(2, "crossrateusd"), QVariant(103.19));
    QCOMPARE(value(3, "forexselling"), QVariant(10.0227));

    // Empty values stay empty, text keeps its padding.
    QCOMPARE(value(4, "isim").toString(), QStringLiteral("ÖZEL ÇEKME HAKKI (SDR)").leftJustified(50));
    QCOMPARE(value(4, "forexbuying"), QVariant(10.5727));
    QVERIFY(value(4, "forexselling").isNull());
    QVERIFY(value(4, "banknotebuying").isNull());
    QVERIFY(value(4, "banknoteselling").isNull());
    QCOMPARE(value(4, "crossrateusd"), QVariant(1.44036));
    QVERIFY(value(4, "crossrateother").isNull());

    // The file form reads the same.
    MemoryTable fromFile(QStringLiteral("fromFile"), exchangeRateFields());
    // The resource path works as a file name too.
    QVERIFY(!TKurClass::LoadXmlInto(QStringLiteral(":/today.xml"), fromFile));
    QCOMPARE(loadedCodes(fromFile), loadedCodes(rates));
    QVERIFY(TKurClass::LoadDate(QStringLiteral(":/today.xml"), date));
}

void TestKurClass::loadFromFileHonoursItsEncodingDeclaration()
{
    QTemporaryFile file;
    // The declaration names ISO-8859-1, so the byte after D must decode to ö.
    writeTemporaryFile(file, "<?xml version='1.0' encoding='ISO-8859-1'?>"
                             "<Tarih_Date Date='12/31/2020'><Currency CurrencyCode='EUR'><Isim>D\xF6viz</Isim></Currency></Tarih_Date>");

    QVERIFY(TKurClass::LoadXmlInto(file.fileName(), rates));
    QCOMPARE(rates.value(0, QStringLiteral("isim")), QVariant(QStringLiteral("Döviz")));
}

void TestKurClass::streamBytesAreDecodedAsTheyDeclare_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString xml = QStringLiteral("<?xml version='1.0' encoding='%1'?><Tarih_Date Date='12/31/2020'>"
                                       "<Currency CurrencyCode='GBP'><Isim>İNGİLİZ STERLİNİ</Isim></Currency></Tarih_Date>");
    // The encoding name both fills the declaration and encodes the text, so declaration and bytes
    // always agree.
    const auto encoded = [&](const char *encoding) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(xml.arg(QLatin1String(encoding))));
    };
    QTest::newRow("ISO-8859-9") << encoded("ISO-8859-9");
    QTest::newRow("windows-1254") << encoded("windows-1254");
    QTest::newRow("UTF-8") << encoded("UTF-8");
    // The UTF-16 row is prefixed by hand, because the encoder is not asked to write a byte-order
    // mark.
    QTest::newRow("UTF-16 with its byte-order mark") << QByteArray("\xFF\xFE") + encoded("UTF-16LE");
}

void TestKurClass::streamBytesAreDecodedAsTheyDeclare()
{
    QFETCH(QByteArray, bytes);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    QVERIFY(TKurClass::LoadXmlInto(stream, rates));
    QCOMPARE(rates.value(0, QStringLiteral("isim")), QVariant(QStringLiteral("İNGİLİZ STERLİNİ")));
}

void TestKurClass::nestingDeeperThan64IsRefused()
{
    // The root plus levels - 1 nested a elements gives exactly levels of nesting.
    const auto nested = [](int levels) {
        return "<Tarih_Date Date='12/31/2020'>" + QByteArray("<a>").repeated(levels - 1)
               + QByteArray("</a>").repeated(levels - 1) + "</Tarih_Date>";
    };
    QDate date;
    // Exactly MaxDepth levels still load.
    QByteArray deepest = nested(XmlDocument::MaxDepth);
    QBuffer accepted(&deepest);
    accepted.open(QIODevice::ReadOnly);
    QVERIFY(TKurClass::LoadDate(accepted, date));

    // For 65 levels, the 65th level's start tag spans columns 220 to 222: 30 characters of root
    // tag, then 63 a tags of 3 each. The 200000-level input fails at the same column.
    for (const int levels : {XmlDocument::MaxDepth + 1, 200000}) {
        QByteArray bytes = nested(levels);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        try {
            TKurClass::LoadDate(stream, date);
            QFAIL("nesting deeper than 64 was read");
        } catch (const XmlReadError &e) {
            // Refused at the 65th level's start tag, whatever follows it.
            QCOMPARE(e.message(), QStringLiteral("Öğeler 64 düzeyden daha derin iç içe geçmiş (satır 1, sütun 222)"));
        }
    }
}

void TestKurClass::whichCurrenciesAreLoaded_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("opened");

    const QString a = currency("A"), c = currency("C");
    // Kod is not a table field, so B is dropped but the load goes on and returns true.
    QTest::newRow("element without a field drops its currency")
        << bulletin(a + "<Currency CurrencyCode='B'><Unit>1</Unit><Kod>B</Kod></Currency>" + c)
        << true << QStringList{"A", "C"} << true;
    QTest::newRow("empty element without a field drops it too")
        << bulletin(a + "<Currency CurrencyCode='B'><Kod/></Currency>" + c) << true << QStringList{"A", "C"} << true;
    QTest::newRow("decimal comma drops the currency")
        << bulletin(a + currency("B", "7,3405") + c) << true << QStringList{"A", "C"} << true;
    QTest::newRow("comma is no group separator either")
        << bulletin(a + currency("B", "7,340") + c) << true << QStringList{"A", "C"} << true;
    QTest::newRow("not a number drops the currency")
        << bulletin(a + currency("B", "yok") + c) << true << QStringList{"A", "C"} << true;
    // X and FOREXBUYING still load, and the code usd stays lower case.
    QTest::newRow("element names ignore letter case, codes are taken as written")
        << bulletin("<X CurrencyCode='usd'><FOREXBUYING>2</FOREXBUYING></X>") << true << QStringList{"usd"} << true;
    // The load stops at the element without a code, returns false, and keeps A and B.
    QTest::newRow("third without CurrencyCode stops the load")
        << bulletin(a + currency("B") + "<Currency Kod='X'><Unit>1</Unit></Currency>" + c)
        << false << QStringList{"A", "B"} << true;
    // A lower-case currencycode attribute counts as missing, so the load stops after A.
    QTest::newRow("CurrencyCode keeps letter case")
        << bulletin(a + "<Currency currencycode='B'/>" + c) << false << QStringList{"A"} << true;
    QTest::newRow("comments and processing instructions between currencies are skipped")
        << bulletin(a + "<!-- kapanis -->" + "<?note x?>" + c) << true << QStringList{"A", "C"} << true;
    QTest::newRow("bulletin without currencies") << bulletin("") << true << QStringList{} << true;
    // With another root, LoadXmlInto returns false without opening the table.
    QTest::newRow("other root leaves the table closed")
        << bulletin(a, "Kurlar") << false << QStringList{} << false;
}

void TestKurClass::whichCurrenciesAreLoaded()
{
    QFETCH(QString, xml);
    QFETCH(bool, result);
    QFETCH(QStringList, codes);
    QFETCH(bool, opened);

    QByteArray bytes = xml.toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);

    QCOMPARE(TKurClass::LoadXmlInto(stream, rates), result);
    QCOMPARE(loadedCodes(rates), codes);
    QCOMPARE(rates.isOpen(), opened);
    QVERIFY(!rates.isAppending());
}

void TestKurClass::sinkWithoutCodeFieldRaisesAndKeepsNoPendingRecord()
{
    // A table with only a unit field has no currencycode field to write the code into.
    MemoryTable noCode(QStringLiteral("noCode"), {{QStringLiteral("unit"), MemoryField::Type::Text, 10}});
    QByteArray bytes = bulletin(currency("A")).toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);

    // The load throws AppError and leaves no record appended or pending.
    QVERIFY_THROWS_EXCEPTION(AppError, TKurClass::LoadXmlInto(stream, noCode));
    QVERIFY(!noCode.isAppending());
    QCOMPARE(noCode.recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestKurClass)
#include "tst_kurclass.moc"
