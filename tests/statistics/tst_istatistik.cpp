/*
 * Tests the statistics screen by comparing its chart tables with SQL sums over the same timesheet
 * rows. Each test, and each data row, gets a fresh fixture with firms, the user's firm assignments
 * and rows of 2026. Rows of 2025 and of an unassigned firm sit beside them, and the figures must
 * leave them out. The data-driven test sets the two price-visibility flags and a firm choice, then
 * checks which panels exist, every table value and that hidden prices appear in no caption. The
 * other tests cover a user with no firms and saving a table as CSV and a chart as PNG through the
 * fixture's dialogs.
 */
#include "ChartPanel.h"
#include "ExportMenu.h"
#include "ScreenFixture.h"
#include "TDM.h"
#include "TIstatistik.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Firms 1 "Anka Tekstil" and 2 "Bora Gıda" are assigned to user 7, firm 3 "Ceylan Lojistik"
// is not. Timesheet rows of 2026 in three months, three projects and four vehicles,
// with fractions, empty cells and an empty price; rows of 2025 and of firm 3 beside them.
class StatisticsFixture : public ScreenFixture
{
public:
    StatisticsFixture()
    {
        exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil'), (2, 'Bora Gıda'), (3, 'Ceylan Lojistik')");
        // User 7 is assigned firm 2 before firm 1, yet the test expects the combo to list Anka
        // Tekstil before Bora Gıda; firm 3 belongs only to user 8.
        exec("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 2), (7, 1), (8, 3)");
        const QString columns = "INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_ADI, GUZERGAH, ARAC_PLAKA, DONEM_AY,"
                                " DONEM_YIL, G1, G2, G31, FIRMA_TUTAR, ARABACI_TUTAR) VALUES ";
        // For firms 1 and 2 in 2026, Ocak has 3.5 + 3 = 6.5 trips, Mart has 4 + 8 = 12 and Aralık
        // has 0.5 + 1 = 1.5. If counted, the 2025 row would add 27 and firm 3's row 21.
        exec(columns
             + "('1', 'Anka Tekstil', 'Fabrika', 'Sabah', '34ABC12', 'Ocak', '2026', 2, 1.5, NULL, 150, 120),"
               " ('1', 'Anka Tekstil', 'Fabrika', 'Akşam', '34DEF34', 'Ocak', '2026', 1, 1, 1, 150.5, 110.25),"
               " ('1', 'Anka Tekstil', 'Depo', 'Gece', '06XYZ99', 'Mart', '2026', NULL, 4, NULL, 90, NULL),"
               " ('2', 'Bora Gıda', 'Merkez', 'Merkez Servis', '34DEF34', 'Mart', '2026', 3, 3, 2, 200, 160),"
               " ('2', 'Bora Gıda', 'Merkez', 'Merkez Servis', '34DEF34', 'Aralık', '2026', 0.5, NULL, NULL, 200, 160),"
               " ('2', 'Bora Gıda', 'Merkez', 'Ek Sefer', '35KLM77', 'Aralık', '2026', 1, NULL, NULL, NULL, 75.5),"
               " ('1', 'Anka Tekstil', 'Fabrika', 'Sabah', '34ABC12', 'Ocak', '2025', 9, 9, 9, 150, 120),"
               " ('3', 'Ceylan Lojistik', 'Liman', 'Liman', '34ABC12', 'Ocak', '2026', 7, 7, 7, 300, 250)");
    }

    TIstatistik *open() { return showScreen<TIstatistik>(); }
    TIstatistik *screen() const { return static_cast<TIstatistik *>(screenWidget()); }

    void chooseFirm(const QString &name)
    {
        auto *combo = find<QComboBox>("ComFirmalar");
        const int index = combo->findText(name);
        // On a miss, QVERIFY2 fails the test but returns only from this helper.
        QVERIFY2(index >= 0, qPrintable(name));
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal for a user's choice, so the test
        // emits it to make the screen react as it would to a click.
        emit combo->activated(index);
    }

