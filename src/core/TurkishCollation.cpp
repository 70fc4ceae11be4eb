#include "TurkishCollation.h"

#include <QString>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Letters of the alphabet in order, lower case; q, w and x follow their Latin neighbours.
constexpr char16_t Alphabet[] = u"abc\u00e7defg\u011fh\u0131ijklmno\u00f6pqrs\u015ftu\u00fcvwxyz";
constexpr int AlphabetSize = int(std::size(Alphabet)) - 1;

enum Group : int { Punctuation = 0, Digit = 1, Letter = 2, OtherLetter = 3 };

constexpr char16_t turkishLower(char16_t c)
{
    if (c == u'I')
        return u'\u0131';
    if (c == u'\u0130')
        return u'i';
    return c < 128 ? (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : QChar::toLower(c);
}

constexpr int alphabetRank(char16_t lower)
{
    for (int i = 0; i < AlphabetSize; ++i)
        if (Alphabet[i] == lower)
            return i;
    return -1;
}

constexpr int asciiWeight(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return (Digit << 20) | (c - u'0');
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return (Letter << 20) | alphabetRank(turkishLower(c));
    return (Punctuation << 20) | c;
}

// Primary weights of the ASCII characters, which plates, codes and most names consist of.
constexpr std::array<int, 128> AsciiWeights = [] {
    std::array<int, 128> weights{};
    for (char16_t c = 0; c < 128; ++c)
        weights[c] = asciiWeight(c);
    return weights;
}();

// Primary weight: group in the high bits, order inside the group below.
int primaryWeight(char16_t c)
{
    if (c < 128)
        return AsciiWeights[c];
    const QChar ch(c);
    if (ch.isDigit())
        return (Digit << 20) | ch.digitValue();
    if (!ch.isLetter())
        return (Punctuation << 20) | c;
    char16_t lower = turkishLower(c);
    int rank = alphabetRank(lower);
    if (rank < 0) {
        // An accented letter outside the alphabet sorts as its base letter.
        const QString decomposed = QChar(lower).decomposition();
        if (!decomposed.isEmpty()) {
            lower = decomposed.at(0).unicode();
            rank = alphabetRank(lower);
        }
    }
    if (rank >= 0)
        return (Letter << 20) | rank;
    return (OtherLetter << 20) | lower;
}

int sign(int value) { return (value > 0) - (value < 0); }

bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

} // namespace

int TurkishCollation::compare(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) {
            if (const int d = primaryWeight(x) - primaryWeight(y))
                return sign(d);
        }
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Same letters: lower case first, then by code point.
    for (qsizetype i = 0; i < common; ++i) {
        const QChar x = a[i], y = b[i];
        if (x == y)
            continue;
        if (x.isLower() != y.isLower())
            return x.isLower() ? -1 : 1;
        return x.unicode() < y.unicode() ? -1 : 1;
    }
    return 0;
}

int TurkishCollation::compareUtf8(const char *a, qsizetype lengthA, const char *b, qsizetype lengthB)
{
    // ASCII texts compare byte by byte, as compare() orders their UTF-16 forms.
    const qsizetype common = std::min(lengthA, lengthB);
    qsizetype firstDifference = -1;
    bool ascii = true;
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 128) {
            ascii = false;
            break;
        }
        if (x != y) {
            if (const int d = AsciiWeights[x] - AsciiWeights[y])
                return sign(d);
            if (firstDifference < 0)
                firstDifference = i;
        }
    }
    if (ascii) {
        // Equal so far; any further bytes are further characters, so the shorter comes first.
        if (lengthA != lengthB)
            return lengthA < lengthB ? -1 : 1;
        if (firstDifference < 0)
            return 0;
        const char x = a[firstDifference], y = b[firstDifference];
        if (isAsciiLower(x) != isAsciiLower(y))
            return isAsciiLower(x) ? -1 : 1;
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return compare(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
}
