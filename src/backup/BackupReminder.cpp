/*
 * Keeps the reminder day count in the per-user QSettings, and for each database file the time of
 * its last backup and of the first reminder check. reminder() counts days from the last backup or,
 * when none is recorded, from the first check. It records that first check the first time it runs
 * for a file.
 */
#include "BackupReminder.h"

#include "TurkishFormat.h"
#include "UserSettings.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>

namespace BackupReminder {

namespace {

const QString DaysKey = QStringLiteral("Yedekleme/HatirlatmaGunu");

struct Store : QSettings
{
    // A fresh Store per call opens the same organisation and application settings, so each
    // function reads what the others wrote.
    Store() : QSettings(UserSettings::Organisation, UserSettings::Application) {}
};

// Settings keys name the database file by a digest of its path.
QString keyOf(const QString &database, const char *what)
{
    // Example key: Yedekleme/<first 16 hex digits of the SHA-1 of the absolute path>/SonYedek. A
    // relative and an absolute spelling of one file share a key.
    const QByteArray path = QFileInfo(database).absoluteFilePath().toUtf8();
    return QStringLiteral("Yedekleme/%1/%2")
        .arg(QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16)),
             QString::fromLatin1(what));
}

} // namespace

int days()
{
    bool ok = false;
    const int value = Store().value(DaysKey, DefaultDays).toInt(&ok);
    // A stored zero, a negative value or a non-number falls back to DefaultDays.
    return ok && value > 0 ? value : DefaultDays;
}

void setDays(int value)
{
    Store().setValue(DaysKey, value);
}

QDateTime lastBackup(const QString &database)
{
    return Store().value(keyOf(database, "SonYedek")).toDateTime();
}

void recordBackup(const QString &database, const QDateTime &when)
{
    Store().setValue(keyOf(database, "SonYedek"), when);
}

QString reminder(const QString &database, const QDateTime &now)
{
    Store store;
    const QDateTime last = lastBackup(database);
    QDateTime since = last;
    if (!since.isValid()) {
        const QString firstSeen = keyOf(database, "IlkGorulen");
        since = store.value(firstSeen).toDateTime();
        if (!since.isValid()) {
            // The first call for a file only records now and shows nothing.
            store.setValue(firstSeen, now);
            return {};
        }
    }
    // For example, a last backup 10 days ago with days() at 7 gives "Son yedek: … (10 gün önce)",
    // while 6 days ago gives an empty text.
    if (since.daysTo(now) < days())
        return {};
    if (!last.isValid())
        return QStringLiteral("Veritabanının yedeği hiç alınmadı");
    return QStringLiteral("Son yedek: %1 (%2 gün önce)").arg(TurkishFormat::shortDate(last.date())).arg(last.daysTo(now));
}

} // namespace BackupReminder
