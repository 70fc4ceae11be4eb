/*
 * Creates cell editors by each cell's CellInput and length limits, commits them on Tab, Enter and
 * Shift+Tab, and paints cells itself. paint takes colours, text, lock mark and the column's widest
 * width from GridModel::look. It draws the text through one process-wide store of QStaticText
 * layouts keyed by text; the store is valid for a single font, and a Qt post routine empties it.
 * m_editor and m_committed are mutable so that the const createEditor and setModelData can record
 * the last editor and whether the model accepted its value.
 */
#include "GridDelegate.h"

#include "GridColumn.h"
#include "GridModel.h"
#include "KeyFilters.h"
#include "RowStyles.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QStaticText>
#include <QToolTip>

#include <optional>

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    const int input = index.data(GridModel::InputRole).toInt();
    // Number and secret cells get a frameless QLineEdit of their own; other cells keep the editor
    // the base delegate picks for the value type.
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
        // MaxLengthRole is applied only when the base editor is a QLineEdit.
        const int maxLength = index.data(GridModel::MaxLengthRole).toInt();
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && maxLength > 0)
            line->setMaxLength(maxLength);
    }
    const auto *model = qobject_cast<const GridModel *>(index.model());
    const GridColumn *column = model ? model->columnAt(index.column()) : nullptr;
    // A column maxLength above zero replaces the role's limit, and it also reaches number and
    // secret editors.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && column && column->maxLength > 0)
        line->setMaxLength(column->maxLength);
    m_editor = editor;
    return editor;
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QByteArray property = editor->metaObject()->userProperty().name();
    // The editor's user property (text for a QLineEdit) is written, and setData's answer tells
    // eventFilter whether to close the editor.
    m_committed = model->setData(index, editor->property(property), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool forward = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
        // The key is consumed even when the commit is refused, so the editor stays open on the
        // refused text.
        if (forward || key == Qt::Key_Backtab) {
            // This is reset first because commitData reaches setModelData before the check below,
            // which then reads the model's answer.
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
    // The mark is 8 px wide and 11 px tall: the shackle arch starts 5 px above the cell's centre
    // and the body fills the centre down to 6 px below it.
    const int top = cell.center().y() - 5;
    QPen pen(colour, 1.6);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The upper half of an ellipse (angles are in 1/16 degree) forms the arch, and the two lines
    // drop its legs into the body.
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
    // For example, a locked cell from x 0 to 99 draws its text in 14 to 96: 3 for the margin plus
    // 11 for the lock at the left, and 3 at the right.
    return cell.adjusted(GridDelegate::TextMargin + (lockMark ? GridDelegate::LockWidth : 0), 0, -GridDelegate::TextMargin, 0);
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const GridModel::CellLook look = model->look(index);
    // A locked cell shows what it is also in the selected row.
    const bool selected = (option.state & QStyle::State_Selected) && !look.lockedCell;
    const bool current = option.state & QStyle::State_HasFocus;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QColor textColour;
    // The current cell takes precedence over selection and the row colour; it is filled here and
    // framed below.
    if (current) {
        painter->fillRect(option.rect, RowStyles::currentCell());
        textColour = RowStyles::currentCellText();
    } else if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        textColour = option.palette.color(group, QPalette::HighlightedText);
    } else {
        painter->fillRect(option.rect, look.background);
        textColour = option.palette.color(group, QPalette::Text);
    }

    if (look.lockMark)
        paintLock(painter, option.rect, textColour);

    if (!look.text.isEmpty()) {
        const QRect area = textArea(option.rect, look.lockMark);
        // The column's widest text (measured when the rows were loaded) fits: no text of it is cut.
        const bool mayBeCut = look.widestText < 0 || look.widestText > area.width();
        const QString text = mayBeCut ? option.fontMetrics.elidedText(look.text, Qt::ElideRight, area.width()) : look.text;
        // The model's own foreground is used only on the row background; current and selected
        // cells keep their contrasting text colour.
        painter->setPen(look.ownForeground && !current && !selected ? look.foreground : textColour);
        painter->setFont(option.font);
        drawText(painter, area, text);
    }
    if (current) {
        QPen frame(RowStyles::currentCellText(), 2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        // The 2 px pen inset by 1 px covers the cell's outer two pixels, so the whole frame lies
        // inside the cell.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
}

namespace {

// Most laid-out texts kept; past it the store starts again.
constexpr int KeptTexts = 4096;

// The laid-out texts of every grid, in the one font they were laid out in. They go
// before the application object does, while the fonts they hold can still be released.
struct LaidOutTexts
{
    std::optional<QFont> font;
    QHash<QString, QStaticText> texts;
    bool dropsAtExit = false;
};

LaidOutTexts &laidOutTexts()
{
    static LaidOutTexts kept;
    return kept;
}

void dropLaidOutTexts()
{
    LaidOutTexts &kept = laidOutTexts();
    kept.texts.clear();
    kept.font.reset();
    kept.dropsAtExit = false;
}

} // namespace

const QStaticText &GridDelegate::laidOut(const QString &text, const QFont &font)
{
    LaidOutTexts &kept = laidOutTexts();
    // The post routine is registered once, on first use, so the held fonts are released while the
    // application object still exists.
    if (!kept.dropsAtExit) {
        qAddPostRoutine(dropLaidOutTexts);
        kept.dropsAtExit = true;
    }
    // An empty optional never equals a font, so the first call also records the font; any other
    // font discards every layout.
    if (font != kept.font) {
        kept.texts.clear();
        kept.font = font;
    }
    if (const auto found = kept.texts.constFind(text); found != kept.texts.constEnd())
        return *found;
    // When the store is full it is cleared whole rather than trimmed, so the 4097th distinct text
    // starts a fresh store.
    if (kept.texts.size() >= KeptTexts)
        kept.texts.clear();
    // One line, as Qt::TextSingleLine draws it: line breaks show as spaces.
    QString line = text;
    for (QChar &c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    QStaticText laid(line);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    // The returned reference points into the hash and may be invalidated by the next insert or
    // clear, so it must be used at once.
    return *kept.texts.insert(text, laid);
}

// One line at the left of the area, centred from top to bottom, where
// QPainter::drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text) places it.
void GridDelegate::drawText(QPainter *painter, const QRect &area, const QString &text) const
{
    // The painter's own copy of the font, which the laid-out text must match to be drawn as it is.
    const QStaticText &laid = laidOut(text, painter->font());
    const QSizeF size = laid.size();
    const qreal x = area.left();
    // For example, a 20 px high area with a 14 px high text starts the text 3 px below the area's
    // top.
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    // Clipping is done only when the layout overflows, which keeps save and restore off the common
    // path.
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
    // The text is measured against the same text area paint draws in, lock mark included, so the
    // tooltip appears only for text that does not fit.
    if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > available) {
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        return true;
    }
    // Returning true with the event ignored hides any tooltip left over from another cell and
    // shows none for this one.
    QToolTip::hideText();
    event->ignore();
    return true;
}
