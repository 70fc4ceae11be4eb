#pragma once

#include "Dataset.h"
#include "CellMark.h"
#include "GridColumn.h"

#include <QPointer>
#include <QTableView>

#include <functional>

class GridDelegate;
class GridModel;

// A table view over a dataset. The grid follows the dataset's current row and the
// dataset follows the grid's; leaving a row, leaving the grid for another control
// of its window and closing or hiding the window post the row's pending edit.
// Cell edits begin only when the before-edit hook and the dataset allow them.
// A column is at least as wide as its defined width, its caption and the widest
// text of the loaded rows; text columns stop growing at TextColumnLimit and cut
// longer texts with an ellipsis. The first shown column can be frozen at the left
// while the others scroll.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    static inline const QString DefaultEmptyText = QStringLiteral("Lütfen Kayıt Ekleyiniz");
    static inline const QString BusyText = QStringLiteral("Lütfen bekleyiniz...");
    // Widest a text column grows to show its longest text (unless defined wider).
    static constexpr int TextColumnLimit = 280;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    // Fields without a column are not shown. A grid without columns shows every
    // field under its display label, read-only.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    // The model column showing the field; -1 when none (or the dataset is closed).
    int columnOf(const QString &field) const;
    QModelIndex cellIndex(int row, const QString &field) const;
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;

    // Editing for the whole grid; a column edits only while this is on.
    void setEditingEnabled(bool on);
    bool editingEnabled() const;
    void setStretchColumns(bool on);

    // Cells drawn apart from their row (see CellMark); kept across datasets.
    void setCellMarker(CellMarker marker);

    // Keeps the first shown column at the left while the others scroll sideways.
    void setFirstColumnFrozen(bool on);
    bool isFirstColumnFrozen() const { return m_frozen != nullptr; }
    // Rows whose field holds exactly this text are shown locked (row style and lock mark).
    void setLockedRows(const QString &field, const QString &value);

    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    // The text painted over the rows now: the busy text, the empty-list text or nothing.
    QString overlayText() const;
    bool isBusy() const { return m_busyCount > 0; }

    // Runs before a cell editor opens; may end the edit with a silent abort.
    void setBeforeEdit(std::function<void()> hook) { m_beforeEdit = std::move(hook); }

    bool hasOpenEditor() const { return state() == EditingState; }

    // Commits an open cell editor and posts the row's pending edit, showing any
    // error; false when something could not be written (the edit then stays).
    bool postPendingEdit();

    // Typing edits cells, it never searches rows.
    void keyboardSearch(const QString &) override {}

signals:
    void rowDoubleClicked(int row);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    friend class BusyScope;

    bool opensEditor(const QModelIndex &index, EditTrigger trigger) const;
    bool startsWithAcceptedKey(const QModelIndex &index, EditTrigger trigger, const QEvent *event) const;
    bool beginRowEdit(int row);
    bool commitOpenEditor();
    void discardOpenEditor();
    void followDataset();
    void applyColumnLayout();
    // Widens the shown columns to the texts of rows first..last; from scratch, a column
    // takes its fitted width even when that is narrower than now. Widening over every row
    // passes over a column whose values have not changed since it was last fitted to them.
    void fitColumns(int first, int last, bool fromScratch);
    void fitColumns(QVector<int> sections, int first, int last, bool fromScratch);
    // Whether the column's width changed.
    bool fitColumn(int section, int widest, bool fromScratch);
    void rowsArrived(int first, int last);
    void layOutFrozenColumn();
    void placeFrozenView();
    void updateTabNavigation();
    int firstVisibleColumn() const;
    QModelIndex nextEditableCell(const QModelIndex &from, bool forward) const;
    void moveToNextCell(bool forward);
    bool clearsCurrentCell();
    void focusChanged(QWidget *old, QWidget *now);
    void watchWindow();
    bool isOwnWidget(const QWidget *widget) const;
    void setBusy(bool on);

    QPointer<Dataset> m_dataset;
    GridModel *m_model = nullptr;
    // Per section, the field version its column was last fitted over every row at.
    QVector<quint64> m_fittedVersions;
    GridDelegate *m_delegate = nullptr;
    QVector<GridColumn> m_columns;
    bool m_editingEnabled = true;
    std::function<void()> m_beforeEdit;
    CellMarker m_marker;
    QString m_emptyText = DefaultEmptyText;
    int m_busyCount = 0;
    bool m_followingDataset = false;
    QPointer<QWidget> m_watchedWindow;
    QTableView *m_frozen = nullptr;
    GridDelegate *m_frozenDelegate = nullptr;
    QString m_lockField;
    QString m_lockValue;
};

// Shows the grid's busy text while it lives.
class BusyScope
{
public:
    explicit BusyScope(DataGrid &grid);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QPointer<DataGrid> m_grid;
};
