#pragma once

#include <QDateTime>
#include <QString>

// When the embedded database was last backed up, and the reminder the main window
// shows once that is longer ago than the days of the setting "Yedek Hatırlatma Günü"
// (7 unless set). Kept in the per-user settings for the database file it concerns.
namespace BackupReminder {

constexpr int DefaultDays = 7;

int days();
void setDays(int days);

// The last backup of the database file; invalid when none was taken.
QDateTime lastBackup(const QString &database);
void recordBackup(const QString &database, const QDateTime &when);

// The status-bar text for the database at `now`, empty when no reminder is due. A
// database never backed up is counted from the first time the program asked.
QString reminder(const QString &database, const QDateTime &now);

} // namespace BackupReminder
