#include "GridDelegate.h"

#include "GridColumn.h"
#include "GridModel.h"
#include "KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    if (index.data(GridModel::InputRole).toInt() == int(CellInput::DecimalComma)) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        line->setValidator(new DecimalCommaValidator(line));
        editor = line;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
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
