#include "Crypt.h"

#include "Errors.h"

namespace {

constexpr quint16 InitialKey = 0x5A3C;
constexpr quint16 Multiplier = 0x6D2B;
constexpr quint16 Addend = 0x1F47;

quint16 nextKey(quint16 key, quint8 scrambled)
{
    return quint16((quint32(key) + scrambled) * Multiplier + Addend);
}

quint8 keyByte(quint16 key)
{
    return quint8(key >> 8);
}

int hexDigit(QChar digit)
{
    const char16_t c = digit.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

quint8 hexPair(const QString &text, qsizetype at)
{
    const int high = hexDigit(text.at(at));
    const int low = hexDigit(text.at(at + 1));
    if (high < 0 || low < 0)
        throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(text.mid(at, 2)));
    return quint8(high * 16 + low);
}

} // namespace

QString TCrypt::Encripta(const QString &S)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(S.size() * 2);
    quint16 key = InitialKey;
    for (const QChar character : S) {
        const quint8 plain = quint8(character.unicode() & 0xFF);
        const quint8 scrambled = plain ^ keyByte(key);
        result += QLatin1Char(Digits[scrambled >> 4]);
        result += QLatin1Char(Digits[scrambled & 0x0F]);
        key = nextKey(key, scrambled);
    }
    return result;
}

QString TCrypt::Desencripta(const QString &S)
{
    const qsizetype pairs = S.size() / 2;
    QString result;
    result.reserve(pairs);
    quint16 key = InitialKey;
    for (qsizetype j = 0; j < pairs; ++j) {
        const quint8 scrambled = hexPair(S, 2 * j);
        result += QChar(char16_t(scrambled ^ keyByte(key)));
        key = nextKey(key, scrambled);
    }
    return result;
}
