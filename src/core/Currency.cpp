/*
 * Implements Currency's fixed-point arithmetic. A double is scaled and rounded into the raw count,
 * and products and sums are worked on raw counts. Every overflow goes through one helper, which
 * writes the offending value in Turkish notation into a ConversionError.
 */
#include "Currency.h"

#include "Errors.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace {

[[noreturn]] void throwOutOfRange(double value)
{
    const QString text = QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', QLocale::FloatingPointShortest);
    throw ConversionError(
        QStringLiteral("%1 bir para tutarı olarak tutulamaz: bir tutar en çok ±922.337.203.685.477,5807 olabilir.")
            .arg(text));
}

// Quotient of a signed 128-bit value by Scale, rounded half to even.
qint64 divideHalfEven(__int128 numerator)
{
    const __int128 scale = Currency::Scale;
    __int128 quotient = numerator / scale;
    __int128 remainder = numerator % scale;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    // Ties go to the even quotient: 15000 gives 1 remainder 5000, twice 10000 equals the scale and
    // 1 is odd, so the result is 2; 25000 gives 2 and stays 2. A remainder over half rounds away
    // from zero.
    if (twice > scale || (twice == scale && (quotient & 1) != 0))
        quotient += (numerator < 0) ? -1 : 1;
    if (quotient > __int128(INT64_MAX) || quotient < __int128(INT64_MIN))
        throwOutOfRange(double(numerator) / double(scale * scale));
    return qint64(quotient);
}

} // namespace

Currency Currency::fromDouble(double value)
{
    const double scaled = value * double(Scale);
    // 2^63 is exactly representable; anything at or past it cannot be held.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        throwOutOfRange(value);
    // nearbyint follows the current rounding mode, so the mode is set to nearest (ties to even)
    // just for this call and then restored for the rest of the program.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled);
    std::fesetround(previous);
    if (rounded >= 9223372036854775808.0)
        throwOutOfRange(value);
    return fromRaw(qint64(rounded));
}

Currency Currency::operator*(Currency other) const
{
    // Each raw value carries Scale once, so their 128-bit product carries it twice, and one
    // division by Scale brings it back: 1.5 × 2.5 is 15000 × 25000 = 375000000, divided by 10000
    // gives 37500, which is 3.75.
    return fromRaw(divideHalfEven(__int128(m_raw) * __int128(other.m_raw)));
}

Currency Currency::operator+(Currency other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        throwOutOfRange(toDouble() + other.toDouble());
    return fromRaw(sum);
}
