// timesheet_load: one firm's month of the timesheet (5,000 of 200,000 rows) loaded into
// PuantajDB of a fresh data module, row totals included, against the same query read
// with the raw sqlite3 API summing the 31 day cells of each row.
//
// Prints "BENCH timesheet_load ours_ms=<x> baseline_ms=<y> ratio=<x/y>" (medians).
//
// timesheet_load_pg: the same month (5,000 rows, a firm's month of a sample data set
// of 10,000) from the PostgreSQL server of TAVRELO_TEST_PG_HOST/PORT/USER, against the
// statement run with libpq's PQexecParams reading every column of every row and summing
// the day cells. Skipped without a server.
//
// timesheet_memory: the heap bytes the same load adds (the allocator's count of bytes in
// use before and after a second open, the first having warmed SQLite's page cache),
// against the sum of the UTF-8 lengths of the loaded values as the grid shows them,
// NULLs left out. Prints "BENCH timesheet_memory ours_bytes=<x> baseline_bytes=<y> ratio=<x/y>".

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "MemoryTuning.h"
#include "Errors.h"
#include "SampleData.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WarmUpRuns = 2;
constexpr int MeasuredRuns = 15;
constexpr int TotalRows = 200000;
constexpr int RowsOfTheMonth = 5000;

// 8 firms x 20 projects x 250 routes x 5 months = 200,000 rows; a firm's month holds 5,000.
SampleDataSize benchSize()
{
    SampleDataSize size;
    size.firms = 8;
    size.projectsPerFirm = 20;
    size.routesPerProject = 250;
    size.vehicles = 2000;
    size.users = 1;
    size.months = 5;
    size.vouchersPerVehicle = 1;
    return size;
}
const QDate generatedOn(2026, 5, 20);
const char *const month = "Nisan"; // an approved month with every working day entered
const char *const year = "2026";

const QStringList timesheetQuery = {
    QStringLiteral(" select * from tPuantaj where PUANTAJ_KIMLIK>0"), QStringLiteral(" AND FIRMA_KIMLIK=:F"),
    QStringLiteral(" AND DONEM_AY=:AY"), QStringLiteral(" AND DONEM_YIL=:YIL")};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Read-only access with the raw API, for the cache check and the baseline.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    }
    ~RawDatabase() { sqlite3_close(m_handle); }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return statement;
    }
    qint64 scalar(const QByteArray &sql)
    {
        sqlite3_stmt *statement = prepare(sql);
        const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3 *m_handle = nullptr;
};

// Rename the file (v2, v3...) when the generator's rows change, so no stale copy is reused.
QString databasePath() { return QDir::temp().filePath(QStringLiteral("tavrelo-bench-timesheet-v1.sqlite")); }

// The firm whose month is loaded; the database file is built once and reused by later runs.
QString prepareDatabase()
{
    const QString path = databasePath();
    if (QFile::exists(path)) {
        RawDatabase cached(path);
        if (cached.scalar("SELECT COUNT(*) FROM tPuantaj") == TotalRows)
            return QString::number(cached.scalar("SELECT MIN(KIMLIK) FROM FIRMALAR"));
    }
    std::fprintf(stderr, "bench_timesheet: building %s (once)\n", qPrintable(path));
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QList<int> firms;
    {
        Connection connection(QStringLiteral("bench-fill"));
        ConnectionSettings settings;
        settings.filePath = building;
        connection.setSettings(settings);
        connection.open();
        connection.applySchema();
        firms = SampleData::generate(connection, benchSize(), generatedOn);
    }
    QFile::remove(path);
    if (!QFile::rename(building, path))
        throw AppError(QStringLiteral("cannot move %1 to %2").arg(building, path));
    return QString::number(firms.first());
}

struct Load
{
    double milliseconds;
    int rows;
    double trips;
};

ConnectionSettings fileSettings(const QString &path)
{
    ConnectionSettings settings;
    settings.filePath = path;
    return settings;
}

