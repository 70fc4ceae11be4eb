/*
 * Backs up, checks and restores the embedded SQLite database file. backUp copies the live database
 * with SQLite's online backup into a ReplacingFile and commits it only once the copy is complete.
 * verify runs an integrity check on a candidate and compares its tables and columns with a schema
 * built in memory from the program's schema script. restore verifies the candidate, copies it into
 * a temporary file beside the database and verifies that copy. It then moves the current database
 * and its side files aside under a timestamped name and commits the copy in its place.
 */
#include "EmbeddedBackup.h"

#include "ConnectionSettings.h"
#include "Errors.h"
#include "ReplacingFile.h"
#include "SqlDialect.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <sqlite3.h>

#include <memory>

namespace EmbeddedBackup {

namespace {

// How long a backup waits for a writer of another connection to finish.
constexpr int BusyLimitMs = 30000;

const QString NotABackup = QStringLiteral("Seçilen dosya bir Tavrelo veritabanı yedeği değil.");

struct Closer
{
    // sqlite3_close is needed even for a handle whose open failed, to release what SQLite
    // allocated.
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle openFile(const QString &path, int flags, const QString &failure)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // The handle is owned before the result is checked, so a failed open is still closed when the
    // throw leaves.
    Handle handle(db);
    if (rc != SQLITE_OK)
        throw AppError(failure + QLatin1Char('\n') + QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    // Locks held by other connections are waited on for up to five seconds before a call gives
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    return handle;
}

// Rows of a one-column statement; throws AppError with `failure` and SQLite's reason.
QStringList column(sqlite3 *db, const QString &sql, const QString &failure)
{
    sqlite3_stmt *statement = nullptr;
    QStringList values;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    // Prepare gives SQLITE_OK, each row SQLITE_ROW and the end SQLITE_DONE. Any other code ends
    // the loop and, since it is not DONE, throws. A failed prepare leaves statement null, which
    // finalize accepts.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw AppError(failure + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errmsg(db)));
    return values;
}

// Table name (upper case) -> its column names (upper case).
QMap<QString, QSet<QString>> tablesOf(sqlite3 *db, const QString &failure)
{
    QMap<QString, QSet<QString>> tables;
    for (const QString &table : column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                                          " AND name NOT LIKE 'sqlite_%'"), failure)) {
        QSet<QString> columns;
        const QString quoted = QString(table).replace(QLatin1Char('\''), QStringLiteral("''"));
        for (const QString &name : column(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(quoted), failure))
            columns.insert(name.toUpper());
        tables.insert(table.toUpper(), columns);
    }
    return tables;
}

// The tables and columns of the program's embedded schema, from its script.
QMap<QString, QSet<QString>> expectedTables()
{
    QFile script(SqlDialect::forKind(DatabaseKind::Embedded).schemaResource());
    if (!script.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Veritabanı şeması okunamadı."));
    // The script runs into a throwaway in-memory database, so the expected layout is exactly what
    // the script creates.
    Handle schema = openFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE, QString());
    char *error = nullptr;
    if (sqlite3_exec(schema.get(), script.readAll().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error);
        sqlite3_free(error);
        throw AppError(QStringLiteral("Veritabanı şeması okunamadı.\n") + reason);
    }
    return tablesOf(schema.get(), QString());
}

QString keptName(const QString &database)
{
    const QFileInfo info(database);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString kept = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-onceki-") + stamp
                                               + QLatin1Char('.') + info.suffix());
    // When the stamped name is taken, "-2", "-3", and so on are appended after the stamp until a
    // name is free.
    for (int n = 2; QFile::exists(kept); ++n)
        kept = info.absoluteDir().filePath(QStringLiteral("%1-onceki-%2-%3.%4")
                                               .arg(info.completeBaseName(), stamp).arg(n).arg(info.suffix()));
    return kept;
}

} // namespace

QString databaseFile(const ConnectionSettings &settings)
{
    // An empty path means the default embedded file. The result is always absolute, so the path
    // comparisons in backUp and restore work.
    const QString path = settings.filePath.isEmpty() ? ConnectionSettings::defaultEmbeddedPath() : settings.filePath;
    return QFileInfo(path).absoluteFilePath();
}

QString suggestedName(const QDate &day)
{
    return QStringLiteral("Tavrelo-yedek-%1.sqlite").arg(day.toString(Qt::ISODate));
}

