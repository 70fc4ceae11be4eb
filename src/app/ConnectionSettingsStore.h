#pragma once

#include "ConnectionSettings.h"

#include <QString>

// The server settings as the "Sunucu" screen stores them.
struct StoredServerSettings
{
    DatabaseKind kind = DatabaseKind::Embedded;
    QString server;     // "host" or "host:port"
    QString user;
    QString password;
    QString database;   // server kinds: the database name; embedded: the database file
    SslMode ssl = SslMode::Default; // server kinds
    QString caFile;     // root certificate file for verify-full on PostgreSQL
    bool accountLogins = false;     // PostgreSQL: each account connects as its own server login
};

// The per-user settings (UserSettings) holding the
// connection the login opens. Every value is kept scrambled with TCrypt.
namespace ConnectionSettingsStore {

inline const QString ServerKey = QStringLiteral("Sunucu Adı");
inline const QString UserKey = QStringLiteral("Kullanıcı Adı");
inline const QString PasswordKey = QStringLiteral("Şifre");
inline const QString DatabaseKey = QStringLiteral("Data");
inline const QString KindKey = QStringLiteral("Sürücü");
inline const QString SslKey = QStringLiteral("SSL");
inline const QString CaFileKey = QStringLiteral("Kök Sertifika");
inline const QString AccountLoginsKey = QStringLiteral("Hesap Girişi");
inline const QString GatePasswordKey = QStringLiteral("Kapı Şifresi");

// Nothing stored gives the embedded database in the user's data folder. Throws AppError
// naming the setting when a stored value does not unscramble or names no known kind.
StoredServerSettings read();

// Writes the four values, then the kind, the SSL mode and the account-login mode; the settings file is readable by
// its owner only.
// Throws AppError when the settings cannot be written.
void write(const StoredServerSettings &values);

// What the connection is opened with: the database defaults to "TOLVAN" on a server; an
// embedded database file named without a folder lies in the user's data folder.
ConnectionSettings toConnectionSettings(const StoredServerSettings &values);

inline ConnectionSettings load() { return toConnectionSettings(read()); }

// The gate login's password on a prepared database (set with the preparation's
// --gate-password): "Kapı Şifresi" of the settings file, kept as typed there, else the
// preparation's default.
QString gatePassword();

// The stored text of each kind.
QString kindText(DatabaseKind kind);

} // namespace ConnectionSettingsStore