// The firm's month, ready to open, in the data module on the database of `settings`.
Dataset &prepareMonth(TDM &dm, const ConnectionSettings &settings, const QString &firm)
{
    dm.DB.setSettings(settings);
    dm.DB.open();
    Dataset &puantaj = *dm.PuantajDB;
    puantaj.setSql(timesheetQuery);
    puantaj.setParam(QStringLiteral("F"), firm);
    puantaj.setParam(QStringLiteral("AY"), QString::fromUtf8(month));
    puantaj.setParam(QStringLiteral("YIL"), QString::fromUtf8(year));
    return puantaj;
}

Load loadWithDataset(const ConnectionSettings &settings, const QString &firm)
{
    TDM dm;
    Dataset &puantaj = prepareMonth(dm, settings, firm);

    const Clock::time_point start = Clock::now();
    puantaj.open();
    const double elapsed = millisecondsSince(start);

    const int trips = puantaj.fieldIndex(QStringLiteral("TOPLAM_TUR"));
    double sum = 0;
    for (int row = 0; row < puantaj.rowCount(); ++row)
        sum += puantaj.valueAt(row, trips).toDouble();
    return {elapsed, puantaj.rowCount(), sum};
}

Load loadWithSqlite(const QString &path, const QString &firm)
{
    RawDatabase db(path);
    const QByteArray firmText = firm.toUtf8();

    const Clock::time_point start = Clock::now();
    sqlite3_stmt *statement = db.prepare(timesheetQuery.join(QLatin1Char('\n')).toUtf8());
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":F"), firmText.constData(), -1,
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":AY"), month, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":YIL"), year, -1, SQLITE_STATIC);
    int dayColumns[31];
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const char *name = sqlite3_column_name(statement, c);
        if (name[0] == 'G' && name[1] >= '1' && name[1] <= '9')
            dayColumns[std::atoi(name + 1) - 1] = c;
    }
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int column : dayColumns)
            if (sqlite3_column_type(statement, column) != SQLITE_NULL)
                sum += sqlite3_column_double(statement, column);
    }
    sqlite3_finalize(statement);
    return {millisecondsSince(start), rows, sum};
}

struct Memory
{
    qint64 heapBytes;
    qint64 shownBytes;
};

Memory memoryOfTheMonth(const QString &path, const QString &firm)
{
    TDM dm;
    Dataset &puantaj = prepareMonth(dm, fileSettings(path), firm);
    puantaj.open();
    puantaj.close();
    const qint64 before = qint64(mallinfo2().uordblks);
    puantaj.open();
    const qint64 heapBytes = qint64(mallinfo2().uordblks) - before;
    qint64 shownBytes = 0;
    for (int row = 0; row < puantaj.rowCount(); ++row)
        for (int field = 0; field < puantaj.fieldCount(); ++field)
            if (!puantaj.valueAt(row, field).isNull())
                shownBytes += puantaj.displayTextAt(row, field).toUtf8().size();
    return {heapBytes, shownBytes};
}

// The month on the server: a sample data set of one firm over two months.
QString fillServer(const ConnectionSettings &settings)
{
    Connection connection(QStringLiteral("bench-fill-server"));
    connection.setSettings(settings);
    connection.open();
    connection.applySchema();
    SampleDataSize size = benchSize();
    size.firms = 1;
    size.months = 2;
    return QString::number(SampleData::generate(connection, size, generatedOn).first());
}

