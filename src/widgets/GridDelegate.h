#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QStaticText;

// Cell editors of a DataGrid: number cells take only digits and one decimal
// comma; Enter and Tab commit the cell and ask the grid for the next one.
// A value the dataset refuses keeps its editor open.
// Cells are painted as plain text on the row colour; a text wider than its cell
// ends in an ellipsis and shows whole in the cell's tooltip; the current cell is
// filled and framed; a locked row carries a lock mark in its first shown cell.
// Each distinct cell text is laid out once (glyphs chosen and placed) and kept for
// the next cell or paint showing it, in any grid: grids repeat their texts, a screen
// opened again shows much of what it showed, and laying a text out costs more than
// drawing it.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Space left and right of a cell's text.
    static constexpr int TextMargin = 3;
    // Pixels a cell needs around its text: both margins and the grid line.
    static constexpr int CellPadding = 2 * TextMargin + 1;
    // Room the lock mark takes before the text of its cell.
    static constexpr int LockWidth = 11;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // Plain text on the row colour: grids show thousands of short texts, and the
    // style's general item painting costs several times more per cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The editor opened last, while it lives.
    QWidget *lastEditor() const { return m_editor; }
    bool lastCommitSucceeded() const { return m_committed; }

signals:
    // The cell was committed by Tab/Enter (forward) or Shift+Tab.
    void moveToNextCell(bool forward);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    static const QStaticText &laidOut(const QString &text, const QFont &font);
    void drawText(QPainter *painter, const QRect &area, const QString &text) const;

    mutable QPointer<QWidget> m_editor;
    mutable bool m_committed = false;
};
