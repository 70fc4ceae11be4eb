#pragma once

#include <QString>

class Connection;

// The accounts of a database whose accounts are server logins. An account's password is
// its login's password: set through the server's own function with a SCRAM verifier
// computed on this computer, so the password never travels; KULLANICILAR holds none.
namespace ServerAccounts {

inline const QString NameTakenMessage =
    QStringLiteral("Bu kullanıcı adı zaten kullanılıyor. Lütfen başka bir kullanıcı adı yazınız.");
inline const QString NameTooLongMessage =
    QStringLiteral("Kullanıcı adı sunucu girişi için çok uzun: en çok 63 bayt olabilir "
                   "(Türkçe harfler ikişer bayt sayılır).");
// PostgreSQL's limit on a role name, in bytes of UTF-8.
constexpr int MaxNameBytes = 63;

// Whether the connection is an account's own server login (a prepared database).
bool inUse(const Connection &connection);

// Why a new account cannot take the name (empty when it can): one of the messages above.
QString refusal(Connection &connection, const QString &name);

// Adds the account and gives it its login with the password, in one transaction; nothing
// stays when either fails. Returns the account's KIMLIK.
qint64 add(Connection &connection, const QString &name, const QString &password, const QString &type,
           const QString &displayName);

// Sets the password of the account's login, creating the login when the account has none.
void setPassword(Connection &connection, qint64 accountNo, const QString &name, const QString &password);

} // namespace ServerAccounts