    // One figure from SQL over the same rows: the firms given, the year 2026.
    double sum(const QString &what, const QString &firms, const QString &where = "1 = 1")
    {
        QStringList days;
        for (int day = 1; day <= 31; ++day)
            days << QStringLiteral("COALESCE(G%1, 0)").arg(day);
        const QString trips = "(" + days.join('+') + ")";
        QString expression = what;
        expression.replace("TRIPS", trips);
        // The outer COALESCE gives 0 for a month without rows, the same zero the chart shows.
        return stored("SELECT COALESCE(SUM(" + expression + "), 0) FROM tPuantaj WHERE DONEM_YIL = '2026'"
                      " AND FIRMA_KIMLIK IN (" + firms + ") AND " + where).toDouble();
    }
};

// The numbers of a chart's table: the column under `caption`, one value per row.
QVector<double> column(const ChartPanel *panel, const QString &caption)
{
    QVector<double> values;
    const TableExport::Table &table = panel->numbers();
    // A caption that no column has yields an empty vector, which fails any comparison with
    // expected numbers.
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].caption == caption)
            for (const QVector<QVariant> &row : table.rows)
                values << row[c].toDouble();
    return values;
}

QStringList captions(const ChartPanel *panel)
{
    QStringList result;
    for (const TableExport::Column &c : panel->numbers().columns)
        result << c.caption;
    return result;
}

QStringList firstColumn(const ChartPanel *panel)
{
    QStringList result;
    for (const QVector<QVariant> &row : panel->numbers().rows)
        result << row[0].toString();
    return result;
}

// The month order the monthly chart must list in full, months without trips included.
const QStringList Months{"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim",
                         "Kasım", "Aralık"};

} // namespace

class TestIstatistik : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function and each data row, so every case starts from the
    // fixture's rows alone.
    void init() { m_fx = std::make_unique<StatisticsFixture>(); }
    void cleanup() { m_fx.reset(); }

    void figuresEqualSqlSumsOverTheUsersFirms_data();
    void figuresEqualSqlSumsOverTheUsersFirms();
    void aUserWithoutFirmsSeesNoFigures();
    void tablesExportAndChartsSaveAsPictures();

private:
    std::unique_ptr<StatisticsFixture> m_fx;
};

void TestIstatistik::figuresEqualSqlSumsOverTheUsersFirms_data()
{
    QTest::addColumn<QString>("ownerFlag");
    QTest::addColumn<QString>("firmFlag");
    QTest::addColumn<bool>("oneAssignedFirm");
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("firms"); // what the figures must cover
    // "firms" is SQL list text placed inside IN (...) by sum().
    QTest::newRow("both prices, all firms") << "Evet" << "Evet" << false << TIstatistik::AllFirms << "'1', '2'";
    QTest::newRow("both prices, one firm chosen") << "Evet" << "Evet" << false << "Bora Gıda" << "'2'";
    QTest::newRow("owner price only") << "Evet" << "Hayır" << false << TIstatistik::AllFirms << "'1', '2'";
    // Only an exact "Evet" grants a price, as owner and firmPrice below compute it, so "evet" here
    // and "Evet " with a trailing space count as not granted.
    QTest::newRow("firm price only") << "evet" << "Evet" << false << TIstatistik::AllFirms << "'1', '2'";
    QTest::newRow("no price") << "" << "Evet " << false << TIstatistik::AllFirms << "'1', '2'";
    // Removing firm 2's assignment leaves AllFirms covering firm 1 only.
    QTest::newRow("one assigned firm") << "Evet" << "Evet" << true << TIstatistik::AllFirms << "'1'";
}

