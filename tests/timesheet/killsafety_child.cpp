// The process tst_killsafety kills: it runs one timesheet operation on a test database
// through the program's own code, as the timesheet screen does.
//
//   killsafety_child approve|addall sqlite <file>
//   killsafety_child approve|addall postgres <host> <port> <user> <database>
//
// On SQLite it prints "mid-run" once the run has written half of what it writes, none of
// it committed, and waits there to be killed; on PostgreSQL the test's server holds the
// run midway. It prints "done" when the run ran to its end.
#include "Connection.h"
#include "SqliteLibrary.h"
#include "TDM.h"
#include "TimesheetRows.h"
#include "TimesheetRuns.h"

#include <QCoreApplication>
#include <QSqlDriver>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

struct Watch
{
    sqlite3 *db = nullptr;
    bool addAll = false;
    long long changesBefore = 0;
    int ticks = 0;
};

// Called by SQLite every few hundred steps of the running statement.
int holdMidway(void *context)
{
    auto *watch = static_cast<Watch *>(context);
    // The approval commits once after 5,000 updates; adding all routes is one statement,
    // well past its first rows after 200 calls.
    const bool midway = watch->addAll ? ++watch->ticks >= 200
                                      : sqlite3_get_autocommit(watch->db) == 0
                                            && sqlite3_total_changes64(watch->db) - watch->changesBefore >= 2500;
    if (midway) {
        std::fputs("mid-run\n", stdout);
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const bool addAll = args.at(1) == QLatin1String("addall");
    ConnectionSettings settings;
    if (args.at(2) == QLatin1String("sqlite")) {
        settings.kind = DatabaseKind::Embedded;
        settings.filePath = args.at(3);
    } else if (args.size() == 7) {
        settings.kind = DatabaseKind::PostgreSql;
        settings.host = args.at(3);
        settings.port = args.at(4).toInt();
        settings.user = args.at(5);
        settings.database = args.at(6);
    } else {
        return 2;
    }

    TDM dm;
    DM = &dm;
    dm.DB.setSettings(settings);
    try {
        dm.DB.open();
        dm.KGorunenAd = QStringLiteral("Gece Vardiyası");
        if (!addAll) {
            TimesheetSelection march;
            march.firmKey = QStringLiteral("1");
            march.month = QStringLiteral("Mart");
            march.year = QStringLiteral("2026");
            TimesheetRows::open(dm, march);
        }

        Watch watch;
        if (settings.kind == DatabaseKind::Embedded && args.value(4) != QLatin1String("--to-the-end")) {
            const QSqlDriver *driver = dm.DB.database().driver();
            const QVariant handle = driver->handle();
            // The driver object's virtual table lies in the plugin that made it.
            if (qstrcmp(handle.typeName(), "sqlite3*") != 0
                || !SqliteLibrary::sharedWith(*reinterpret_cast<void *const *>(driver))) {
                std::fputs("no sqlite3 handle\n", stderr);
                return 3;
            }
            watch.db = *static_cast<sqlite3 *const *>(handle.data());
            watch.addAll = addAll;
            watch.changesBefore = sqlite3_total_changes64(watch.db);
            sqlite3_progress_handler(watch.db, 100, holdMidway, &watch);
        }
        if (addAll)
            TimesheetRows::addAllRoutes(dm, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("Mart"),
                                        QStringLiteral("2026"));
        else
            TimesheetRuns::approve(dm, QDate(2026, 3, 15));
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    return 0;
}
