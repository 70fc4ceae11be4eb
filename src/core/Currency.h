#pragma once

#include <QtGlobal>
#include <compare>

// Fixed-point money and trip counts: a signed 64-bit count of ten-thousandths.
// Conversions and products round half to even; leaving the range throws ConversionError.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromDouble(double value);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    Currency operator*(Currency other) const;
    Currency operator+(Currency other) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    qint64 m_raw = 0;
};
