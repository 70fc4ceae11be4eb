/*
 * Checks that the timesheet grid's Excel and CSV exports write the cells, captions and formats the
 * grid shows. init gives each test a new fixture and an empty temporary folder, and puts two notes
 * into the timesheet rows. exportGrid queues the target path for the file dialog and then starts
 * the export: Ctrl+E for Excel, the CSV action otherwise. The written files are read back with
 * XlsxSheet and with readCsv, which also requires the UTF-8 byte-order mark. Further tests cover
 * price columns hidden by permission flags, targets that cannot be written, and a write cancelled
 * from its progress callback.
 */
#include "DataGrid.h"
#include "ExportMenu.h"
#include "TDM.h"
#include "TableExport.h"
#include "TableFiles.h"
#include "TimesheetFixture.h"
#include "XlsxSheet.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

// The timesheet month written to Excel and CSV as the grid shows it.
class TestPuantajAktar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Destroying the QTemporaryDir removes the folder and everything a test wrote, so the next
    // init starts from an empty folder.
    void cleanup()
    {
        m_fx.reset();
        m_folder.reset();
    }

    void excelHoldsTypedCellsUnderAFrozenBoldHeader();
    void csvHoldsEveryCellAsShown();
    void unseenPriceColumnsAreNeverWritten_data();
    void unseenPriceColumnsAreNeverWritten();
    void aFileThatCannotBeWrittenLeavesNothing_data();
    void aFileThatCannotBeWrittenLeavesNothing();
    void cancellingKeepsTheOldFileAndLeavesNoOther();

private:
    // Exports the grid through its action into the folder; the file's path.
    QString exportGrid(ExportMenu::Format format, const QString &name);
    // Hidden entries are listed too, so a leftover file whose name starts with a dot still shows
    // up in the comparisons.
    QStringList filesInFolder() const { return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<TimesheetFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_folder;
    // The note init writes into the Gece row; the Excel test compares that row's note cell with it
    // to show that long text with quotes and separators is kept whole.
    QString m_longNote;
};

namespace {

// The Excel number format the money cells must carry: grouped thousands, two decimals and a quoted
// TL suffix.
const QString MoneyCode = QStringLiteral("###,###,###,##0.00\" TL\"");

// The CSV's lines split into cells (quoted cells unquoted), after checking its byte-order mark.
QVector<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // An empty result covers both a file that cannot be opened and one without the mark, so a
    // caller's isEmpty check catches either case.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVector<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    // The text is walked one character at a time with a quoted state. Inside quotes, a doubled
    // quote adds one quote and a single quote ends the quoting. Outside quotes, a semicolon ends a
    // cell and CR LF ends a line. For example, a;"b;""c""" followed by CR LF gives the cells a and
    // b;"c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            cells << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            cells << cell;
            lines << cells;
            cells.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return lines;
}

} // namespace

void TestPuantajAktar::init()
{
    m_fx = std::make_unique<TimesheetFixture>();
    m_folder = std::make_unique<QTemporaryDir>();
    // Turkish text with the separator, quotes and 255 characters; an approval date.
    m_longNote = QStringLiteral("Çağrı \"İzmir\"; ") + QString(240, u'ş');
    // The doubled quote in Ilgaz''a is SQL's escape for one apostrophe, so the stored note holds
    // both a semicolon and an apostrophe. Only the Sabah row of Mart 2026 gets this note, an
    // approval mark and a date.
    m_fx->exec("UPDATE tPuantaj SET ACIKLAMA = 'Şoför değişti; Ilgaz''a gidildi', ONAYLANDI_MI = 'Evet',"
               " ONAY_TARIHI = '2026-03-10 00:00:00' WHERE GUZERGAH = 'Sabah' AND DONEM_AY = 'Mart' AND DONEM_YIL = '2026'");
    // Any apostrophe is doubled before the note goes into the SQL literal. The note is 15
    // characters of prefix plus 240 copies of ş, 255 in all.
    m_fx->exec("UPDATE tPuantaj SET ACIKLAMA = '" + QString(m_longNote).replace("'", "''")
               + "' WHERE GUZERGAH = 'Gece'");
}

