/*
 * Computes the contrast of two colours from their luminance. Each channel is made linear, and the
 * three are weighted into one luminance. A translucent foreground is first blended over the
 * background. The ratio adds 0.05 to both luminances, so black (0) on white (1) gives 1.05 / 0.05
 * = 21.
 */
#include "Contrast.h"

#include <cmath>

namespace Contrast {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor over(const QColor &foreground, const QColor &background)
{
    const double a = foreground.alphaF();
    // The blend is built without alpha, so the luminance that follows sees the colour as drawn.
    return QColor::fromRgbF(float(foreground.redF() * a + background.redF() * (1 - a)),
                            float(foreground.greenF() * a + background.greenF() * (1 - a)),
                            float(foreground.blueF() * a + background.blueF() * (1 - a)));
}

} // namespace

double ratio(const QColor &foreground, const QColor &background)
{
    const double a = luminance(over(foreground, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readable(std::initializer_list<QColor> wanted, const QColor &background)
{
    // Invalid colours are skipped. For the fallback, white wins a tie with black.
    for (const QColor &colour : wanted)
        if (colour.isValid() && ratio(colour, background) >= Readable)
            return colour;
    return ratio(Qt::white, background) >= ratio(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace Contrast
