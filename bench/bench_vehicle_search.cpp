// vehicle_search: a plate fragment of three characters typed into the search box of
// the vehicle list over 20,000 vehicles, one key at a time; each key re-queries the
// list and the grid is painted with its hits. Against the same three LIKE statements
// read, every column of every hit, through the raw sqlite3 API on the same
// connection. SQLite file.
//
// Prints "BENCH vehicle_search ours_ms=<x> baseline_ms=<y> ratio=<x/y>" (medians).

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "MemoryTuning.h"
#include "Errors.h"
#include "Permissions.h"
#include "TAracKayit.h"
#include "TDM.h"
#include "Today.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int WarmUpRuns = 2;
constexpr int MeasuredRuns = 11;
constexpr int Vehicles = 20000;
// Typed one key at a time, so the list searches for "K", then "KR", then "KR3".
const QString Fragment = QStringLiteral("KR3");

using BenchDatabase::paint;
using BenchTiming::timed;

// Runs an already prepared and bound query, throwing DatabaseError with the driver's text if it
// fails.
void run(QSqlQuery &query)
{
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
}

// Plates as Turkish plates are written: a province code, one to three letters and
// two to four digits ("34KRA1234"); the other columns filled as an office fills them.
void fillDatabase(Connection &connection)
{
    QSqlDatabase db = connection.database();
    db.transaction();
    QSqlQuery query(db);
    // 23 columns. The values list in the loop must keep the same order, because it is bound by
    // position.
    const QStringList columns = {"PLAKA", "MARKA_MODEL", "MODEL_YILI", "KASKO_BITIS_TARIHI", "SIGORTA_BITIS_TARIHI",
                                 "MUAYENE_BITIS_TARIHI", "DURUMU", "ARAC_SAHIBI", "BANKA", "ARAC_SAHIBI_IBAN",
                                 "ARAC_SAHIBI_TEL", "ARAC_SAHIBI_TEL2", "ARAC_SAHIBI_ADRES", "ARAC_TURU",
                                 "YAKIT_TURU", "KAPASITE", "SURUCU1", "SURUCU1_TEL", "SURUCU2", "SURUCU2_TEL",
                                 "SURUCU3", "SURUCU3_TEL", "ODEME_SEKLI"};
    if (!query.prepare(QStringLiteral("INSERT INTO ARACLAR (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), "?").join(QLatin1Char(',')))))
        throw DatabaseError(query.lastError().text());
    // 21 letters for the letter group of a plate.
    const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ");
    quint32 seed = 12345;
    // A linear congruential step from a fixed seed, so every run builds the same 20,000 vehicles.
    // The result uses the bits from 16 upward, reduced modulo `below`.
    auto random = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(below));
    };
    for (int i = 0; i < Vehicles; ++i) {
        // Province codes from 01 to 81, padded to two digits.
        QString plate = QStringLiteral("%1").arg(random(81) + 1, 2, 10, QLatin1Char('0'));
        // Between one and three letters.
        for (int n = random(3) + 1; n > 0; --n)
            plate += letters.at(random(int(letters.size())));
        // The number is random(9000) + 100 + i % 10, which falls between 100 and 9108, so it has
        // three or four digits.
        plate += QString::number(random(9000) + 100 + i % 10);
        // Each date lies from 2026-01-01 up to 539 days later. The same date is used for the
        // kasko, insurance and inspection ends.
        const QString date = QDate(2026, 1, 1).addDays(random(540)).toString("yyyy-MM-dd 00:00:00");
        const QVariantList values = {
            plate, "Mercedes Sprinter 516", QString::number(2010 + random(16)), date, date, date,
            i % 9 == 0 ? "Pasif" : "Aktif", QStringLiteral("Araç Sahibi %1").arg(i), "Ziraat Bankası",
            QStringLiteral("TR%1 0001 0002 0003 0004 0005 06").arg(i % 100, 2, 10, QLatin1Char('0')),
            "05321234567", "02161234567", QStringLiteral("Atatürk Mah. %1. Sokak No:3 Kadıköy İstanbul").arg(i % 300),
            "Midibus", "Dizel", "27+1", QStringLiteral("Sürücü %1").arg(i), "05551112233", "", "", "", "",
            "Aylık havale"};
        for (const QVariant &value : values)
            query.addBindValue(value);
        run(query);
    }
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
}

// The three statements the list runs, read with the raw API on the connection's handle.
int rawSearch(sqlite3 *handle, const QString &sql, const QString &typed)
{
    const QByteArray text = sql.toUtf8();
    int lastHits = 0;
    // Prepares, runs and finalizes the statement once per typed prefix, as the list re-queries on
    // each key. For "KR3" the patterns are "%K%", "%KR%" and "%KR3%".
    for (int length = 1; length <= typed.size(); ++length) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
        const QByteArray pattern = ('%' + typed.left(length) + '%').toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the pattern, so the pattern's buffer may go at the
        // end of this iteration.
        sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        const int columns = sqlite3_column_count(statement);
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row(columns);
            for (int c = 0; c < columns; ++c) {
                // Every column is read as text and copied into a string, so the baseline pays for
                // reading every hit in full. A NULL column stays an empty string.
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                if (value)
                    row[c].assign(value, size_t(sqlite3_column_bytes(statement, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        // Only the count of the last prefix survives, which is the hit count of the whole
        // fragment.
        lastHits = int(rows.size());
    }
    return lastHits;
}

void vehicleSearch()
{
    TDM dm;
    const QString path = BenchDatabase::openFresh(dm, QStringLiteral("tavrelo-bench-vehicle-search.sqlite"));
    fillDatabase(dm.DB);
    BenchDatabase::logIn(dm, QStringLiteral("Ayşe Yılmaz"));

    auto list = std::make_unique<TAracKayit>();
    list->show();
    paint();
    auto *search = list->findChild<QLineEdit *>(QStringLiteral("EditPlaka"));
    auto *grid = list->findChild<QTableView *>(QStringLiteral("cxGridYS_LISTEDBTableView1"));
    // Before any typing the list must show all 20,000 vehicles.
    if (grid->model()->rowCount() != Vehicles)
        throw AppError(QStringLiteral("the list shows %1 vehicles").arg(grid->model()->rowCount()));

    // The statement the list ran for the whole fragment, with its one parameter as '?'.
    search->setText(Fragment);
    paint();
    const int hits = grid->model()->rowCount();
    QString statement = dm.AraclarDB->sqlText();
    // Turns the named parameter into the positional one that rawSearch binds as parameter 1.
    statement.replace(QStringLiteral(":PLAKA"), QStringLiteral("?"));
    const QVariant handle = dm.DB.database().driver()->handle();
    // The driver's handle is a QVariant holding the sqlite3 pointer of the connection the list
    // uses, so both sides read the same database.
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
    // A fragment with no hits fails the run. So does a raw count that differs from the grid.
    if (hits == 0 || rawSearch(native, statement, Fragment) != hits)
        throw AppError(QStringLiteral("the list and the raw statement disagree (%1 hits)").arg(hits));

    BenchTiming::Rounds rounds(WarmUpRuns, MeasuredRuns);
    for (int round = 0; round < rounds.count(); ++round) {
        // Emptied and painted outside the timing, so each round starts typing into an empty box.
        search->clear();
        paint();
        const double screenMs = timed([&] {
            for (const QChar key : Fragment) {
                search->insert(QString(key));
                paint();
            }
        });
        // After the third key the grid must show the same hits as the untimed check above.
        if (grid->model()->rowCount() != hits)
            throw AppError(QStringLiteral("the grid shows %1 rows, expected %2").arg(grid->model()->rowCount()).arg(hits));
        const double rawMs = timed([&] { rawSearch(native, statement, Fragment); });
        rounds.add(round, screenMs, rawMs);
    }
    // The list is destroyed before DM is cleared and the connection it reads through is closed.
    list.reset();
    DM = nullptr;
    dm.DB.close();
    QFile::remove(path);
    rounds.report("vehicle_search");
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pins today before the list opens.
    Today::fix(QDate(2026, 3, 15));
    try {
        vehicleSearch();
        return 0;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_vehicle_search: %s\n", qPrintable(error.message()));
        return 1;
    }
}
