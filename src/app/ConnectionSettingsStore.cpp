/*
 * Maps the connection settings to and from the per-user QSettings store, with each value scrambled
 * by TCrypt, and turns stored values into the ConnectionSettings a connection opens with. Reading
 * unscrambles each key and maps the kind and SSL texts back to enums. An unreadable or unknown
 * value throws an AppError naming the key. Writing first restricts file permissions outside
 * Windows, then stores every field and checks the sync status. The gate password is the one value
 * read as typed, without unscrambling.
 */
#include "ConnectionSettingsStore.h"

#include "Crypt.h"
#include "Errors.h"
#include "ServerPreparation.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace ConnectionSettingsStore {

namespace {

const QString EmbeddedText = QStringLiteral("SQLite");
const QString PostgreSqlText = QStringLiteral("PostgreSQL");
const QString SqlServerText = QStringLiteral("SQLServer");
// The SSL modes as stored; nothing stored is the driver's default.
const QString SslRequireText = QStringLiteral("require");
const QString SslVerifyFullText = QStringLiteral("verify-full");
const QString AccountLoginsText = QStringLiteral("Evet");

// Each ConversionError from TCrypt becomes an AppError that names only the key and asks the user
// to save the settings again.
QString unscrambled(const QSettings &settings, const QString &key)
{
    try {
        return TCrypt::Desencripta(settings.value(key).toString());
    } catch (const ConversionError &) {
        // The value itself stays out of the message: it may be the scrambled password.
        throw AppError(QStringLiteral("Sunucu ayarlarındaki \"%1\" değeri okunamadı; veritabanına bağlanılmadı.\n"
                                      "Lütfen \"Sunucu\" ekranından ayarları yeniden kaydediniz.")
                           .arg(key));
    }
}

// Exact, case-sensitive match against the stored texts; for example "postgresql" is not recognised
// and throws.
DatabaseKind kindFromText(const QString &text)
{
    if (text == EmbeddedText)
        return DatabaseKind::Embedded;
    if (text == PostgreSqlText)
        return DatabaseKind::PostgreSql;
    if (text == SqlServerText)
        return DatabaseKind::SqlServer;
    throw AppError(QStringLiteral("Sunucu ayarlarındaki \"%1\" değeri tanınmıyor: %2.\n"
                                  "Lütfen \"Sunucu\" ekranından ayarları yeniden kaydediniz.")
                       .arg(KindKey, text));
}

SslMode sslFromText(const QString &text)
{
    // Empty text, which sslText writes for SslMode::Default, reads back as Default.
    if (text.isEmpty())
        return SslMode::Default;
    if (text == SslRequireText)
        return SslMode::Require;
    if (text == SslVerifyFullText)
        return SslMode::VerifyFull;
    throw AppError(QStringLiteral("Sunucu ayarlarındaki \"%1\" değeri tanınmıyor: %2.\n"
                                  "Lütfen \"Sunucu\" ekranından ayarları yeniden kaydediniz.")
                       .arg(SslKey, text));
}

// Default maps to an empty string, so that sslFromText turns it back into Default on the next
// read.
QString sslText(SslMode mode)
{
    switch (mode) {
    case SslMode::Default: break;
    case SslMode::Require: return SslRequireText;
    case SslMode::VerifyFull: return SslVerifyFullText;
    }
    return {};
}

#ifndef Q_OS_WIN
// Before a secret is written: the settings folder is the owner's alone and the file, made
// now when missing, owner-only. QSettings replaces the file through a temporary copy that
// keeps the permissions of the file it replaces, so it stays owner-only.
void makeOwnerOnly(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).path();
    QDir().mkpath(folder);
    const auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        throw AppError(QStringLiteral("Ayar klasörünün izinleri ayarlanamadı: %1").arg(folder));
    QFile file(fileName);
    // Creates the file only when it is missing, already owner read/write at creation; an existing
    // file is left to setPermissions below.
    if (!file.exists() && file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
    if (!QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("Ayar dosyasının izinleri ayarlanamadı: %1").arg(fileName));
}
#endif

} // namespace