Load loadWithLibpq(const ConnectionSettings &settings, const QString &firm)
{
    const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port),
                     user = settings.user.toUtf8(), database = settings.database.toUtf8();
    const char *keys[] = {"host", "port", "user", "dbname", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), database.constData(), nullptr};
    PGconn *connection = PQconnectdbParams(keys, values, 0);
    struct Closer { PGconn *c; ~Closer() { PQfinish(c); } } closer{connection};
    if (PQstatus(connection) != CONNECTION_OK)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(connection)));
    const QByteArray firmText = firm.toUtf8();
    const char *params[] = {firmText.constData(), month, year};

    int rows = 0;
    double sum = 0;
    const double elapsed = BenchTiming::timed([&] {
        PGresult *result = PQexecParams(connection,
                                        "select * from tPuantaj where PUANTAJ_KIMLIK>0 AND FIRMA_KIMLIK=$1"
                                        " AND DONEM_AY=$2 AND DONEM_YIL=$3",
                                        3, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const QString message = QString::fromUtf8(PQresultErrorMessage(result));
            PQclear(result);
            throw DatabaseError(message);
        }
        const int columns = PQnfields(result);
        std::vector<bool> isDay(columns);
        for (int c = 0; c < columns; ++c) {
            const char *name = PQfname(result, c);
            isDay[c] = (name[0] == 'g' || name[0] == 'G') && name[1] >= '1' && name[1] <= '9';
        }
        rows = PQntuples(result);
        qint64 bytes = 0;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, row, c))
                    continue;
                const char *value = PQgetvalue(result, row, c);
                bytes += PQgetlength(result, row, c);
                if (isDay[c])
                    sum += std::strtod(value, nullptr);
            }
        PQclear(result);
        if (bytes == 0)
            throw DatabaseError(QStringLiteral("the month read no values"));
    });
    return {elapsed, rows, sum};
}

// Loads the month from a server, the data module against libpq; false without a server.
bool benchServerLoad()
{
    if (!BenchDatabase::serverAvailable()) {
        std::fprintf(stderr, "bench_timesheet: timesheet_load_pg skipped, no TAVRELO_TEST_PG_PORT\n");
        return true;
    }
    BenchDatabase::ServerDatabase server(QStringLiteral("tavrelo_bench_load"));
    const QString firm = fillServer(server.settings());
    BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
    for (int round = 0; round < rounds.count(); ++round) {
        const Load dataset = loadWithDataset(server.settings(), firm);
        const Load raw = loadWithLibpq(server.settings(), firm);
        if (dataset.rows != RowsOfTheMonth || raw.rows != RowsOfTheMonth || dataset.trips != raw.trips) {
            std::fprintf(stderr, "bench_timesheet: server rows %d/%d, trips %.1f/%.1f differ from the expected load\n",
                         dataset.rows, raw.rows, dataset.trips, raw.trips);
            return false;
        }
        rounds.add(round, dataset.milliseconds, raw.milliseconds);
    }
    rounds.report("timesheet_load_pg");
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    try {
        const QString firm = prepareDatabase();
        const QString path = databasePath();
        std::vector<double> ours, baseline;
        for (int run = 0; run < WarmUpRuns + MeasuredRuns; ++run) {
            const Load dataset = loadWithDataset(fileSettings(path), firm);
            const Load raw = loadWithSqlite(path, firm);
            if (dataset.rows != RowsOfTheMonth || raw.rows != RowsOfTheMonth || dataset.trips != raw.trips) {
                std::fprintf(stderr, "bench_timesheet: rows %d/%d, trips %.1f/%.1f differ from the expected load\n",
                             dataset.rows, raw.rows, dataset.trips, raw.trips);
                return 1;
            }
            if (run >= WarmUpRuns) {
                ours.push_back(dataset.milliseconds);
                baseline.push_back(raw.milliseconds);
            }
        }
        const double oursMs = median(ours);
        const double baselineMs = median(baseline);
        std::printf("BENCH timesheet_load ours_ms=%.3f baseline_ms=%.3f ratio=%.3f\n", oursMs, baselineMs,
                    oursMs / baselineMs);
        const Memory memory = memoryOfTheMonth(path, firm);
        std::printf("BENCH timesheet_memory ours_bytes=%lld baseline_bytes=%lld ratio=%.3f\n",
                    memory.heapBytes, memory.shownBytes, double(memory.heapBytes) / double(memory.shownBytes));
        return benchServerLoad() ? 0 : 1;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_timesheet: %s\n", qPrintable(error.message()));
        return 1;
    }
}
