#pragma once

#include "Dataset.h" // before DatasetModel.h, whose inline dataset() needs the whole class
#include "DatasetModel.h"
#include "CellMark.h"
#include "GridColumn.h"

#include <QIdentityProxyModel>

// A dataset as a grid shows it: the column definitions' captions, formats and
// editable cells over the dataset's fields, and the shared row colours.
// Writes go to the dataset through the action runner, so an error is shown
// and never leaves the model.
class GridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    // Data role carrying a cell's CellInput as int.
    static constexpr int InputRole = Qt::UserRole + 1;
    // What a secret cell holding a value shows, whatever the value.
    static inline const QString SecretMask = QStringLiteral("********");
    // Data role carrying the most characters a text cell's field takes (0: no limit).
    static constexpr int MaxLengthRole = Qt::UserRole + 2;
    // True on the first shown cell of a locked row, which carries the lock mark.
    static constexpr int LockMarkRole = Qt::UserRole + 3;
    // Pixels of the widest text the column's loaded rows show; -1 while not measured.
    static constexpr int WidestTextRole = Qt::UserRole + 4;
    // True on a cell whose mark locks it: it keeps its own colours in a selected row.
    static constexpr int LockedCellRole = Qt::UserRole + 5;

    // What a painted cell shows, as the display, background, foreground and mark roles give it.
    struct CellLook
    {
        QString text;
        QColor background;
        bool ownForeground = false; // the cell's mark gives the text colour
        QColor foreground;
        bool lockMark = false;      // LockMarkRole
        bool lockedCell = false;    // LockedCellRole
        int widestText = -1;        // WidestTextRole
    };

    explicit GridModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_source.dataset(); }

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    // The definition shown in a model column; null for a field without one.
    const GridColumn *columnAt(int modelColumn) const;
    GridColumn *columnFor(const QString &field);
    void setColumnVisible(const QString &field, bool visible);
    // The model column of a field; -1 when it is not shown or the dataset is closed.
    int modelColumnOf(const QString &field) const;

    // Cells the marker marks are drawn in its colours with its tooltip; a locked mark
    // takes the cell's editing away.
    void setCellMarker(CellMarker marker);
    CellMark markOf(const QModelIndex &index) const;
    // Whether Delete or Backspace may empty the cell: an editable cell, or a locked
    // cell of an editable column that still holds a value.
    bool isClearable(const QModelIndex &index) const;

    void setEditingEnabled(bool on) { m_editingEnabled = on; }
    bool editingEnabled() const { return m_editingEnabled; }

    // Rows whose field holds exactly this text are locked: painted in the locked row
    // style, with the lock mark in their first shown cell.
    void setLockedRows(const QString &field, const QString &value);
    bool isLocked(int row) const;
    // The model column of the first shown column definition; -1 when none.
    int firstShownColumn() const { return m_firstShownColumn; }

    void setWidestText(int modelColumn, int pixels);
    int widestText(int modelColumn) const { return m_widestText.value(modelColumn, -1); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The roles a cell is painted with, the row and the cell's mark looked up once.
    CellLook look(const QModelIndex &index) const;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Empties a clearable cell (NULL, not 0) through the same write as a typed value.
    bool clearCell(const QModelIndex &index);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Posting and cancelling a row is the grid's business, not the item views'.
    bool submit() override { return true; }
    void revert() override {}

private:
    void mapColumns();
    void findFirstShownColumn();
    bool writeCell(const QModelIndex &index, const QVariant &value);
    bool columnEditable(const QModelIndex &index) const;
    QVariant displayText(const QModelIndex &index, const GridColumn *column) const;
    QColor background(const QModelIndex &index, const CellMark &mark, bool locked) const;

    DatasetModel m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_definitionOfColumn; // model column -> index into m_columns, -1 without one
    bool m_editingEnabled = true;
    CellMarker m_marker;
    QString m_lockField;
    QString m_lockValue;
    int m_lockFieldIndex = -1;
    int m_firstShownColumn = -1;
    QVector<int> m_widestText; // per model column
};