void TestIstatistik::figuresEqualSqlSumsOverTheUsersFirms()
{
    QFETCH(QString, ownerFlag);
    QFETCH(QString, firmFlag);
    QFETCH(bool, oneAssignedFirm);
    QFETCH(QString, firm);
    QFETCH(QString, firms);
    m_fx->db().dm().setFlag("KPuantajArabaciFiyatiGor", ownerFlag);
    m_fx->db().dm().setFlag("KPuantajFirmaFiyatiGor", firmFlag);
    if (oneAssignedFirm)
        m_fx->exec("DELETE FROM KullaniciFirmalar WHERE KullaniciNo = 7 AND FirmaNo = 2");
    const bool owner = ownerFlag == "Evet";
    const bool firmPrice = firmFlag == "Evet";
    TIstatistik *screen = m_fx->open();
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    const QStringList offered = oneAssignedFirm ? QStringList{TIstatistik::AllFirms, "Anka Tekstil"}
                                                : QStringList{TIstatistik::AllFirms, "Anka Tekstil", "Bora Gıda"};
    QCOMPARE(m_fx->items(m_fx->find<QComboBox>("ComFirmalar")), offered);
    QCOMPARE(m_fx->find<QComboBox>("ComYil")->currentText(), QString("2026"));
    m_fx->chooseFirm(firm);

    // Only the charts whose prices the user may see.
    QCOMPARE(bool(screen->panel("AylikTutar")), owner || firmPrice);
    // The per-vehicle amount chart needs only the owner price, while the margin chart needs both
    // prices.
    QCOMPARE(bool(screen->panel("AracTutar")), owner);
    QCOMPARE(bool(screen->panel("KarMarji")), owner && firmPrice);

    QVector<double> trips, firmAmounts, ownerAmounts, margins;
    for (const QString &month : Months) {
        const QString inMonth = "DONEM_AY = '" + month + "'";
        trips << m_fx->sum("TRIPS", firms, inMonth);
        firmAmounts << m_fx->sum("TRIPS * COALESCE(FIRMA_TUTAR, 0)", firms, inMonth);
        ownerAmounts << m_fx->sum("TRIPS * COALESCE(ARABACI_TUTAR, 0)", firms, inMonth);
        // The margin is firm amount minus owner amount per month. Over both firms Aralık gives 100
        // − 155.5 = −55.5, because Ek Sefer has no firm price.
        margins << firmAmounts.last() - ownerAmounts.last();
    }
    // Guards the fixture: whenever both firms are covered, Ocak and Mart must have trips, so the
    // comparisons are not all zeros.
    QVERIFY((trips[0] > 0 && trips[2] > 0) || oneAssignedFirm || firm != TIstatistik::AllFirms);
    QCOMPARE(firstColumn(screen->panel("AylikSefer")), Months);
    QCOMPARE(column(screen->panel("AylikSefer"), "Sefer"), trips);
    if (ChartPanel *amounts = screen->panel("AylikTutar")) {
        QStringList expected{"Ay"};
        if (firmPrice)
            expected << "Firma Tutarı";
        if (owner)
            expected << "Arabacı Tutarı";
        QCOMPARE(captions(amounts), expected);
        if (firmPrice)
            QCOMPARE(column(amounts, "Firma Tutarı"), firmAmounts);
        if (owner)
            QCOMPARE(column(amounts, "Arabacı Tutarı"), ownerAmounts);
    }
    if (ChartPanel *margin = screen->panel("KarMarji"))
        QCOMPARE(column(margin, "Marj"), margins);

    // Projects and vehicles, each against its own SQL sum.
    const ChartPanel *projects = screen->panel("ProjePay");
    const QStringList projectNames = firstColumn(projects);
    QVERIFY(!projectNames.isEmpty());
    double projectTrips = 0;
    for (int i = 0; i < projectNames.size(); ++i) {
        QCOMPARE(column(projects, "Sefer")[i], m_fx->sum("TRIPS", firms, "PROJE_ADI = '" + projectNames[i] + "'"));
        projectTrips += column(projects, "Sefer")[i];
    }
    // Over both firms the projects are Fabrika 6.5, Depo 4 and Merkez 9.5, which add up to the
    // year's 20 trips, so no project is missing.
    QCOMPARE(projectTrips, m_fx->sum("TRIPS", firms));
    const ChartPanel *vehicles = screen->panel("AracSefer");
    const QStringList plates = firstColumn(vehicles);
    // Over both firms there are four distinct plates, and the chart must list each exactly once.
    QCOMPARE(int(plates.size()), m_fx->stored("SELECT COUNT(DISTINCT ARAC_PLAKA) FROM tPuantaj WHERE DONEM_YIL = '2026'"
                                         " AND FIRMA_KIMLIK IN (" + firms + ")").toInt());
    for (int i = 0; i < plates.size(); ++i) {
        QCOMPARE(column(vehicles, "Sefer")[i], m_fx->sum("TRIPS", firms, "ARAC_PLAKA = '" + plates[i] + "'"));
        // Vehicles are listed with the most trips first; over both firms: 34DEF34 11.5, 06XYZ99 4,
        // 34ABC12 3.5, 35KLM77 1.
        if (i > 0)
            QVERIFY(column(vehicles, "Sefer")[i] <= column(vehicles, "Sefer")[i - 1]);
    }
    if (const ChartPanel *byOwner = screen->panel("AracTutar")) {
        const QStringList ownerPlates = firstColumn(byOwner);
        for (int i = 0; i < ownerPlates.size(); ++i)
            QCOMPARE(column(byOwner, "Arabacı Tutarı")[i],
                     m_fx->sum("TRIPS * COALESCE(ARABACI_TUTAR, 0)", firms, "ARAC_PLAKA = '" + ownerPlates[i] + "'"));
    }
    // A price the user may not see is in no table of the screen.
    for (const char *name : {"AylikSefer", "AylikTutar", "ProjePay", "AracSefer", "AracTutar", "KarMarji"})
        if (const ChartPanel *panel = screen->panel(name)) {
            // The check covers captions only, across every panel that exists for these flags.
            if (!firmPrice)
                QVERIFY(!captions(panel).contains("Firma Tutarı"));
            if (!owner)
                QVERIFY(!captions(panel).contains("Arabacı Tutarı"));
        }
}