QString kindText(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Embedded: return EmbeddedText;
    case DatabaseKind::PostgreSql: return PostgreSqlText;
    case DatabaseKind::SqlServer: return SqlServerText;
    }
    // Reached only for a value outside the enum, which is then stored as the embedded kind.
    return EmbeddedText;
}

QString gatePassword()
{
    // Kept as typed into the settings file: the gate login can ask one question and nothing else.
    const QString stored = QSettings(UserSettings::Organisation, UserSettings::Application).value(GatePasswordKey).toString();
    // An empty or missing value falls back to the preparation's default gate password.
    return stored.isEmpty() ? ServerPreparation::DefaultGatePassword : stored;
}

StoredServerSettings read()
{
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    StoredServerSettings values;
    values.server = unscrambled(settings, ServerKey);
    values.user = unscrambled(settings, UserKey);
    values.password = unscrambled(settings, PasswordKey);
    values.database = unscrambled(settings, DatabaseKey);
    const QString kind = unscrambled(settings, KindKey);
    if (!kind.isEmpty())
        values.kind = kindFromText(kind);
    else
        // Settings written before the kind was stored named an SQL Server.
        values.kind = values.server.isEmpty() ? DatabaseKind::Embedded : DatabaseKind::SqlServer;
    values.ssl = sslFromText(unscrambled(settings, SslKey));
    values.caFile = unscrambled(settings, CaFileKey);
    // Account logins count only for PostgreSQL, and only when the stored text is exactly "Evet";
    // any other kind reads false whatever is stored.
    values.accountLogins =
        values.kind == DatabaseKind::PostgreSql && unscrambled(settings, AccountLoginsKey) == AccountLoginsText;
    return values;
}

void write(const StoredServerSettings &values)
{
    QSettings settings(UserSettings::Organisation, UserSettings::Application);
#ifndef Q_OS_WIN
    // Must run before the first setValue, so that the secrets are never written to a file others
    // can read.
    makeOwnerOnly(settings.fileName());
#endif
    settings.setValue(ServerKey, TCrypt::Encripta(values.server));
    settings.setValue(UserKey, TCrypt::Encripta(values.user));
    settings.setValue(PasswordKey, TCrypt::Encripta(values.password));
    settings.setValue(DatabaseKey, TCrypt::Encripta(values.database));
    settings.setValue(KindKey, TCrypt::Encripta(kindText(values.kind)));
    settings.setValue(SslKey, TCrypt::Encripta(sslText(values.ssl)));
    settings.setValue(CaFileKey, TCrypt::Encripta(values.caFile));
    settings.setValue(AccountLoginsKey, TCrypt::Encripta(values.accountLogins ? AccountLoginsText : QString()));
    // sync forces the write now so that its status can be checked; a failed write throws instead
    // of being lost.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Sunucu ayarları kaydedilemedi: %1").arg(settings.fileName()));
}

ConnectionSettings toConnectionSettings(const StoredServerSettings &values)
{
    ConnectionSettings settings;
    settings.kind = values.kind;
    // An embedded database keeps only its file path, and host, user, password and SSL stay at
    // their defaults. A name without a folder, for example "firma.db", lands in the folder of the
    // default embedded path; QDir::filePath keeps an absolute name as it is.
    if (values.kind == DatabaseKind::Embedded) {
        if (!values.database.isEmpty())
            settings.filePath = QFileInfo(ConnectionSettings::defaultEmbeddedPath()).dir().filePath(values.database);
        return settings;
    }
    settings.setHostText(values.server);
    settings.ssl = values.ssl;
    settings.caFile = values.caFile;
    settings.accountLogins = values.kind == DatabaseKind::PostgreSql && values.accountLogins;
    // With account logins the stored user and password are not copied, so they stay empty for the
    // account's own.
    if (!settings.accountLogins) {
        settings.user = values.user;
        settings.password = values.password;
    }
    // An empty stored name keeps the ConnectionSettings default database.
    if (!values.database.isEmpty())
        settings.database = values.database;
    return settings;
}

} // namespace ConnectionSettingsStore
