#include "GridDelegate.h"

#include "GridColumn.h"
#include "GridModel.h"
#include "KeyFilters.h"
#include "RowStyles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QToolTip>

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    const int input = index.data(GridModel::InputRole).toInt();
    if (input == int(CellInput::DecimalComma) || input == int(CellInput::DayTrips)
        || input == int(CellInput::Secret)) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (input == int(CellInput::Secret))
            line->setEchoMode(QLineEdit::Password);
        else if (input == int(CellInput::DayTrips))
            line->setValidator(DecimalCommaValidator::forDayTrips(line));
        else
            line->setValidator(new DecimalCommaValidator(line));
        if (input != int(CellInput::Secret))
            KeypadCommaFilter::install(line);
        editor = line;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        const int maxLength = index.data(GridModel::MaxLengthRole).toInt();
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && maxLength > 0)
            line->setMaxLength(maxLength);
    }
    const auto *model = qobject_cast<const GridModel *>(index.model());
    const GridColumn *column = model ? model->columnAt(index.column()) : nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && column && column->maxLength > 0)
        line->setMaxLength(column->maxLength);
    m_editor = editor;
    return editor;
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QByteArray property = editor->metaObject()->userProperty().name();
    m_committed = model->setData(index, editor->property(property), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool forward = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (forward || key == Qt::Key_Backtab) {
            m_committed = false;
            emit commitData(editor);
            if (m_committed) {
                emit closeEditor(editor, NoHint);
                emit moveToNextCell(forward);
            }
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

namespace {

// A small padlock: a shackle over a solid body.
void paintLock(QPainter *painter, const QRect &cell, const QColor &colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int left = cell.left() + GridDelegate::TextMargin;
    const int top = cell.center().y() - 5;
    QPen pen(colour, 1.6);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawArc(QRectF(left + 1.5, top, 5, 7), 0, 180 * 16);
    painter->drawLine(QPointF(left + 1.5, top + 3.5), QPointF(left + 1.5, top + 5));
    painter->drawLine(QPointF(left + 6.5, top + 3.5), QPointF(left + 6.5, top + 5));
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRoundedRect(QRectF(left, top + 5, 8, 6), 1, 1);
    painter->restore();
}

// The rectangle a cell's text is drawn in.
QRect textArea(const QRect &cell, bool lockMark)
{
    return cell.adjusted(GridDelegate::TextMargin + (lockMark ? GridDelegate::LockWidth : 0), 0, -GridDelegate::TextMargin, 0);
}

// Whether the text may not fit: the column's widest text (measured when the rows were
// loaded) is wider than the cell, or the column has not been measured.
bool mayBeCut(const QModelIndex &index, int available)
{
    const int widest = index.data(GridModel::WidestTextRole).toInt();
    return widest < 0 || widest > available;
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A locked cell shows what it is also in the selected row.
    const bool selected = (option.state & QStyle::State_Selected) && !index.data(GridModel::LockedCellRole).toBool();
    const bool current = option.state & QStyle::State_HasFocus;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QColor textColour;
    if (current) {
        painter->fillRect(option.rect, RowStyles::currentCell());
        textColour = RowStyles::currentCellText();
    } else if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        textColour = option.palette.color(group, QPalette::HighlightedText);
    } else {
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        textColour = option.palette.color(group, QPalette::Text);
    }

    const bool lockMark = index.data(GridModel::LockMarkRole).toBool();
    if (lockMark)
        paintLock(painter, option.rect, textColour);

    QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QRect area = textArea(option.rect, lockMark);
        if (mayBeCut(index, area.width()))
            text = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        const QVariant foreground = current || selected ? QVariant() : index.data(Qt::ForegroundRole);
        painter->setPen(foreground.isValid() ? foreground.value<QColor>() : textColour);
        painter->setFont(option.font);
        drawText(painter, area, flags, text);
    }
    if (current) {
        QPen frame(RowStyles::currentCellText(), 2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
}

const QStaticText &GridDelegate::laidOut(const QString &text, const QFont &font) const
{
    if (font != m_laidOutFont) {
        m_laidOut.clear();
        m_laidOutFont = font;
    }
    if (const auto kept = m_laidOut.constFind(text); kept != m_laidOut.constEnd())
        return *kept;
    if (m_laidOut.size() >= KeptTexts)
        m_laidOut.clear();
    // One line, as Qt::TextSingleLine draws it: line breaks show as spaces.
    QString line = text;
    for (QChar &c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    QStaticText laid(line);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return *m_laidOut.insert(text, laid);
}

// One line placed in the area as QPainter::drawText(rect, flags, text) places it.
void GridDelegate::drawText(QPainter *painter, const QRect &area, int alignment, const QString &text) const
{
    // The painter's own copy of the font, which the laid-out text must match to be drawn as it is.
    const QStaticText &laid = laidOut(text, painter->font());
    const QSizeF size = laid.size();
    qreal x = area.left();
    if (alignment & Qt::AlignRight)
        x += area.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x += (area.width() - size.width()) / 2;
    qreal y = area.top();
    if (alignment & Qt::AlignBottom)
        y += area.height() - size.height();
    else if (alignment & Qt::AlignVCenter)
        y += (area.height() - size.height()) / 2;
    const bool overflows = size.width() > area.width() || size.height() > area.height();
    if (overflows) {
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
    }
    painter->drawStaticText(QPointF(x, y), laid);
    if (overflows)
        painter->restore();
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A cut text shows whole in the tooltip; a text that fits needs none.
    const QString text = index.data(Qt::DisplayRole).toString();
    const int available = textArea(option.rect, index.data(GridModel::LockMarkRole).toBool()).width();
    if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > available) {
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}
