#pragma once

#include <QDate>
#include <QString>

// Copies of the embedded database file, taken and put back while the program runs.
struct ConnectionSettings;

namespace EmbeddedBackup {

// The database file an embedded connection uses, as an absolute path.
QString databaseFile(const ConnectionSettings &settings);

// "Tavrelo-yedek-2026-03-15.sqlite": the name a backup of that day is offered under.
QString suggestedName(const QDate &day);

// Writes a consistent copy of the database file into `target` with SQLite's online
// backup: the rows committed when the copy is taken, whatever other connections do
// meanwhile. The target appears only when complete; throws AppError.
void backUp(const QString &database, const QString &target);

// Refuses (AppError naming the reason) a file that is not an intact SQLite database
// holding every table and column of the program's embedded schema.
void verify(const QString &candidate);

// Puts a verified copy of `candidate` in the database's place; the database it
// replaces (with its journal files) is kept beside it under a dated name, which is
// returned. The database must be closed by every connection of this program.
QString restore(const QString &candidate, const QString &database);

} // namespace EmbeddedBackup
