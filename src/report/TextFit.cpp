#include "TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace {

// Measured on a 1200 dpi device, where glyph advances follow the font's design
// (as on the 600 dpi PDF and the printer), not the screen's rounded pixels.
constexpr int MeasuringDpi = 1200;
// Kept free on each side of a fitted text for the rounding of the drawing devices.
constexpr double Slack = 0.03;

const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(std::lround(MeasuringDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

bool hasNumberFormat(const QString &format)
{
    return format == QLatin1String("money") || format.startsWith(QLatin1String("number"));
}

QString widestValue(const QString &format)
{
    if (format == QLatin1String("money"))
        return QStringLiteral("-999.999.999.999,99 TL");
    if (format.startsWith(QLatin1String("number:"))) {
        const int decimals = format.mid(7).toInt();
        return QStringLiteral("-999.999.999.999") + (decimals > 0 ? QLatin1Char(',') + QString(decimals, QLatin1Char('9')) : QString());
    }
    return QStringLiteral("-999999999999,9999"); // the general format: no grouping, up to four decimals
}

} // namespace

namespace TextFit {

double textWidth(const ReportObject &object, const QString &text, double pointSize)
{
    // A report measures thousands of texts in a handful of fonts.
    static QHash<QString, QFontMetricsF> metricsByFont;
    const QString key = object.fontFamily + QLatin1Char('|') + QString::number(pointSize)
                        + QLatin1Char(object.bold ? 'b' : '-') + QLatin1Char(object.italic ? 'i' : '-');
    auto it = metricsByFont.constFind(key);
    if (it == metricsByFont.constEnd()) {
        if (metricsByFont.size() > 256)
            metricsByFont.clear();
        QFont font(object.fontFamily);
        font.setPointSizeF(pointSize);
        font.setBold(object.bold);
        font.setItalic(object.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        it = metricsByFont.insert(key, QFontMetricsF(font, &measuringDevice()));
    }
    return it->horizontalAdvance(text) * 25.4 / MeasuringDpi;
}

double roomFor(const ReportObject &object)
{
    return object.geometry.width() - 2 * Padding;
}

bool isNumberText(const ReportObject &object, const QString &text)
{
    if (object.kind != ObjectKind::Text || object.wordWrap || text.isEmpty())
        return false;
    if (hasNumberFormat(object.displayFormat))
        return true;
    static const QRegularExpression number(QStringLiteral(R"(^\s*%?\s*[-+]?\d[\d.,]*\s*(TL|%)?\s*$)"));
    return number.match(text).hasMatch();
}

double fittedSize(const ReportObject &object, const QString &text)
{
    const double room = roomFor(object);
    const double width = textWidth(object, text, object.fontSize) * (1 + Slack);
    if (width <= room || width <= 0)
        return object.fontSize;
    // Without hinting a text's width grows in proportion to its size: scale once,
    // then step down a tenth at a time should the rounding of the advances need it.
    constexpr double Tenth = 0.1;
    double size = std::floor(object.fontSize * std::max(room, 0.0) / width / Tenth) * Tenth;
    for (int step = 0; step < 3 && size > Tenth && textWidth(object, text, size) * (1 + Slack) > room; ++step)
        size -= Tenth;
    return std::max(size, Tenth);
}

QString widestText(const ReportObject &object)
{
    if (object.kind != ObjectKind::Text || object.wordWrap || !hasNumberFormat(object.displayFormat))
        return {};
    const QString &text = object.text;
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        if (open < 0) {
            result += text.mid(at);
            break;
        }
        result += text.mid(at, open - at);
        if (open + 1 < text.size() && text[open + 1] == QLatin1Char('[')) {
            result += QLatin1Char('[');
            at = open + 2;
            continue;
        }
        const qsizetype close = expressionEnd(text, open);
        result += widestValue(object.displayFormat);
        at = close + 1;
    }
    return result;
}

bool tooSmallForWidest(const ReportObject &object)
{
    const QString widest = widestText(object);
    return !widest.isEmpty() && textWidth(object, widest, SmallestNumberSize) * (1 + Slack) > roomFor(object);
}

} // namespace TextFit
