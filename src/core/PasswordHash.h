#pragma once

#include <QString>

// Argon2id password hashes in libsodium's string form ("$argon2id$v=19$...").
namespace PasswordHash {

// The most characters a password can be typed with: the login window takes no more.
constexpr int MaxTypedLength = 12;

QString hash(const QString &password);              // throws AppError when out of memory
bool verify(const QString &stored, const QString &password);
// Whether a stored SIFRE value is a hash this program wrote (otherwise a clear text from another tool).
bool isHash(const QString &stored);

} // namespace PasswordHash