void backUp(const QString &database, const QString &target)
{
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(database).absoluteFilePath())
        throw AppError(QStringLiteral("Yedek, veritabanının kendi dosyasının üzerine yazılamaz."));
    const QString failure = QStringLiteral("Yedek alınamadı.");
    Handle source = openFile(database, SQLITE_OPEN_READONLY, failure);
    // A database copy holds password hashes: readable by its owner only.
    ReplacingFile file(target, ReplacingFile::Access::OwnerOnly);
    {
        // The copy is opened on ReplacingFile's temporary path. The inner block closes it before
        // commit, so the file is finished when it replaces the target.
        Handle copy = openFile(file.temporaryPath(), SQLITE_OPEN_READWRITE, ReplacingFile::failure(target, QString()));
        sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
        if (!backup)
            throw AppError(failure + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errmsg(copy.get())));
        // One step copies every page under one read lock: a single consistent state.
        QElapsedTimer waited;
        waited.start();
        int rc;
        do {
            // A page count of -1 asks for all remaining pages in one step.
            rc = sqlite3_backup_step(backup, -1);
            // A busy or locked source is retried every 50 ms until BusyLimitMs has passed. After
            // that the last busy code ends the loop and is reported as the failure.
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < BusyLimitMs);
        // finish is called on every path that reaches it, releasing the backup before any throw
        // below.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw AppError(failure + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // Only a complete copy reaches commit; any throw above skips it.
    file.commit();
}

void verify(const QString &candidate)
{
    if (!QFileInfo(candidate).isFile())
        throw AppError(NotABackup + QStringLiteral("\nDosya bulunamadı."));
    Handle db = openFile(candidate, SQLITE_OPEN_READONLY, NotABackup);
    const QString damaged = QStringLiteral("Seçilen dosya bozuk; geri yüklenemez.");
    QStringList problems;
    try {
        problems = column(db.get(), QStringLiteral("PRAGMA integrity_check"), NotABackup);
    } catch (const AppError &e) {
        // A corrupt file can make the check itself fail. That failure is turned into a problem
        // line, while any other error is rethrown.
        if (sqlite3_errcode(db.get()) != SQLITE_CORRUPT)
            throw;
        problems << QString::fromUtf8(sqlite3_errmsg(db.get()));
    }
    // A sound file yields exactly one row, "ok". Otherwise at most the first five problem lines
    // are shown.
    if (problems != QStringList{QStringLiteral("ok")})
        throw AppError(damaged + QLatin1Char('\n') + problems.mid(0, 5).join(QLatin1Char('\n')));
    const QMap<QString, QSet<QString>> present = tablesOf(db.get(), NotABackup);
    QStringList missing;
    const QMap<QString, QSet<QString>> expected = expectedTables();
    // Only missing tables and columns count; extra ones in the candidate are accepted.
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        if (!present.contains(table.key())) {
            missing << table.key();
            continue;
        }
        for (const QString &name : table.value())
            if (!present.value(table.key()).contains(name))
                missing << table.key() + QLatin1Char('.') + name;
    }
    if (!missing.isEmpty()) {
        missing.sort();
        // At most eight missing names are listed, followed by an ellipsis when there are more.
        throw AppError(NotABackup + QStringLiteral("\nEksik: ") + missing.mid(0, 8).join(QStringLiteral(", "))
                       + (missing.size() > 8 ? QStringLiteral(" …") : QString()));
    }
}

QString restore(const QString &candidate, const QString &database)
{
    if (QFileInfo(candidate).absoluteFilePath() == QFileInfo(database).absoluteFilePath())
        throw AppError(QStringLiteral("Seçilen dosya, kullanılan veritabanının kendisi."));
    verify(candidate);
    // The copy is made beside the database first, so a failure leaves the database as it is.
    ReplacingFile copy(database, ReplacingFile::Access::OwnerOnly);
    // A leftover temporary is removed first because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(copy.temporaryPath());
    if (!QFile::copy(candidate, copy.temporaryPath()))
        throw AppError(ReplacingFile::failure(database, QStringLiteral("Yedek kopyalanamadı.")));
    // The copy is verified again, so a copy damaged on the way is not put in place.
    verify(copy.temporaryPath());

    const QString kept = keptName(database);
    // A missing database file is no error, since there is nothing to keep.
    if (QFile::exists(database) && !QFile::rename(database, kept))
        throw AppError(ReplacingFile::failure(database, QStringLiteral("Şimdiki veritabanı saklanamadı.")));
    // SQLite's side files move to the kept name so that they stay with the file they belong to. A
    // failed rename of one of them is ignored.
    for (const char *journal : {"-journal", "-wal", "-shm"})
        if (QFile::exists(database + QLatin1String(journal)))
            QFile::rename(database + QLatin1String(journal), kept + QLatin1String(journal));
    try {
        copy.commit();
    } catch (...) {
        // If the commit fails, only the database file is renamed back; its side files stay under
        // the kept name.
        QFile::rename(kept, database); // the database goes back where it was
        throw;
    }
    return kept;
}

} // namespace EmbeddedBackup
