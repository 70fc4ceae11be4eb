/*
 * Answers queries over laid-out pages and draws a page on any painter. The query methods scan
 * items in placing order and look only at text items; findText and itemsOfBand return pointers
 * into the page's item vector, valid while it is unchanged. drawPreparedPage scales the painter to
 * millimetres, fetches fonts from a per-call FontCache and draws each item by kind, with frames
 * drawn after fills, text and images.
 */
#include "PreparedReport.h"

#include "ReportImages.h"
#include "TextFit.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

QStringList PreparedPage::texts() const
{
    QStringList result;
    for (const PreparedItem &item : items)
        if (item.object.kind == ObjectKind::Text)
            result << item.object.text;
    return result;
}

const PreparedItem *PreparedPage::findText(const QString &text) const
{
    for (const PreparedItem &item : items)
        if (item.object.kind == ObjectKind::Text && item.object.text == text)
            return &item;
    return nullptr;
}

QVector<const PreparedItem *> PreparedPage::itemsOfBand(const QString &band) const
{
    QVector<const PreparedItem *> result;
    for (const PreparedItem &item : items)
        if (item.object.kind == ObjectKind::Text && item.band == band)
            result << &item;
    return result;
}

// Returns an empty list when no page holds the text; each page index appears at most once.
QVector<int> PreparedReport::pagesWith(const QString &text) const
{
    QVector<int> result;
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].findText(text))
            result << i;
    return result;
}

namespace {

// The painter works in millimetres; a font's point size is set so that it keeps
// its size in points whatever the device's resolution.
class FontCache
{
public:
    // Example: at 96 dpi the scale is 25.4 / 96, so a 10 pt font gets point size 2.646, which Qt
    // turns into 2.646 × 96 / 72 ≈ 3.53 device units; under the millimetre scale that is 3.53 mm,
    // the true height of 10 pt.
    explicit FontCache(double pointScale) : m_pointScale(pointScale) {}

    const QFont &font(const ReportObject &object)
    {
        // Objects with the same family, size and style share one QFont, built on first use.
        const QString key = object.fontFamily + QLatin1Char('|') + QString::number(object.fontSize)
                            + QLatin1Char(object.bold ? 'b' : '-') + QLatin1Char(object.italic ? 'i' : '-')
                            + QLatin1Char(object.underline ? 'u' : '-');
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont font(object.fontFamily);
            font.setPointSizeF(object.fontSize * m_pointScale);
            font.setBold(object.bold);
            font.setItalic(object.italic);
            font.setUnderline(object.underline);
            font.setHintingPreference(QFont::PreferNoHinting);
            it = m_fonts.insert(key, font);
        }
        return *it;
    }

private:
    double m_pointScale;
    QHash<QString, QFont> m_fonts;
};

void drawFrame(QPainter &painter, const QRectF &rect, const ReportFrame &frame)
{
    if (!frame.sides.any() || frame.width <= 0)
        return;
    QPen pen(frame.color, frame.width);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // A full frame is one rectangle, and the brush is cleared so drawRect does not fill it.
    // Partial frames are drawn side by side, and the square caps make adjacent sides meet at the
    // corners.
    if (frame.sides == FrameSides::all()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        return;
    }
    if (frame.sides.left)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.sides.top)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.sides.right)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (frame.sides.bottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void drawImage(QPainter &painter, const ReportObject &object)
{
    QImage image;
    // An image that mayDecode rejects or that fails to load draws nothing; the caller still draws
    // its frame.
    if (!ReportImages::mayDecode(object.imageData) || !image.loadFromData(object.imageData))
        return;
    QRectF target = object.geometry;
    // Example: a 200×100 image in a 50×50 mm box scales to 50×25 mm and is shifted down 12.5 mm so
    // that it sits centred.
    if (object.keepAspect) {
        const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft() + QPointF((target.width() - fitted.width()) / 2,
                                                   (target.height() - fitted.height()) / 2),
                        fitted);
    }
    painter.drawImage(target, image);
}

} // namespace

void drawPreparedPage(QPainter &painter, const PreparedPage &page, double dotsPerMm)
{
    // save and restore leave the caller's painter transform, pen and font as they were.
    painter.save();
    painter.scale(dotsPerMm, dotsPerMm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Qt sizes fonts by the device's resolution; the painter's scale must not count twice.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    FontCache fonts(25.4 / dpi);
    for (const PreparedItem &item : page.items) {
        const ReportObject &object = item.object;
        const QRectF rect = object.geometry;
        switch (object.kind) {
        case ObjectKind::Text: {
            if (object.fill.isValid())
                painter.fillRect(rect, object.fill);
            if (!object.text.isEmpty()) {
                painter.setFont(fonts.font(object));
                painter.setPen(object.textColor);
                int flags = int(object.alignment);
                if (object.wordWrap)
                    flags |= Qt::TextWordWrap;
                // Padding is taken off the left and right only; the alignment flags place the text
                // vertically within the full height.
                painter.drawText(rect.adjusted(TextFit::Padding, 0, -TextFit::Padding, 0), flags, object.text);
            }
            drawFrame(painter, rect, object.frame);
            break;
        }
        case ObjectKind::Rectangle:
            if (object.fill.isValid())
                painter.fillRect(rect, object.fill);
            drawFrame(painter, rect, object.frame);
            break;
        case ObjectKind::Line:
            painter.setPen(QPen(object.frame.color, object.frame.width));
            // A line runs along the geometry's diagonal, so a horizontal line is one with zero
            // height.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ObjectKind::Image:
            drawImage(painter, object);
            drawFrame(painter, rect, object.frame);
            break;
        }
    }
    painter.restore();
}
