/*
 * Turns text into hex digits and back by XORing each byte with a 16-bit key stream. Both
 * directions start from the same key and advance it from the scrambled byte, so the two loops stay
 * in step only while they walk the bytes in the same order. The reader converts each hex pair
 * back, undoes the XOR and then decodes the bytes as text.
 */
#include "Crypt.h"

#include "Errors.h"

#include <QStringDecoder>

namespace {

constexpr quint16 InitialKey = 0x5A3C;
constexpr quint16 Multiplier = 0x6D2B;
constexpr quint16 Addend = 0x1F47;

// The next key depends on the scrambled byte, not the plain one, so the decoder can advance it
// straight from the hex pair it reads. The sum is taken in 32 bits and the product is cut back to
// 16.
quint16 nextKey(quint16 key, quint8 scrambled)
{
    return quint16((quint32(key) + scrambled) * Multiplier + Addend);
}

// Only the key's upper byte is XORed with the data.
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

// Reads the digits at `at` and `at + 1`; the caller keeps `at + 1` inside the text.
quint8 hexPair(const QString &text, qsizetype at)
{
    const int high = hexDigit(text.at(at));
    const int low = hexDigit(text.at(at + 1));
    if (high < 0 || low < 0)
        throw ConversionError(QStringLiteral("'%1' geçerli bir onaltılık (hex) değer değil.").arg(text.mid(at, 2)));
    return quint8(high * 16 + low);
}

} // namespace

QString TCrypt::Encripta(const QString &S)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const QByteArray bytes = S.toUtf8();
    QString result;
    result.reserve(bytes.size() * 2);
    quint16 key = InitialKey;
    for (const char byte : bytes) {
        const quint8 scrambled = quint8(byte) ^ keyByte(key);
        result += QLatin1Char(Digits[scrambled >> 4]);
        result += QLatin1Char(Digits[scrambled & 0x0F]);
        key = nextKey(key, scrambled);
    }
    return result;
}

QString TCrypt::Desencripta(const QString &S)
{
    // Integer division drops a trailing odd digit: five digits give two pairs.
    const qsizetype pairs = S.size() / 2;
    QByteArray bytes;
    bytes.reserve(pairs);
    quint16 key = InitialKey;
    for (qsizetype j = 0; j < pairs; ++j) {
        const quint8 scrambled = hexPair(S, 2 * j);
        bytes += char(scrambled ^ keyByte(key));
        key = nextKey(key, scrambled);
    }
    // Values written before the scrambler took UTF-8 hold one byte per character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A stateless decoder sets an error flag rather than throwing, and the next line checks that
    // flag.
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}
