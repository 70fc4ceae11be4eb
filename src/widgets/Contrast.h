#pragma once

#include <QColor>

#include <initializer_list>

// Text contrast as WCAG 2 measures it: from 1:1 (same colour) to 21:1 (black on white).
// 4.5:1 is the least that ordinary text needs to be readable.
namespace Contrast {

constexpr double Readable = 4.5;

// The contrast of two colours; a translucent foreground counts as drawn over the background.
double ratio(const QColor &foreground, const QColor &background);

// The first colour readable on the background; black or white when none is.
QColor readable(std::initializer_list<QColor> wanted, const QColor &background);

} // namespace Contrast
