#pragma once

#include "Errors.h"
#include "Permissions.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// The program's data module on a fresh embedded database in the temp folder, and
// the user the screen benchmarks run as.
namespace BenchDatabase {

// Makes `dm` the data module, on a new file `fileName` with the schema applied.
// Returns the file's path, for removing it afterwards.
inline QString openFresh(TDM &dm, const QString &fileName)
{
    const QString path = QDir::temp().filePath(fileName);
    QFile::remove(path);
    DM = &dm;
    ConnectionSettings settings;
    settings.filePath = path;
    dm.DB.setSettings(settings);
    dm.DB.open();
    dm.DB.applySchema();
    return path;
}

// User 1, shown as `displayName`, holding every flag.
inline void logIn(TDM &dm, const QString &displayName)
{
    dm.KGorunenAd = displayName;
    dm.KKunllaniciNo = QStringLiteral("1");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

// Runs a statement of the benchmark's own set-up; throws DatabaseError naming it.
inline void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
}

// Lets the shown screens lay out and paint.
inline void paint() { QCoreApplication::processEvents(); }

} // namespace BenchDatabase
