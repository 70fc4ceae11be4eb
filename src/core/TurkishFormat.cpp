/*
 * Converts numbers and dates to and from Turkish text: decimal comma, dot-grouped thousands and
 * day-first dates. general() and groupedFixed() start from QString::number's locale-free output
 * and then swap the separators, so the machine's locale never enters. money() and withFormat()
 * both go through groupedFixed(). The parsers throw ConversionError instead of returning a flag.
 */
#include "TurkishFormat.h"

#include "Errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace TurkishFormat {

QString general(double value)
{
    // Negative zero also compares equal to 0, so it prints as "0" and never "-0".
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1+0.2 comes out as "0.3", not
    // 0.30000000000000004.
    QString text = QString::number(value, 'g', 15);
    const qsizetype exponentAt = text.indexOf(QLatin1Char('e'));
    if (exponentAt >= 0) {
        // 1e-05 -> 1E-5, 1e+20 -> 1E20
        QString mantissa = text.left(exponentAt);
        const int exponent = text.mid(exponentAt + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // Only the decimal point needs swapping, because 'g' output has no grouping to clash with it.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

static QString groupedFixed(double value, int decimals)
{
    const bool negative = std::signbit(value) && value != 0;
    // The sign is taken off before formatting, so grouping sees digits only; 'f' rounds to the
    // requested decimals.
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString fraction;
    // With zero decimals there is no dot, and the whole text stays as the integer part.
    if (decimals > 0) {
        const qsizetype dot = digits.indexOf(QLatin1Char('.'));
        fraction = QLatin1Char(',') + digits.mid(dot + 1);
        digits.truncate(dot);
    }
    // Dots go in from the right every three digits: "1234567" becomes "1.234.567", while three
    // digits or fewer get none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    auto hasNonZeroDigit = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    };
    // A negative value that rounds to all zeros, such as -0.004 at two decimals giving "0,00",
    // loses its minus sign.
    const bool allZero = !hasNonZeroDigit(digits) && !hasNonZeroDigit(fraction);
    return (negative && !allZero ? QStringLiteral("-") : QString()) + digits + fraction;
}

QString money(double value)
{
    return groupedFixed(value, 2) + QStringLiteral(" TL");
}

QString withFormat(double value, const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return general(value);
    // Number part: the run of #,0. characters; anything after it is a literal suffix.
    static const QRegularExpression pattern(QStringLiteral("^([#0,]*)(?:\\.(0+))?(.*)$"));
    const auto match = pattern.match(displayFormat);
    if (!match.hasMatch())
        return general(value);
    // The decimals are the zeros after the dot: "###,##0.00 TL" gives 2 decimals and the suffix "
    // TL". The commas in the format are not inspected, because groupedFixed() always groups.
    const int decimals = int(match.captured(2).size());
    return groupedFixed(value, decimals) + match.captured(3);
}

double parseNumber(const QString &text)
{
    // Accepts surrounding spaces, an optional sign, digits with an optional comma part or a bare
    // comma fraction, and an optional exponent: "-1,5", ",5" and "3e2" all pass. Any dot, as in
    // "1.000", fails here, so dot-grouped text is refused rather than misread.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+(,\\d*)?|,\\d+)([eE][-+]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        throw ConversionError::notANumber(text);
    QString canonical = text.trimmed();
    canonical.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = canonical.toDouble(&ok);
    if (!ok)
        throw ConversionError::notANumber(text);
    return value;
}

bool isNumber(const QVariant &value)
{
    // Only numeric metatypes count, so a number held as text is not a number here.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString longTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // Exact midnight is taken as a date-only value, so a time of 00:00:00 is never shown.
    if (value.time() == QTime(0, 0))
        return shortDate(value.date());
    return shortDate(value.date()) + QLatin1Char(' ') + longTime(value.time());
}

QDateTime parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The formats with a time are tried before those without, and the zero-padded form before the
    // unpadded one. The whole trimmed text must fit a format, so trailing text fails every one.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("d.M.yyyy H:mm:ss"),
                                  QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, format);
        if (parsed.isValid())
            return parsed;
    }
    throw ConversionError::notADate(text);
}

} // namespace TurkishFormat
