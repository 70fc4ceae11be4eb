#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// Cell editors of a DataGrid: number cells take only digits and one decimal
// comma; Enter and Tab commit the cell and ask the grid for the next one.
// A value the dataset refuses keeps its editor open.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // Plain text on the row colour: grids show thousands of short texts, and the
    // style's general item painting costs several times more per cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor opened last, while it lives.
    QWidget *lastEditor() const { return m_editor; }
    bool lastCommitSucceeded() const { return m_committed; }

signals:
    // The cell was committed by Tab/Enter (forward) or Shift+Tab.
    void moveToNextCell(bool forward);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QPointer<QWidget> m_editor;
    mutable bool m_committed = false;
};