QString TestPuantajAktar::exportGrid(ExportMenu::Format format, const QString &name)
{
    const QString path = m_folder->filePath(name);
    // The path is set before the export is triggered, because the export asks for its target
    // through the fixture's dialogs.
    m_fx->dialogs().chooseFile(path);
    DataGrid *grid = m_fx->grid();
    if (format == ExportMenu::Format::Xlsx) {
        // Focus is given to the grid first, so the key click is delivered to it.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    } else {
        // The CSV action is found by its object name and triggered directly.
        grid->findChild<QAction *>("actCsvKaydet")->trigger();
    }
    // The returned path is the one handed to the dialog; it may lack the suffix the export adds,
    // as the CSV test shows.
    return path;
}

void TestPuantajAktar::excelHoldsTypedCellsUnderAFrozenBoldHeader()
{
    m_fx->open();
    const QString path = exportGrid(ExportMenu::Format::Xlsx, "puantaj.xlsx");
    // Exactly one file dialog was shown, and it offered the Excel filter text.
    QCOMPARE(m_fx->dialogs().fileDialogs(), QStringList{ExportMenu::ExcelText});
    // Any error messages become the failure text.
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.isValid());

    QStringList captions;
    // There are 49 captions: the route, days 1 to 31 and 17 more. "Firma" appears twice, first as
    // a price and later as the firm's name.
    QStringList expectedCaptions{"Güzergah"};
    for (int day = 1; day <= 31; ++day)
        expectedCaptions << QString::number(day);
    expectedCaptions << "Toplam" << "Firma" << "Arabacı" << "Firma Toplamı" << "Arabacı Toplamı" << "Açıklama"
                     << "Onaylandımı" << "Onaylayan" << "Onay Tarihi" << "Ödendimi" << "Ödeme Yapan" << "Ödeme Tarihi"
                     << "Yıl" << "Ay" << "Ekleyen" << "Firma" << "Proje";
    QCOMPARE(sheet.header(), expectedCaptions);
    QVERIFY(sheet.cell("A1").bold);
    // The sheet XML must freeze the first row (ySplit 1 in the frozen state) and carry a
    // column-width section.
    QVERIFY(sheet.xml().contains("ySplit=\"1\"") && sheet.xml().contains("state=\"frozen\""));
    QVERIFY(sheet.xml().contains("<cols>"));
    QCOMPARE(sheet.lastRow(), 2); // the two rows of firm 1, Mart 2026

    const int sabah = m_fx->rowOf("Sabah") + 1;
    // Finds the column of the nth occurrence of a caption by searching again just after the
    // previous hit. So nth 1 of "Firma" skips the price column and lands on the firm-name column.
    auto at = [&](int row, const QString &caption, int nth = 0) {
        int column = -1;
        for (int i = 0; i <= nth; ++i)
            column = int(expectedCaptions.indexOf(caption, column + 1));
        return sheet.cell(XlsxSheet::reference(row, column));
    };
    struct Expected { const char *caption; int nth; QString type; QString value; QString format; };
    const QVector<Expected> cells{
        {"Güzergah", 0, "s", "Sabah", ""},
        {"1", 0, "", "2", ""},
        {"2", 0, "", "1.5", ""},
        {"Toplam", 0, "", "3.5", ""},
        {"Firma", 0, "", "150", MoneyCode},
        {"Arabacı Toplamı", 0, "", "420", MoneyCode},
        {"Açıklama", 0, "s", "Şoför değişti; Ilgaz'a gidildi", ""},
        {"Onay Tarihi", 0, "", "46091", "dd.mm.yyyy"}, // 10 March 2026 as Excel counts days
        {"Yıl", 0, "s", "2026", ""},
        {"Firma", 1, "s", "Anka Tekstil", ""},
    };
    for (const Expected &expected : cells) {
        const XlsxSheet::Cell cell = at(sabah, QString::fromUtf8(expected.caption), expected.nth);
        const bool text = expected.type == "s";
        // A text cell must carry a type other than empty or "n". A number must have no type or
        // "n", which xlsx reads as numeric.
        QVERIFY2(text ? cell.type != "" && cell.type != "n" : cell.type.isEmpty() || cell.type == "n", expected.caption);
        QCOMPARE(cell.value, expected.value);
        QCOMPARE(cell.format, expected.format);
    }
    // The empty day and the empty payment date are empty cells.
    QVERIFY(!sheet.has(XlsxSheet::reference(sabah, int(expectedCaptions.indexOf("3")))));
    QVERIFY(!sheet.has(XlsxSheet::reference(sabah, int(expectedCaptions.indexOf("Ödeme Tarihi")))));
    QCOMPARE(at(m_fx->rowOf("Gece") + 1, "Açıklama").value, m_longNote);
    // Only the xlsx file is left; no temporary or side file stays in the folder.
    QVERIFY(filesInFolder() == QStringList{"puantaj.xlsx"});
}

