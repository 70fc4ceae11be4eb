#pragma once

#include <QString>

// Argon2id password hashes in libsodium's string form ("$argon2id$v=19$...").
namespace PasswordHash {

// The most characters a password can be typed with: the login window takes no more.
constexpr int MaxTypedLength = 12;
// The fewest characters a new password may have, and what a shorter one is told.
constexpr int MinNewLength = 8;
inline const QString TooShortMessage = QStringLiteral("Şifre en az 8 karakter olmalıdır.");

QString hash(const QString &password);              // throws AppError when out of memory
// False without verifying for a value that is no hash or whose cost exceeds the program's own.
bool verify(const QString &stored, const QString &password);
// Whether a stored SIFRE value is a hash this program wrote (otherwise a clear text from another tool).
bool isHash(const QString &stored);
// Whether a hash asks for more memory, passes or lanes than the program's own hashes: such a
// value is never verified, so a planted hash cannot tie up the workstation.
bool exceedsProgramCost(const QString &stored);

// What a typed password makes of one stored SIFRE value.
enum class Check { NoMatch, Matches, MatchesClearText };

// Every call costs exactly one hash verification, whatever the stored value holds: a hash
// is verified; a clear text (older data) is compared in constant time and a dummy hash
// verified; an over-cost hash is not touched and the dummy verified instead.
Check check(const QString &stored, const QString &password);
// The cost of a check for a name nobody has: one verification against the dummy hash.
void spendOneVerification(const QString &password);

// Hash verifications run so far in this process (tests count them).
int verificationCount();

} // namespace PasswordHash
