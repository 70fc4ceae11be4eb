/*
 * Parses a comma-decimal price text into an exact Currency. One regular expression splits the text
 * into digit strings, and the raw count is built from integers without ever passing through a
 * double.
 */
#include "PriceText.h"

#include "Errors.h"

#include <QRegularExpression>

namespace PriceText {

std::optional<Currency> parse(const QString &text, const QString &label)
{
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression price(QStringLiteral("^([0-9]*)(?:,([0-9]*))?$"));
    const auto match = price.match(text);
    QString whole = match.captured(1);
    QString fraction = match.captured(2);
    // The groups are read before the match is checked; on no match they are empty and the throw
    // fires anyway. A lone "," does match, but with both groups empty.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        throw ConversionError(QStringLiteral("\"%1\" alanındaki \"%2\" bir tutar değil.").arg(label, text));
    // Leading zeros of the whole part and trailing zeros of the fraction carry no digit of the price.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Digits are counted after trimming: "007,50" becomes whole "7" and fraction "5", within both
    // limits.
    if (whole.size() > MaxIntegerDigits || fraction.size() > MaxDecimals)
        throw ConversionError(QStringLiteral("\"%1\" en fazla %2 tam ve %3 ondalık basamaklı bir tutar olabilir: \"%4\"")
                                  .arg(label)
                                  .arg(MaxIntegerDigits)
                                  .arg(MaxDecimals)
                                  .arg(text));
    const qint64 units = whole.isEmpty() ? 0 : whole.toLongLong();
    const qint64 fractionRaw = fraction.leftJustified(4, QLatin1Char('0')).toLongLong();
    // Continuing "007,50": the fraction "5" pads to "5000", so 7 × 10000 + 5000 = 75000, which is
    // 7.50. Twelve integer digits times the scale stay far below the 64-bit limit.
    return Currency::fromRaw(units * Currency::Scale + fractionRaw);
}

} // namespace PriceText