void TestPuantajAktar::csvHoldsEveryCellAsShown()
{
    m_fx->open();
    // The list as the user has narrowed it: the Fabrika project only.
    m_fx->choose("ComProje", "Fabrika");
    const QString path = exportGrid(ExportMenu::Format::Csv, "puantaj"); // the suffix is added
    const QVector<QStringList> lines = readCsv(path + ".csv");
    // A header line plus the one data line left after the Fabrika filter.
    QCOMPARE(lines.size(), 2);
    // 49 cells, the same count as the Excel captions.
    QCOMPARE(lines[0].size(), 49);
    // Numbers keep the decimal comma the grid shows, so 1,5 trips is written as 1,5.
    QStringList expected{"Sabah", "2", "1,5"};
    for (int day = 3; day <= 31; ++day)
        expected << "";
    // After the total come the firm price 150,00, the owner price 120,00, the firm total 525,00
    // (3,5 x 150) and the owner total 420,00 (3,5 x 120). The approval date is dd.mm.yyyy text,
    // and the unset approver, payment and adder cells are empty.
    expected << "3,5" << "150,00" << "120,00" << "525,00" << "420,00" << "Şoför değişti; Ilgaz'a gidildi"
             << "Evet" << "" << "10.03.2026" << "" << "" << "" << "2026" << "Mart" << "" << "Anka Tekstil" << "Fabrika";
    QCOMPARE(lines[1], expected);
    // Cells with the separator are quoted; nothing else is.
    QFile raw(path + ".csv");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // This is checked on the raw text, because readCsv strips quotes. The note is wrapped in
    // quotes while the cells beside it are not.
    QVERIFY(QString::fromUtf8(raw.readAll()).contains(";\"Şoför değişti; Ilgaz'a gidildi\";Evet;"));
}

void TestPuantajAktar::unseenPriceColumnsAreNeverWritten_data()
{
    QTest::addColumn<QString>("ownerFlag");
    QTest::addColumn<QString>("firmFlag");
    QTest::addColumn<QStringList>("written");
    // Only the exact text Evet grants a flag. Lowercase evet, Hayır and the empty string all leave
    // that pair of columns out.
    QTest::newRow("neither") << "Hayır" << "" << QStringList{};
    QTest::newRow("owner only") << "Evet" << "evet" << QStringList{"Arabacı", "Arabacı Toplamı"};
    QTest::newRow("firm only") << "" << "Evet" << QStringList{"Firma", "Firma Toplamı"};
}

void TestPuantajAktar::unseenPriceColumnsAreNeverWritten()
{
    QFETCH(QString, ownerFlag);
    QFETCH(QString, firmFlag);
    QFETCH(QStringList, written);
    // Both flags are set before the screen opens, so the grid is built under them.
    m_fx->db().dm().setFlag("KPuantajArabaciFiyatiGor", ownerFlag);
    m_fx->db().dm().setFlag("KPuantajFirmaFiyatiGor", firmFlag);
    m_fx->open();
    // Whatever shows the hidden sections again on screen, the file does not take them.
    DataGrid *grid = m_fx->grid();
    for (const char *field : {"ARABACI_TUTAR", "ARABACI_TOPLAMI", "FIRMA_TUTAR", "FIRMA_TOPLAMI"}) {
        grid->horizontalHeader()->showSection(grid->columnOf(field));
        grid->horizontalHeader()->resizeSection(grid->columnOf(field), 90);
    }
    // Both files are written from the same grid, so both headers face the same checks below.
    const XlsxSheet sheet = XlsxSheet::read(exportGrid(ExportMenu::Format::Xlsx, "p.xlsx"));
    const QVector<QStringList> csv = readCsv(exportGrid(ExportMenu::Format::Csv, "p.csv"));
    QVERIFY(sheet.isValid() && !csv.isEmpty());
    for (const QStringList &header : {sheet.header(), csv[0]}) {
        // Prices stand before "Açıklama"; the second "Firma" after it is the firm's name.
        QStringList prices;
        // If Açıklama were missing, indexOf would give -1 and mid would take the whole header.
        for (const QString &caption : header.mid(0, header.indexOf("Açıklama")))
            if (caption == "Arabacı" || caption == "Arabacı Toplamı" || caption == "Firma Toplamı" || caption == "Firma")
                prices << caption;
        QCOMPARE(prices, written);
        // 49 captions minus the four price columns leave 45; each granted flag adds its two
        // columns back.
        QCOMPARE(header.size(), 45 + written.size());
    }
    // Without either flag no price or total reached any cell.
    if (written.isEmpty())
        for (const QStringList &line : csv.mid(1))
            for (const char *price : {"150,00", "120,00", "525,00", "420,00", "90,00", "70,00", "180,00", "140,00"})
                QVERIFY2(!line.contains(price), price);
}

