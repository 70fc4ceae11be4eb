// report_firm_pdf: the firm timesheet printout of a 1,000-row month prepared from
// the built-in layout (expressions, running sums, page breaks) and written to PDF,
// against drawing the same texts, fills and frames at the same places with
// QPainter on QPdfWriter (no template, no expressions, no layout). SQLite file.
//
// Prints "BENCH report_firm_pdf ours_ms=<x> baseline_ms=<y> ratio=<x/y>" (medians).

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "MemoryTuning.h"
#include "Errors.h"
#include "Report.h"
#include "TDM.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// With one warm-up round and seven measured ones, Rounds runs eight rounds and reports the median
// of the seven kept times, the fourth after sorting.
constexpr int WarmUpRuns = 1;
constexpr int MeasuredRuns = 7;
// reportFirmPdf throws unless the dataset reads back exactly this many rows.
constexpr int Rows = 1000;

using BenchTiming::timed;

void fillDatabase(Connection &connection)
{
    QSqlDatabase db = connection.database();
    // All rows go in inside one transaction, committed once at the end.
    db.transaction();
    QSqlQuery query(db);
    QStringList columns{"FIRMA_ADI", "PROJE_ADI", "GUZERGAH", "DONEM_AY", "DONEM_YIL", "FIRMA_TUTAR", "ARABACI_TUTAR"};
    // Seven fixed columns plus G1 to G31 make 38 columns, so each row needs 38 bind values in this
    // order.
    for (int day = 1; day <= 31; ++day)
        columns << QStringLiteral("G%1").arg(day);
    // One "?" per column is generated, so adding a column here also needs a bind value in the same
    // position below.
    if (!query.prepare(QStringLiteral("INSERT INTO tPuantaj (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), "?").join(QLatin1Char(',')))))
        throw DatabaseError(query.lastError().text());
    for (int index = 0; index < Rows; ++index) {
        query.addBindValue(QStringLiteral("Anka Tekstil"));
        query.addBindValue(QStringLiteral("Proje %1").arg(index % 20 + 1));
        query.addBindValue(QStringLiteral("Güzergah %1").arg(index));
        query.addBindValue(QStringLiteral("Mart"));
        query.addBindValue(QStringLiteral("2026"));
        // The firm price runs 150, 162.5 … 225 as index % 7 goes 0 to 6; the driver price runs 120
        // to 160.75 over index % 5.
        query.addBindValue(150.0 + index % 7 * 12.5);
        query.addBindValue(120.0 + index % 5 * 10.25);
        for (int day = 1; day <= 31; ++day)
            query.addBindValue(day % 7 == 0 ? QVariant() : QVariant(double((index + day) % 3 == 0 ? 1 : 2)));
        if (!query.exec())
            throw DatabaseError(query.lastError().text());
    }
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
}

// The baseline: every item of the pages drawn directly, as a hand-written
// printout would draw its table.
void drawDirectly(const PreparedReport &pages, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    // The first page's size, with its sides swapped, is used for every page, and the Landscape
    // orientation swaps them again.
    const QSizeF size = pages.pages.first().size.transposed();
    writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double dotsPerMm = writer.resolution() / 25.4;
    // At 600 dpi this is about 23.62 dots per mm, so item geometry can be drawn in millimetres as
    // stored.
    painter.scale(dotsPerMm, dotsPerMm);
    QFont font(QStringLiteral("Arial"));
    for (int p = 0; p < pages.pageCount(); ++p) {
        // A new page is started only before each later page, so no blank page is added.
        if (p > 0)
            writer.newPage();
        for (const PreparedItem &item : pages.pages[p].items) {
            const ReportObject &o = item.object;
            // Fill, then frame, then text, so the text is drawn on top of both.
            if (o.fill.isValid())
                painter.fillRect(o.geometry, o.fill);
            if (o.frame.sides.any()) {
                painter.setPen(QPen(o.frame.color, o.frame.width));
                painter.drawRect(o.geometry);
            }
            if (o.kind == ObjectKind::Text && !o.text.isEmpty()) {
                // Font points are converted to the millimetre units of the scaled painter; if
                // logicalDpiY is 600, size 10 becomes about 0.42.
                font.setPointSizeF(o.fontSize * 25.4 / writer.logicalDpiY());
                font.setBold(o.bold);
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The text box is inset 0.6 mm on the left and on the right.
                painter.drawText(o.geometry.adjusted(0.6, 0, -0.6, 0), int(o.alignment), o.text);
            }
        }
    }
}

void reportFirmPdf()
{
    const QString oursPdf = QDir::temp().filePath(QStringLiteral("tavrelo-bench-report.pdf"));
    const QString baselinePdf = QDir::temp().filePath(QStringLiteral("tavrelo-bench-report-baseline.pdf"));
    TDM dm;
    const QString path = BenchDatabase::openFresh(dm, QStringLiteral("tavrelo-bench-report.sqlite"));
    fillDatabase(dm.DB);
    Dataset &puantaj = *dm.PuantajDB;
    puantaj.setSql({QStringLiteral(" select * from tPuantaj where PUANTAJ_KIMLIK>0")});
    puantaj.open();
    if (puantaj.rowCount() != Rows)
        throw AppError(QStringLiteral("%1 rows read").arg(puantaj.rowCount()));

    BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
    for (int round = 0; round < rounds.count(); ++round) {
        Report &report = frxRAPOR();
        // The timed part includes loading the layout and binding the dataset, not just preparing
        // and writing.
        const double oursMs = timed([&] {
            report.loadFirmLayout();
            report.clearDatasets();
            report.setDataset(QStringLiteral("frxPuantajDB"), &puantaj);
            report.setLiteralText(QStringLiteral("Memo_FirmaUnvani"), QStringLiteral("Anka Tekstil / Tüm Projeler"));
            report.prepare();
            report.exportPdf(oursPdf);
        });
        // The baseline draws the items this round prepared, so both sides put the same content on
        // the page.
        const PreparedReport pages = report.prepared();
        const double baselineMs = timed([&] { drawDirectly(pages, baselinePdf); });
        rounds.add(round, oursMs, baselineMs);
    }
    // The global DM points at the local module and is cleared before that module goes out of
    // scope.
    DM = nullptr;
    dm.DB.close();
    QFile::remove(path);
    QFile::remove(oursPdf);
    QFile::remove(baselinePdf);
    rounds.report("report_firm_pdf");
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    // The offscreen platform is set before QApplication is created, unless the caller chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        reportFirmPdf();
        return 0;
    } catch (const AppError &error) {
        // An AppError is printed to stderr and ends the run with exit code 1.
        std::fprintf(stderr, "bench_report: %s\n", qPrintable(error.message()));
        return 1;
    }
}
