/*
 * Checks Turkish tax and identity numbers by their digit rules and reports which scheme a text
 * satisfies. require is the throwing form used on entry boxes.
 */
#include "TaxNumber.h"

#include "Errors.h"

namespace TaxNumber {

namespace {

bool allDigits(const QString &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    // Only ASCII digits pass, so digit() below always yields 0 to 9.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int digit(const QString &text, int position)
{
    return text.at(position).unicode() - '0';
}

} // namespace

bool isValidVkn(const QString &text)
{
    if (!allDigits(text, 10))
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const int shifted = (digit(text, i) + 9 - i) % 10;
        int weighted = (shifted * (1 << (9 - i))) % 9;
        // A nonzero shifted value whose weighted product is divisible by 9 counts as 9, not 0. For
        // example, a leading 0 shifts to 9, and 9 × 512 is divisible by 9, so it adds 9.
        if (shifted != 0 && weighted == 0)
            weighted = 9;
        sum += weighted;
    }
    return (10 - sum % 10) % 10 == digit(text, 9);
}

bool isValidTckn(const QString &text)
{
    if (!allDigits(text, 11) || digit(text, 0) == 0)
        return false;
    int odd = 0;
    int even = 0;
    for (int i = 0; i < 9; ++i)
        (i % 2 == 0 ? odd : even) += digit(text, i);
    // C++ % keeps the sign of a negative difference, so 10 is added back: odd 1 and even 10 give
    // −3, which becomes 7.
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    const int eleventh = (odd + even + tenth) % 10;
    return digit(text, 9) == tenth && digit(text, 10) == eleventh;
}

Kind kindOf(const QString &text)
{
    // The two schemes need different lengths, so at most one check can pass and their order does
    // not change the result.
    if (isValidVkn(text))
        return Kind::Vkn;
    if (isValidTckn(text))
        return Kind::Tckn;
    return Kind::None;
}

QString schemeName(Kind kind)
{
    switch (kind) {
    case Kind::Vkn: return QStringLiteral("VKN");
    case Kind::Tckn: return QStringLiteral("TCKN");
    case Kind::None: break;
    }
    return QString();
}

void require(const QString &text, const QString &label)
{
    if (kindOf(text) != Kind::None)
        return;
    throw ConversionError(
        QStringLiteral("\"%1\" kutusundaki numara geçerli bir vergi kimlik numarası (10 hane) ya da "
                       "T.C. kimlik numarası (11 hane) değil; rakamlarını kontrol ediniz.")
            .arg(label));
}

} // namespace TaxNumber
