#pragma once

#include "Currency.h"

#include <QString>

#include <optional>

// Prices typed with the decimal comma into price boxes and price cells.
namespace PriceText {

inline constexpr int MaxIntegerDigits = 12;
inline constexpr int MaxDecimals = 2;

// Reads "1234,5" as 1234.50 exactly; an empty text is no price. A text that is no
// number ("1,2,3", ","), or a price past 12 integer digits or 2 decimals, throws
// ConversionError with a message naming the box by its label.
std::optional<Currency> parse(const QString &text, const QString &label);

} // namespace PriceText
