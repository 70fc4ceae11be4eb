/*
 * Turns report values into display texts: numbers go through Currency, are rounded half away from
 * zero by roundHalfUp and grouped with dots and a decimal comma, dates take the short or full
 * Turkish form, and other values keep their text unless a number or date format can parse it.
 */
#include "DisplayFormat.h"

#include "Errors.h"
#include "TurkishFormat.h"

#include <QDateTime>

namespace {

// Returns 10 to the power of `exponent`; zero or a negative exponent gives 1.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// "1.234,50" from a Currency rounded to `decimals`.
QString grouped(Currency value, int decimals)
{
    const qint64 raw = DisplayFormat::roundHalfUp(value, decimals).raw();
    const qint64 unit = powerOfTen(4 - decimals);
    const qint64 units = raw / unit; // exact after rounding
    const bool negative = units < 0;
    // Taking the magnitude as -(units + 1) + 1 stays in range even for the most negative qint64.
    // Example: 1234,5 at 2 decimals has raw 12345000, units 123450, whole part 1234 grouped to
    // 1.234 and fraction 50, giving 1.234,50.
    const quint64 magnitude = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    const quint64 scale = quint64(powerOfTen(decimals));
    QString whole = QString::number(magnitude / scale);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    QString text = (negative ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        text += QLatin1Char(',') + QString::number(magnitude % scale).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

QString numberText(double value, const QString &format)
{
    if (format == QLatin1String("money"))
        return grouped(Currency::fromDouble(value), 2) + QStringLiteral(" TL");
    if (format.startsWith(QLatin1String("number:")))
        return grouped(Currency::fromDouble(value), format.mid(7).toInt());
    return TurkishFormat::general(value);
}

} // namespace

namespace DisplayFormat {

Currency roundHalfUp(Currency value, int decimals)
{
    const qint64 unit = powerOfTen(4 - qBound(0, decimals, 4));
    const qint64 raw = value.raw();
    qint64 quotient = raw / unit;
    const qint64 remainder = raw % unit;
    // Example: raw 450 (0,045) at 2 decimals gives unit 100, quotient 4 and remainder 50; since 2
    // × 50 ≥ 100 it becomes 500 (0,05), and -450 likewise becomes -500.
    if (2 * (remainder < 0 ? -remainder : remainder) >= unit)
        quotient += raw < 0 ? -1 : 1;
    return Currency::fromRaw(quotient * unit);
}

QString text(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (TurkishFormat::isNumber(value))
        return numberText(value.toDouble(), format);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        return format == QLatin1String("date") ? TurkishFormat::shortDate(dateTime.date())
                                               : TurkishFormat::dateTime(dateTime);
    }
    if (value.typeId() == QMetaType::QDate)
        return TurkishFormat::shortDate(value.toDate());
    const QString text = value.toString();
    // A format of exactly "number" without the colon passes this test, but numberText then uses
    // the general form.
    if (format == QLatin1String("money") || format.startsWith(QLatin1String("number"))) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return numberText(number, format);
    } else if (format == QLatin1String("date")) {
        const QDateTime parsed = QDateTime::fromString(text.left(19), Qt::ISODate);
        if (parsed.isValid())
            return TurkishFormat::shortDate(parsed.date());
    }
    return text;
}

} // namespace DisplayFormat
