/*
 * Hashes and checks passwords with libsodium's Argon2id string functions at the interactive cost,
 * screening each stored value by its format and cost before verifying it. Every libsodium call
 * goes through ensureInitialised first. Every verification, real or dummy, goes through
 * verifyHash, which counts it. check keeps a login's cost equal for stored hashes, clear texts and
 * unusable values by falling back to a verification of the fixed dummy hash.
 */
#include "PasswordHash.h"

#include "Errors.h"

#include <QRegularExpression>

#include <sodium.h>

#include <atomic>

namespace PasswordHash {

namespace {

constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A hash of a random 48-character text made with the parameters above: no typed password
// matches it, and verifying it costs what verifying a real one does.
const char DummyHash[] = "$argon2id$v=19$m=65536,t=2,p=1$sypBtn9hi/7wjgI3MCAjcA$isoa13FUMENARlB0CVpLn7ANX/zZAqIjorkqflbAAog";

std::atomic<int> verifications{0};

void ensureInitialised()
{
    // The library is started once per process, on first use. A failed start is remembered, so
    // every later call throws the same error.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("Şifre kitaplığı başlatılamadı."));
}

bool verifyHash(const QByteArray &hashed, const QString &password)
{
    ensureInitialised();
    ++verifications;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hashed.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

// Equal texts in a time that depends on neither text: their digests are compared.
bool equalInConstantTime(const QString &a, const QString &b)
{
    ensureInitialised();
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // Both texts are reduced to digests of one fixed length, so the comparison time does not
    // depend on either text's length.
    unsigned char leftDigest[crypto_generichash_BYTES];
    unsigned char rightDigest[crypto_generichash_BYTES];
    crypto_generichash(leftDigest, sizeof leftDigest, reinterpret_cast<const unsigned char *>(left.constData()),
                       size_t(left.size()), nullptr, 0);
    crypto_generichash(rightDigest, sizeof rightDigest, reinterpret_cast<const unsigned char *>(right.constData()),
                       size_t(right.size()), nullptr, 0);
    return sodium_memcmp(leftDigest, rightDigest, sizeof leftDigest) == 0;
}

} // namespace

QString hash(const QString &password)
{
    ensureInitialised();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), OpsLimit, MemLimit) != 0)
        throw AppError(QStringLiteral("Şifreyi işlemek için yeterli bellek yok."));
    // crypto_pwhash_str writes a NUL-terminated ASCII string into the buffer, which is read here
    // up to that NUL.
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &password)
{
    if (!isHash(stored) || exceedsProgramCost(stored))
        return false;
    return verifyHash(stored.toLatin1(), password);
}

bool isHash(const QString &stored)
{
    // The length bound keeps the value and its terminator within the buffer size that libsodium's
    // string functions use.
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

bool exceedsProgramCost(const QString &stored)
{
    // Each number is capped at ten digits, so toULongLong below cannot overflow its 64-bit result.
    static const QRegularExpression parameters(QStringLiteral("^\\$argon2id\\$v=\\d+\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})\\$"));
    const QRegularExpressionMatch match = parameters.match(stored);
    if (!match.hasMatch())
        return true; // nothing to judge its cost by: not verified either
    const qulonglong memoryKiB = match.captured(1).toULongLong();
    const qulonglong passes = match.captured(2).toULongLong();
    const qulonglong lanes = match.captured(3).toULongLong();
    // MemLimit is in bytes and the hash's m= is in KiB, hence the division. A count above one lane
    // is refused.
    return memoryKiB > MemLimit / 1024 || passes > OpsLimit || lanes > 1;
}

Check check(const QString &stored, const QString &password)
{
    if (isHash(stored) && !exceedsProgramCost(stored))
        return verifyHash(stored.toLatin1(), password) ? Check::Matches : Check::NoMatch;
    // Reached for a clear text or an unusable hash. The dummy verification is spent before the
    // outcome is decided, so neither branch below is cheaper than a real verification.
    spendOneVerification(password);
    if (isHash(stored))
        return Check::NoMatch;
    return equalInConstantTime(stored, password) ? Check::MatchesClearText : Check::NoMatch;
}

void spendOneVerification(const QString &password)
{
    verifyHash(QByteArray(DummyHash), password);
}

int verificationCount()
{
    return verifications.load();
}

} // namespace PasswordHash
