/*
 * Fills the connection settings from typed host text and picks the default file of the embedded
 * database.
 */
#include "ConnectionSettings.h"

#include <QDir>
#include <QStandardPaths>

void ConnectionSettings::setHostText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The last colon is taken: "db:5433" splits into "db" and 5433. A tail that is not a port from
    // 1 to 65535, or a leading colon, keeps the whole text as the host with port 0.
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int parsedPort = colon > 0 ? trimmed.mid(colon + 1).toInt(&ok) : 0;
    if (ok && parsedPort > 0 && parsedPort < 65536) {
        host = trimmed.left(colon);
        port = parsedPort;
    } else {
        host = trimmed;
        port = 0;
    }
}

QString ConnectionSettings::defaultEmbeddedPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The folder is created first so that SQLite can create the file inside it.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("tavrelo.sqlite"));
}