void TestPuantajAktar::aFileThatCannotBeWrittenLeavesNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    // The test makes klasor.xlsx a folder and dosya.txt a plain file, and no yok folder exists, so
    // every target path fails to open.
    QTest::newRow("xlsx into a missing folder") << int(ExportMenu::Format::Xlsx) << "yok/puantaj.xlsx";
    QTest::newRow("csv into a missing folder") << int(ExportMenu::Format::Csv) << "yok/puantaj.csv";
    QTest::newRow("xlsx over a folder") << int(ExportMenu::Format::Xlsx) << "klasor.xlsx";
    QTest::newRow("csv below a file") << int(ExportMenu::Format::Csv) << "dosya.txt/puantaj.csv";
}

void TestPuantajAktar::aFileThatCannotBeWrittenLeavesNothing()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    // Both obstacles exist before the listing, so "before" holds them and the later comparison
    // only catches files the export adds.
    QVERIFY(QDir(m_folder->path()).mkdir("klasor.xlsx"));
    QFile file(m_folder->filePath("dosya.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = filesInFolder();
    m_fx->open();
    exportGrid(ExportMenu::Format(format), name);
    // Exactly one error, which starts with the target path in native separators.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY2(m_fx->dialogs().errors().first().startsWith(QDir::toNativeSeparators(m_folder->filePath(name))
                                                           + " dosyası yazılamadı."),
             qPrintable(m_fx->dialogs().errors().first()));
    QCOMPARE(filesInFolder(), before);
    // Nothing was written inside the folder that stands at the xlsx path either.
    QVERIFY(QDir(m_folder->filePath("klasor.xlsx")).isEmpty());
}

void TestPuantajAktar::cancellingKeepsTheOldFileAndLeavesNoOther()
{
    m_fx->open();
    // A list long enough for several progress reports.
    QStringList extraRows;
    for (int copy = 0; copy < 3000; ++copy)
        extraRows << "('1', 'Ek', 'Mart', '2026', 1)";
    // These 3000 rows plus the fixture's two give the 3002 rows the grid must show.
    m_fx->exec("INSERT INTO tPuantaj (FIRMA_KIMLIK, GUZERGAH, DONEM_AY, DONEM_YIL, G1) VALUES " + extraRows.join(','));
    // Choosing another month and then Mart again reloads the list, so the inserted rows appear.
    m_fx->choose("ComAy", "Nisan");
    m_fx->choose("ComAy", "Mart");
    QCOMPARE(m_fx->grid()->model()->rowCount(), 3002);

    TableExport::Table table;
    // The table is read once from the grid and given to both writers, so the xlsx run and the csv
    // run both cancel over the same 3002 rows.
    QVERIFY(TableExport::read(*m_fx->grid(), table));
    for (auto write : {&TableFiles::writeXlsx, &TableFiles::writeCsv}) {
        // The target exists with known content before each write, so it can be seen that a
        // cancelled write leaves it as it was.
        const QString path = m_folder->filePath("eski");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("önceki dosya");
        old.close();
        int reports = 0;
        // The progress callback returns false on its third call, when reports reaches 3, which
        // cancels the write; the writer must then return false.
        QVERIFY(!write(table, path, [&](qint64 done, qint64 total) {
            // On failure QCOMPARE returns from the function it sits in, so it is wrapped in a void
            // lambda instead of being placed in the bool-returning callback.
            [&] { QCOMPARE(total, qint64(3002)); }();
            return ++reports < 3 && done < total;
        }));
        QCOMPARE(reports, 3);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("önceki dosya"));
        old.close();
        // eski is the only file, so the cancelled write left no temporary file beside it.
        QCOMPARE(filesInFolder(), QStringList{"eski"});
    }
}

QTEST_MAIN(TestPuantajAktar)
#include "tst_puantajaktar.moc"
