// The timesheet screen against the data work it stands on.
//
// timesheet_open: the screen opened for a firm and month of 2,000 rows (shown, FormShow
// run, rows and sums painted), against loading the same 2,000 rows into PuantajDB alone.
// SQLite file.
//
// approve_run: "Onayla" over 5,000 listed rows (question answered, every row stamped in
// one transaction, grid repainted), against one set-based UPDATE of the same rows.
// PostgreSQL server of TAVRELO_TEST_PG_HOST/PORT/USER (scripts/bench.sh starts one);
// skipped without it.
//
// Prints "BENCH <name> ours_ms=<x> baseline_ms=<y> ratio=<x/y>" (medians).

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "MemoryTuning.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Permissions.h"
#include "TDM.h"
#include "TPuantaj.h"
#include "Today.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

#include <cstdio>
#include <vector>

namespace {

// Both counts go to Rounds, and each loop below runs rounds.count() times, handing every round's
// pair of times to rounds.add so the report can print the medians.
constexpr int WarmUpRuns = 2;
constexpr int MeasuredRuns = 11;
// fillDatabase writes twice this many rows, and exactly this many are firm 1 for Mart 2026: with
// 2,000 there are also 1,000 of firm 2 for Mart and 1,000 of firm 1 for Şubat, which the screen
// and the load must both leave out.
constexpr int OpenRows = 2000;
constexpr int ApproveRows = 5000;
// Pinned as today in main and bound as the approval date of the baseline UPDATE. Its month is
// March 2026, the Mart 2026 that the filled rows carry.
const QDate BenchToday(2026, 3, 15);
// Stored as EKLEYEN, used to log in and bound as ONAYLAYAN. requireApproved counts rows by the
// same name written as a literal, so the two must stay equal.
const QString UserName = QStringLiteral("Ayşe Yılmaz");

using BenchDatabase::paint;
using BenchDatabase::run;
using BenchTiming::timed;

// Every question answered Yes, nothing else shown.
class YesDialogs : public Dialogs
{
public:
    // An unexpected message or error throws AppError, so main prints it and exits with 1 instead
    // of a dialog waiting inside a timed round.
    void message(const QString &text) override { throw AppError(QStringLiteral("unexpected message: ") + text); }
    // Answers Yes to the confirmation that "Onayla" asks before it stamps the rows.
    bool question(const QString &, const QString &, Icon, Modality) override { return true; }
    void error(const QString &text) override { throw AppError(QStringLiteral("unexpected error: ") + text); }
    int exec(QDialog *) override { return 0; }
    QString fileName(FileUse, const QString &, const QString &, const QString &) override { return {}; }
};

// Firm 1 "Anka Tekstil" with 20 projects of routes, firm 2 beside it, 200 vehicles, and
// `rows` timesheet rows of firm 1 for Mart 2026 (22 working days entered) among as
// many again of other months and of firm 2.
void fillDatabase(Connection &connection, int rows)
{
    QSqlDatabase db = connection.database();
    // All of the inserts below go into one transaction, committed at the end of the function.
    db.transaction();
    QSqlQuery query(db);
    run(query, QStringLiteral("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil'), (2, 'Bora Gıda')"));
    run(query, QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (1, 1), (1, 2)"));
    // Project ids 1 to 20, the same range that index % 20 + 1 gives each timesheet row.
    for (int project = 1; project <= 20; ++project)
        run(query, QStringLiteral("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (%1, 'Proje %1', 1)")
                       .arg(project));
    // Plates are padded to four digits, so vehicle 7 becomes 34TV0007. insert builds the same
    // plates from index % 200 + 1.
    for (int vehicle = 1; vehicle <= 200; ++vehicle)
        run(query, QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34TV%1', 'Sahip %1')")
                       .arg(vehicle, 4, 10, QLatin1Char('0')));

    // The order of these columns must match the order of the addBindValue calls in insert, because
    // the values are bound by position.
    QStringList columns{"FIRMA_KIMLIK", "FIRMA_ADI", "PROJE_KIMLIK", "PROJE_ADI", "GUZERGAH_KIMLIK", "GUZERGAH",
                        "ARAC_PLAKA", "ARAC_SAHIBI", "DONEM_AY", "DONEM_YIL", "FIRMA_TUTAR", "ARABACI_TUTAR",
                        "EKLEYEN"};
    for (int day = 1; day <= 22; ++day)
        columns << QStringLiteral("G%1").arg(day + (day - 1) / 5 * 2); // weekdays of the month
    // One "?" per column, which is 13 fixed columns plus 22 day columns, so 35 in all.
    if (!query.prepare(QStringLiteral("INSERT INTO tPuantaj (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), "?").join(QLatin1Char(',')))))
        throw DatabaseError(query.lastError().text());
    // Each call binds a full row into the one prepared statement and runs it. A failing insert
    // throws before the commit.
    auto insert = [&](int firm, const QString &month, int index) {
        const int project = index % 20 + 1;
        query.addBindValue(QString::number(firm));
        query.addBindValue(firm == 1 ? QStringLiteral("Anka Tekstil") : QStringLiteral("Bora Gıda"));
        query.addBindValue(QString::number(project));
        query.addBindValue(QStringLiteral("Proje %1").arg(project));
        query.addBindValue(QString::number(1000 + index));
        query.addBindValue(QStringLiteral("Güzergah %1").arg(index));
        query.addBindValue(QStringLiteral("34TV%1").arg(index % 200 + 1, 4, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("Sahip %1").arg(index % 200 + 1));
        query.addBindValue(month);
        query.addBindValue(QStringLiteral("2026"));
        // The amounts cycle with the index. Index 3 gives 150 + 3*12.5 = 187.5 for the firm and
        // 120 + 3*10.25 = 150.75 for the driver.
        query.addBindValue(150.0 + index % 7 * 12.5);
        query.addBindValue(120.0 + index % 5 * 10.25);
        query.addBindValue(UserName);
        for (int day = 0; day < 22; ++day)
            query.addBindValue(double((index + day) % 3 == 0 ? 1 : 2));
        if (!query.exec())
            throw DatabaseError(query.lastError().text());
    };
    for (int index = 0; index < rows; ++index) {
        insert(1, QStringLiteral("Mart"), index);
        // Even indexes add a firm 2 row for Mart and odd ones a firm 1 row for Şubat, so firm 1
        // has no more than `rows` rows in Mart.
        insert(index % 2 == 0 ? 2 : 1, index % 2 == 0 ? QStringLiteral("Mart") : QStringLiteral("Şubat"), index);
    }
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
}

// The screen as the main window opens it, painted with its rows and sums.
std::unique_ptr<TPuantaj> openScreen(int expectedRows)
{
    auto screen = std::make_unique<TPuantaj>();
    screen->show();
    paint();
    // Checking what was shown costs nothing next to showing it.
    const int listed = screen->findChild<QTableView *>(QStringLiteral("cxGridDBTableView1"))->model()->rowCount();
    if (listed != expectedRows || screen->findChild<QLabel *>(QStringLiteral("LabelTEK"))->text().isEmpty())
        throw AppError(QStringLiteral("the screen listed %1 rows, expected %2").arg(listed).arg(expectedRows));
    return screen;
}

void timesheetOpen()
{
    TDM dm;
    const QString path = BenchDatabase::openFresh(dm, QStringLiteral("tavrelo-bench-timesheet-screen.sqlite"));
    fillDatabase(dm.DB, OpenRows);
    BenchDatabase::logIn(dm, UserName);

    BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
    for (int round = 0; round < rounds.count(); ++round) {
        std::unique_ptr<TPuantaj> screen;
        // The timing covers building the screen, showing it, painting it and the check. Destroying
        // the screen on the next line is left out.
        const double screenMs = timed([&] { screen = openScreen(OpenRows); });
        screen.reset();

        Dataset &puantaj = *dm.PuantajDB;
        // Closed first so that open below reads the rows again under the new SQL and parameters.
        puantaj.close();
        // The same filter and parameters that the baseline UPDATE in approveRun uses, applied as
        // SQL fragments followed by their three parameters.
        puantaj.setSql({QStringLiteral(" select * from tPuantaj where PUANTAJ_KIMLIK>0"),
                        QStringLiteral(" AND FIRMA_KIMLIK=:FIRMA_KIMLIK"), QStringLiteral(" AND DONEM_AY=:DONEM_AY"),
                        QStringLiteral(" AND DONEM_YIL=:DONEM_YIL")});
        puantaj.setParam(QStringLiteral("FIRMA_KIMLIK"), QStringLiteral("1"));
        puantaj.setParam(QStringLiteral("DONEM_AY"), QStringLiteral("Mart"));
        puantaj.setParam(QStringLiteral("DONEM_YIL"), QStringLiteral("2026"));
        // Only open is timed. The row check that follows guards against the baseline reading a
        // different set of rows than the screen listed.
        const double loadMs = timed([&] { puantaj.open(); });
        if (puantaj.rowCount() != OpenRows)
            throw AppError(QStringLiteral("the load read %1 rows").arg(puantaj.rowCount()));
        rounds.add(round, screenMs, loadMs);
    }
    DM = nullptr;
    dm.DB.close();
    // The database file is removed only after the connection is closed.
    QFile::remove(path);
    rounds.report("timesheet_open");
}

// The month's rows back to unapproved, as the filling left them, and the table vacuumed
// so that every round starts from the same pages.
void unapprove(QSqlQuery &maintenance)
{
    // Clears the three approval columns on every row of tPuantaj, whatever its firm or month.
    run(maintenance, QStringLiteral("UPDATE tPuantaj SET ONAYLAYAN=NULL, ONAYLANDI_MI=NULL, ONAY_TARIHI=NULL"));
    run(maintenance, QStringLiteral("VACUUM tPuantaj"));
}

void requireApproved(QSqlQuery &check, const char *what)
{
    // The name here is a literal and must match UserName.
    run(check, QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ONAYLAYAN='Ayşe Yılmaz' AND ONAYLANDI_MI='Evet'"
                              " AND ONAY_TARIHI IS NOT NULL"));
    // Returns -1 when the query yields no row, and -1 never equals ApproveRows. The count must be
    // exactly 5,000, so stamping the other 5,000 rows (firm 2, or Şubat) also fails the check.
    const int stamped = check.next() ? check.value(0).toInt() : -1;
    if (stamped != ApproveRows)
        throw AppError(QStringLiteral("%1 stamped %2 rows").arg(QLatin1String(what)).arg(stamped));
}

void approveRun()
{
    // Without a server the run is only skipped, and main still returns 0.
    if (!BenchDatabase::serverAvailable()) {
        std::fprintf(stderr, "bench_timesheet_screen: approve_run skipped, no TAVRELO_TEST_PG_PORT\n");
        return;
    }
    BenchDatabase::ServerDatabase server(QStringLiteral("tavrelo_bench_approve"));
    {
        TDM dm;
        // DM points at this dm until it is cleared at the end of the block.
        DM = &dm;
        dm.DB.setSettings(server.settings());
        dm.DB.open();
        dm.DB.applySchema();
        fillDatabase(dm.DB, ApproveRows);
        BenchDatabase::logIn(dm, UserName);
        QSqlQuery maintenance(dm.DB.database());
        // Refreshes the table's statistics after the bulk fill, before the first round plans its
        // queries.
        run(maintenance, QStringLiteral("VACUUM ANALYZE tPuantaj"));

        // The previous dialogs are kept and put back after the rounds.
        auto previous = Dialogs::install(std::make_unique<YesDialogs>());
        // Opened once and reused for every round, listing the 5,000 Mart 2026 rows of firm 1.
        const std::unique_ptr<TPuantaj> screen = openScreen(ApproveRows);
        auto *approve = screen->findChild<QToolButton *>(QStringLiteral("SpeedOnay"));
        const QDateTime today(BenchToday, QTime(0, 0));

        BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
        for (int round = 0; round < rounds.count(); ++round) {
            // Each round approves 5,000 unapproved rows the screen has just read.
            unapprove(maintenance);
            // Untimed: the screen reads the just-cleared rows again and recomputes before it is
            // painted, so the click acts on what the screen shows.
            screen->PuantajBul();
            screen->Hesapla();
            paint();
            const double screenMs = timed([&] {
                approve->click();
                paint();
            });
            // An approval run that left POnayYapiliyor set, or PuantajDB in an edit, counts as a
            // failure even when the rows were stamped.
            if (dm.POnayYapiliyor != QString() || dm.PuantajDB->isEditing())
                throw AppError(QStringLiteral("the approval run did not end cleanly"));
            requireApproved(maintenance, "the approval run");

            // Cleared again so that the baseline stamps the same 5,000 unapproved rows.
            unapprove(maintenance);
            QSqlQuery update(dm.DB.database());
            const double updateMs = timed([&] {
                // The prepare sits inside the timing, so the baseline pays for parsing as well as
                // for the update.
                if (!update.prepare(QStringLiteral(
                        "UPDATE tPuantaj SET ONAYLAYAN=:A, ONAYLANDI_MI='Evet', ONAY_TARIHI=:T"
                        " WHERE PUANTAJ_KIMLIK>0 AND FIRMA_KIMLIK=:F AND DONEM_AY=:M AND DONEM_YIL=:Y")))
                    throw DatabaseError(update.lastError().text());
                update.bindValue(QStringLiteral(":A"), UserName);
                update.bindValue(QStringLiteral(":T"), today);
                // The firm id is bound as the string "1", the way fillDatabase stores it.
                update.bindValue(QStringLiteral(":F"), QStringLiteral("1"));
                update.bindValue(QStringLiteral(":M"), QStringLiteral("Mart"));
                update.bindValue(QStringLiteral(":Y"), QStringLiteral("2026"));
                if (!update.exec())
                    throw DatabaseError(update.lastError().text());
            });
            requireApproved(maintenance, "the update");
            rounds.add(round, screenMs, updateMs);
        }
        // The Yes-answering dialogs are removed before the block ends.
        Dialogs::install(std::move(previous));
        DM = nullptr;
        rounds.report("approve_run");
    }
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    // Defaults to the offscreen platform so the screens can be shown without a display, unless the
    // caller has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pins today before any screen opens.
    Today::fix(BenchToday);
    // If timesheetOpen throws, approveRun never runs. An AppError from either one is printed, and
    // the program exits with 1.
    try {
        timesheetOpen();
        approveRun();
        return 0;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_timesheet_screen: %s\n", qPrintable(error.message()));
        return 1;
    }
}
