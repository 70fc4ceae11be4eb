// The statistics screen against the same sums in one SQL statement.
//
// statistics_year: the screen opened on a year of 200,000 timesheet rows (all months,
// two firms, 20 projects, 200 vehicles, both prices shown): its rows read, every chart
// and table drawn and painted; against one statement summing the trips and both
// amounts per month over the same rows. SQLite file.
//
// Prints "BENCH statistics_year ours_ms=<x> baseline_ms=<y> ratio=<x/y>" (medians).

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "Errors.h"
#include "Period.h"
#include "TDM.h"
#include "TIstatistik.h"
#include "Today.h"

#include <QApplication>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int WarmUpRuns = 1;
constexpr int MeasuredRuns = 7;
constexpr int YearRows = 200000;
const QDate BenchToday(2026, 11, 20);

using BenchDatabase::run;
using BenchTiming::timed;

// `rows` timesheet rows of 2026 spread over the months, firms 1 and 2 (both the
// user's), 20 projects and 200 vehicles, 22 working days entered; a tenth as many of 2025.
void fillDatabase(Connection &connection, int rows)
{
    QSqlDatabase db = connection.database();
    db.transaction();
    QSqlQuery query(db);
    run(query, QStringLiteral("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil'), (2, 'Bora Gıda')"));
    run(query, QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (1, 1), (1, 2)"));
    QStringList columns{"FIRMA_KIMLIK", "FIRMA_ADI", "PROJE_ADI", "GUZERGAH", "ARAC_PLAKA", "DONEM_AY", "DONEM_YIL",
                        "FIRMA_TUTAR", "ARABACI_TUTAR"};
    for (int day = 1; day <= 22; ++day)
        columns << QStringLiteral("G%1").arg(day + (day - 1) / 5 * 2);
    if (!query.prepare(QStringLiteral("INSERT INTO tPuantaj (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), "?").join(QLatin1Char(',')))))
        throw DatabaseError(query.lastError().text());
    auto insert = [&](int index, const QString &year) {
        const int firm = index % 2 + 1;
        query.addBindValue(QString::number(firm));
        query.addBindValue(firm == 1 ? QStringLiteral("Anka Tekstil") : QStringLiteral("Bora Gıda"));
        query.addBindValue(QStringLiteral("Proje %1").arg(index % 20 + 1));
        query.addBindValue(QStringLiteral("Güzergah %1").arg(index % 1000));
        query.addBindValue(QStringLiteral("34TV%1").arg(index % 200 + 1, 4, 10, QLatin1Char('0')));
        query.addBindValue(Period::monthName(index % 12 + 1));
        query.addBindValue(year);
        query.addBindValue(150.0 + index % 7 * 12.5);
        query.addBindValue(120.0 + index % 5 * 10.25);
        for (int day = 0; day < 22; ++day)
            query.addBindValue(double((index + day) % 3 == 0 ? 1 : 2));
        if (!query.exec())
            throw DatabaseError(query.lastError().text());
    };
    for (int index = 0; index < rows; ++index)
        insert(index, QStringLiteral("2026"));
    for (int index = 0; index < rows / 10; ++index)
        insert(index, QStringLiteral("2025"));
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
}

// The twelve months' trips and amounts, summed by the database in one statement.
double sumsInOneStatement(Connection &connection)
{
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days << QStringLiteral("COALESCE(G%1, 0)").arg(day);
    const QString trips = days.join(QLatin1Char('+'));
    QSqlQuery query(connection.database());
    run(query, QStringLiteral("SELECT DONEM_AY, SUM(%1), SUM((%1) * FIRMA_TUTAR), SUM((%1) * ARABACI_TUTAR)"
                              " FROM tPuantaj WHERE DONEM_YIL = '2026' AND FIRMA_KIMLIK IN ('1', '2')"
                              " GROUP BY DONEM_AY").arg(trips));
    double total = 0;
    while (query.next())
        total += query.value(1).toDouble();
    return total;
}

void statisticsYear()
{
    TDM dm;
    const QString path = BenchDatabase::openFresh(dm, QStringLiteral("tavrelo-bench-statistics.sqlite"));
    fillDatabase(dm.DB, YearRows);
    BenchDatabase::logIn(dm, QStringLiteral("Ayşe Yılmaz"));

    BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
    for (int round = 0; round < rounds.count(); ++round) {
        double shownTrips = 0;
        const double screenMs = timed([&] {
            TIstatistik screen;
            screen.show();
            BenchDatabase::paint();
            shownTrips = screen.figures().totalTrips().toDouble();
        });
        double summedTrips = 0;
        const double sqlMs = timed([&] { summedTrips = sumsInOneStatement(dm.DB); });
        if (shownTrips != summedTrips || shownTrips == 0)
            throw AppError(QStringLiteral("the screen showed %1 trips, the statement summed %2")
                               .arg(shownTrips).arg(summedTrips));
        rounds.add(round, screenMs, sqlMs);
    }
    DM = nullptr;
    dm.DB.close();
    QFile::remove(path);
    rounds.report("statistics_year");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Today::fix(BenchToday);
    try {
        statisticsYear();
        return 0;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_statistics: %s\n", qPrintable(error.message()));
        return 1;
    }
}