void TestIstatistik::aUserWithoutFirmsSeesNoFigures()
{
    // All of user 7's assignments are removed, so no firm's rows may count.
    m_fx->exec("DELETE FROM KullaniciFirmalar WHERE KullaniciNo = 7");
    TIstatistik *screen = m_fx->open();
    QCOMPARE(m_fx->items(m_fx->find<QComboBox>("ComFirmalar")), QStringList{TIstatistik::AllFirms});
    // The panels still exist, but their tables have no rows and the total is 0.
    QCOMPARE(screen->figures().totalTrips().toDouble(), 0.0);
    QVERIFY(firstColumn(screen->panel("ProjePay")).isEmpty());
    QVERIFY(firstColumn(screen->panel("AracSefer")).isEmpty());
}

void TestIstatistik::tablesExportAndChartsSaveAsPictures()
{
    // The folder and its files are removed when the test ends.
    QTemporaryDir folder;
    TIstatistik *screen = m_fx->open();
    ChartPanel *amounts = screen->panel("AylikTutar");
    // The fixture answers the next file question with this path.
    m_fx->dialogs().chooseFile(folder.filePath("tutarlar.csv"));
    amounts->tableView()->findChild<QAction *>("actCsvKaydet")->trigger();
    QFile csv(folder.filePath("tutarlar.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // mid(3) drops the three bytes before the header. Lines end in CRLF, fields are separated by
    // semicolons, and numbers use a decimal comma with two places.
    const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split("\r\n");
    // With the fixture's default flags, both price columns are expected here.
    QCOMPARE(lines[0], QString("Ay;Firma Tutarı;Arabacı Tutarı"));
    // Ocak: 3,5 trips at 150 and 120, 3 trips at 150,5 and 110,25.
    QCOMPARE(lines[1], QString("Ocak;976,50;750,75"));

    // The path is given without an extension; the screen is expected to write sefer.png.
    m_fx->dialogs().chooseFile(folder.filePath("sefer"));
    screen->findChild<QAction *>("actPngAylikSefer")->trigger();
    const QImage picture(folder.filePath("sefer.png"));
    QVERIFY(!picture.isNull());
    // The saved picture must have the chart view's size in pixels.
    QCOMPARE(picture.size(), screen->panel("AylikSefer")->chartView()->size());
    QVERIFY(m_fx->dialogs().errors().isEmpty());
}

// QTEST_MAIN creates the application the screens need and runs each private slot as a test.
QTEST_MAIN(TestIstatistik)
#include "tst_istatistik.moc"
