#pragma once

#include "Currency.h"

#include <QString>
#include <QVariant>

// Texts of report values in the program's Turkish formats (see ReportObject::displayFormat).
namespace DisplayFormat {

// A value as a text object shows it under `format`. Numbers are rounded half away
// from zero to the decimals the format shows, from their Currency value, so
// 0,045 shows as 0,05 and a figure never differs from the sum of the figures above.
QString text(const QVariant &value, const QString &format);

// Currency rounded half away from zero to `decimals` (0..4) places.
Currency roundHalfUp(Currency value, int decimals);

} // namespace DisplayFormat
