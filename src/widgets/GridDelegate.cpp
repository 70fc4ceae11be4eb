#include "GridDelegate.h"

#include "GridColumn.h"
#include "GridModel.h"
#include "KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    const int input = index.data(GridModel::InputRole).toInt();
    if (input == int(CellInput::DecimalComma) || input == int(CellInput::Secret)) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (input == int(CellInput::Secret))
            line->setEchoMode(QLineEdit::Password);
        else
            line->setValidator(new DecimalCommaValidator(line));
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

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        const QVariant foreground = selected ? QVariant() : index.data(Qt::ForegroundRole);
        painter->setPen(foreground.isValid() ? foreground.value<QColor>()
                                             : option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(3, 0, -3, 0), flags | Qt::TextSingleLine, text); // clipped to the cell
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(option.palette.color(group, QPalette::Highlight).darker(130));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

