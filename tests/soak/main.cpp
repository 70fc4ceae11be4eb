// N simulated workstations on the PostgreSQL server for a while, then every written row
// checked against what each was told succeeded:
//   tavrelo_soak [--clients N] [--seconds S] [--seed X]
// prints "SOAK clients=N seconds=S operations=K conflicts=C errors=E lost=L" and exits
// non-zero when E or L is not 0. The server comes from TAVRELO_TEST_PG_HOST/PORT/USER.
#include "Errors.h"
#include "SoakClient.h"
#include "SoakWorld.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// Nearest-rank percentile of a copy: it sorts, then takes index share × count, capped at the last
// index. With 10 values, 0.5 picks index 5 and 0.99 picks index 9. An empty list gives 0.
double percentile(QVector<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qMin(values.size() - 1, qsizetype(share * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption clientsOption(QStringLiteral("clients"), QStringLiteral("workstations"), QStringLiteral("N"),
                                           QStringLiteral("20"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("how long they work"),
                                           QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("X"),
                                        QStringLiteral("20260315"));
    parser.addOptions({clientsOption, secondsOption, seedOption});
    parser.process(app);
    // Values below 1, or text that is not a number, fall back to 1.
    const int clients = qMax(1, parser.value(clientsOption).toInt());
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    // A seed that is not a number gives 0.
    const quint32 seed = parser.value(seedOption).toUInt();
    // serverFromEnvironment has no default port, so a missing port means no server was named. Exit
    // code 2 separates such setup failures from a failed soak, which returns 1.
    if (qEnvironmentVariableIsEmpty("TAVRELO_TEST_PG_PORT")) {
        std::fprintf(stderr, "soak: TAVRELO_TEST_PG_HOST/PORT/USER name the PostgreSQL server (scripts/soak starts one)\n");
        return 2;
    }

    try {
        SoakWorld world(SoakWorld::serverFromEnvironment());
        std::vector<std::unique_ptr<SoakClient>> workstations;
        // Every client gets the same seed along with its own index, and all are built before the
        // deadline starts, so their setup does not eat into the working time.
        for (int i = 0; i < clients; ++i)
            workstations.push_back(std::make_unique<SoakClient>(i, world, seed));
        // One deadline value is copied into every thread, so all clients stop at the same moment.
        const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
        QElapsedTimer clock;
        clock.start();
        {
            // Each jthread joins when this scope ends, so leaving it waits for every client. The
            // lambda's reference to a unique_ptr stays valid because the vector outlives the
            // threads.
            std::vector<std::jthread> threads;
            for (auto &workstation : workstations)
                threads.emplace_back([&workstation, deadline] { workstation->run(deadline); });
        }
        // Measured after the joins, so the rate is taken over the time until the slowest client
        // finished.
        const double elapsed = clock.nsecsElapsed() / 1e9;

        SoakModel model;
        // The world's own rows: 12 sheets of 5 routes, so 60 rows under the set-up stamp.
        model.addRows({SoakWorld::setUpStamp(), int(world.sheets().size()) * SoakWorld::RoutesPerProject});
        SoakClient::Tally total;
        for (const auto &workstation : workstations) {
            model.merge(workstation->model());
            const SoakClient::Tally &tally = workstation->tally();
            total.operations += tally.operations;
            total.conflicts += tally.conflicts;
            total.errors += tally.errors;
            total.errorTexts << tally.errorTexts;
            total.dayCellMs << tally.dayCellMs;
        }
        QStringList findings;
        int lost = 0;
        {
            // A separate connection opened after all clients have finished. The scope ends the
            // handle before removeDatabase.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("soak-check"));
            db.setHostName(world.settings().host);
            db.setPort(world.settings().port);
            db.setUserName(world.settings().user);
            db.setDatabaseName(world.settings().database);
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            lost = model.check(db, findings);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("soak-check"));

        for (const QString &text : std::as_const(total.errorTexts))
            std::fprintf(stderr, "error: %s\n", qPrintable(text));
        for (const QString &finding : std::as_const(findings))
            std::fprintf(stderr, "lost: %s\n", qPrintable(finding));
        std::fprintf(stderr, "%.0f operations/s; day-cell post: %lld, median %.2f ms, p99 %.2f ms\n",
                     total.operations / elapsed, qint64(total.dayCellMs.size()), percentile(total.dayCellMs, 0.5),
                     percentile(total.dayCellMs, 0.99));
        std::printf("SOAK clients=%d seconds=%d operations=%lld conflicts=%lld errors=%lld lost=%d\n", clients, seconds,
                    total.operations, total.conflicts, total.errors, lost);
        // Conflicts are expected under contention and do not fail the run; any error or lost value
        // does.
        return total.errors == 0 && lost == 0 ? 0 : 1;
    } catch (const AppError &e) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(e.message()));
        return 2;
    }
}
