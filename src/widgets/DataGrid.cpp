/*
 * Shows a Dataset in a QTableView through a GridModel built anew for each dataset. The stored
 * columns, editing switch, cell marker and locked rows are applied to each new model. Row changes
 * flow both ways: the dataset's row moves the current cell in followDataset, and a new current
 * cell moves the dataset's row in currentChanged, with m_followingDataset stopping the echo.
 * Columns widen as rows load or change, from ColumnFit measurements remembered in the model and in
 * m_fittedVersions. Cell editors open only after beginRowEdit succeeds, and pending edits are
 * posted when focus leaves the grid inside its window or the window closes or hides.
 */
#include "DataGrid.h"

#include <QSignalBlocker>

#include "ActionRunner.h"
#include "ColumnFit.h"
#include "Contrast.h"
#include "Dataset.h"
#include "ExportMenu.h"
#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridModel.h"
#include "KeyFilters.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_delegate(new GridDelegate(this))
{
    // The header and delegate are set before any model exists, so later models and the frozen view
    // find them in place.
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(m_delegate);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
    connect(m_delegate, &GridDelegate::moveToNextCell, this, &DataGrid::moveToNextCell);
    // Focus changes are watched application-wide, because leaving the grid for a sibling control
    // never reaches the grid's own focus-out with the target widget.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusChanged);
    ExportMenu::attach(this);
}

DataGrid::~DataGrid()
{
    // A QPointer, so a window destroyed first is skipped.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void DataGrid::setDataset(Dataset *dataset)
{
    // Disconnecting drops every connection from the old dataset to this grid, so its row signals
    // no longer move the grid.
    if (m_dataset)
        m_dataset->disconnect(this);
    GridModel *old = m_model;
    m_dataset = dataset;
    // The stored versions belong to the old dataset's fields and would wrongly skip fitting the
    // new one.
    m_fittedVersions.clear();
    m_model = new GridModel(dataset, this);
    m_model->setColumns(m_columns);
    m_model->setEditingEnabled(m_editingEnabled);
    m_model->setCellMarker(m_marker);
    m_model->setLockedRows(m_lockField, m_lockValue);
    setModel(m_model);
    // The old model is deleted only after both views have let go of it.
    if (m_frozen && m_frozen->model() == old)
        m_frozen->setModel(nullptr); // takes the new model when it is next shown
    delete old;

    // Connected after the views and their headers, so the sections exist when the layout is applied.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        followDataset();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsArrived(first, last); });
    // Changed cells can only widen their columns (fromScratch is false), and only for the rows and
    // columns in the changed range.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // A cell being typed keeps its editor where it is; the row is fitted once written.
        if (!from.isValid() || !to.isValid() || state() == EditingState)
            return;
        QVector<int> sections;
        for (int section = from.column(); section <= to.column(); ++section)
            sections << section;
        fitColumns(sections, from.row(), to.row(), false);
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DataGrid::followDataset);
    connect(dataset, &Dataset::controlsEnabled, this, &DataGrid::followDataset);
    // Done here as well as on modelReset, because building the model does not reset it.
    applyColumnLayout();
    followDataset();
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    // The copy kept here is handed to every later model made by setDataset.
    m_columns = columns;
    if (m_model)
        m_model->setColumns(columns);
    applyColumnLayout();
    updateTabNavigation();
}

int DataGrid::columnOf(const QString &field) const
{
    // Without defined columns the model columns are taken to be the dataset's fields in order, so
    // the field index is the column.
    if (!m_model)
        return -1;
    if (m_columns.isEmpty())
        return m_dataset && m_dataset->isOpen() ? m_dataset->fieldIndex(field) : -1;
    return m_model->modelColumnOf(field);
}

QModelIndex DataGrid::cellIndex(int row, const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 || !m_model ? QModelIndex() : m_model->index(row, column);
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    // Matched without regard to case, and every matching definition changes.
    for (GridColumn &column : m_columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            column.visible = visible;
    if (m_model)
        m_model->setColumnVisible(field, visible);
    const int section = columnOf(field);
    // The header changes only when its hidden state differs from the request. For example, visible
    // true on a hidden section resizes it and shows it. When there is no model, columnOf returns
    // -1, so the row count below is never read.
    if (section >= 0 && horizontalHeader()->isSectionHidden(section) == visible) {
        horizontalHeader()->setSectionHidden(section, !visible);
        // A hidden column was not fitted to the rows loaded meanwhile.
        if (visible)
            fitColumns(QVector<int>{section}, 0, m_model->rowCount() - 1, true);
        layOutFrozenColumn();
    }
    updateTabNavigation();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    // A field with no definition counts as hidden, even in a grid without columns that shows every
    // field.
    for (const GridColumn &column : m_columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return column.visible;
    return false;
}

void DataGrid::setEditingEnabled(bool on)
{
    m_editingEnabled = on;
    if (m_model)
        m_model->setEditingEnabled(on);
    updateTabNavigation();
}

bool DataGrid::editingEnabled() const
{
    return m_editingEnabled;
}

void DataGrid::setStretchColumns(bool on)
{
    // One mode for every section: stretching gives up the fitted widths.
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DataGrid::setCellMarker(CellMarker marker)
{
    // A copy is kept for later models before the argument is moved into the current one.
    m_marker = marker;
    if (m_model)
        m_model->setCellMarker(std::move(marker));
}

void DataGrid::setLockedRows(const QString &field, const QString &value)
{
    m_lockField = field;
    m_lockValue = value;
    if (m_model)
        m_model->setLockedRows(field, value);
    viewport()->update();
}

void DataGrid::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

QString DataGrid::overlayText() const
{
    // The busy text wins over the empty-list text.
    if (isBusy())
        return BusyText;
    if (!m_model || m_model->rowCount() == 0)
        return m_emptyText;
    return QString();
}

// --- columns ---------------------------------------------------------------------

void DataGrid::applyColumnLayout()
{
    // Each defined field that the model shows takes the next visual position, its defined width
    // and its visibility, and every other section is hidden. For example, definitions [B, A] over
    // sections A=0 and B=1 move B to visual 0 and A to visual 1. Without definitions every section
    // is shown.
    if (!m_model)
        return;
    QHeaderView *header = horizontalHeader();
    const int sections = m_model->columnCount();
    if (m_columns.isEmpty()) {
        for (int s = 0; s < sections; ++s)
            header->showSection(s);
        fitColumns(0, m_model->rowCount() - 1, true);
        layOutFrozenColumn();
        return;
    }
    QVector<bool> defined(sections, false);
    {
        // Every move or resize would otherwise make the view lay itself out again.
        const QSignalBlocker quiet(header);
        int visual = 0;
        for (const GridColumn &column : m_columns) {
            const int section = m_model->modelColumnOf(column.field);
            if (section < 0)
                continue;
            if (header->visualIndex(section) != visual)
                header->moveSection(header->visualIndex(section), visual);
            ++visual;
            header->resizeSection(section, column.width);
            header->setSectionHidden(section, !column.visible);
            defined[section] = true;
        }
        for (int s = 0; s < sections; ++s)
            if (!defined[s])
                header->hideSection(s);
    }
    // From scratch, because the sizes just set are the defined widths and each column must settle
    // on its fitted width exactly. The header signals were blocked, so the frozen view is laid out
    // by hand.
    fitColumns(0, m_model->rowCount() - 1, true);
    layOutFrozenColumn();
}

void DataGrid::rowsArrived(int first, int last)
{
    // Rows read again replace all rows: the columns fit them afresh.
    fitColumns(first, last, first == 0 && last == m_model->rowCount() - 1);
}

// Every model column is passed; hidden and undefined ones are dropped by the overload.
void DataGrid::fitColumns(int first, int last, bool fromScratch)
{
    if (!m_model)
        return;
    QVector<int> sections;
    for (int section = 0; section < m_model->columnCount(); ++section)
        sections << section;
    fitColumns(sections, first, last, fromScratch);
}

void DataGrid::fitColumns(QVector<int> sections, int first, int last, bool fromScratch)
{
    if (!m_model || !m_dataset)
        return;
    QHeaderView *header = horizontalHeader();
    // Only a fit over every loaded row can stand for the whole column.
    const bool everyRow = first <= 0 && last >= m_model->rowCount() - 1;
    // fieldVersion and fieldDef are read by section, which is only meaningful when the fields map
    // one to one onto the model columns.
    const bool fieldsKnown = m_dataset->isOpen() && m_dataset->fieldCount() == m_model->columnCount();
    // Resets all versions to 0 when the column count changed, so no column is skipped on stale
    // versions.
    if (m_fittedVersions.size() != m_model->columnCount())
        m_fittedVersions.fill(0, m_model->columnCount());
    sections.removeIf([&](int section) {
        if (header->isSectionHidden(section) || (!m_model->columnAt(section) && !m_columns.isEmpty()))
            return true;
        // Widening to the same values again would leave the column as it is.
        return everyRow && !fromScratch && fieldsKnown
               && m_fittedVersions[section] == m_dataset->fieldVersion(section);
    });
    if (sections.isEmpty())
        return;
    // Polishing first makes fontMetrics reflect any style-sheet font before texts are measured.
    ensurePolished();
    // The widths come back in the order of sections, so index i pairs with sections[i].
    const QVector<int> widest = ColumnFit::widestTexts(*m_model, sections, first, last, fontMetrics());
    bool resized = false;
    {
        const QSignalBlocker quiet(header);
        // fitColumn is called before `|| resized`, so every section is fitted even after one has
        // already resized.
        for (qsizetype i = 0; i < sections.size(); ++i)
            resized = fitColumn(sections[i], widest[i], fromScratch) || resized;
    }
    // Versions are recorded only after a fit over every row, so a partial fit never marks a column
    // as done.
    if (everyRow && fieldsKnown)
        for (const int section : std::as_const(sections))
            m_fittedVersions[section] = m_dataset->fieldVersion(section);
    if (!resized)
        return;
    // The header's signals were blocked during the resizes, so the view's geometry and both
    // viewports are updated here by hand.
    updateGeometries();
    header->viewport()->update();
    viewport()->update();
}

bool DataGrid::fitColumn(int section, int widest, bool fromScratch)
{
    // When widening, the width stored in the model from earlier fits is a floor, so rows added
    // later never narrow the column.
    if (!fromScratch)
        widest = std::max(widest, m_model->widestText(section));
    m_model->setWidestText(section, widest);

    QHeaderView *header = horizontalHeader();
    const GridColumn *definition = m_model->columnAt(section);
    const int defined = definition ? definition->width : header->defaultSectionSize();
    const bool lockMark = !m_lockField.isEmpty() && section == m_model->firstShownColumn();
    // The width is the defined width, or the text plus padding and any lock mark if that is
    // larger. For example, with a defined width of 80 and a text of 300 px, a text column is
    // capped at max(80, 280) = 280. A defined width of 320 keeps it at 320.
    int wanted = std::max(defined, widest + GridDelegate::CellPadding + (lockMark ? GridDelegate::LockWidth : 0));
    // Texts may be cut with an ellipsis; numbers, money and dates never are.
    if (m_dataset->isOpen() && m_dataset->fieldDef(section).type == FieldType::Text)
        wanted = std::min(wanted, std::max(defined, TextColumnLimit));
    // The header measures each caption once.
    wanted = std::max(wanted, header->sectionSizeHint(section));
    const int now = header->sectionSize(section);
    // From scratch, any difference resizes, narrower included. Otherwise only growth does.
    if (fromScratch ? wanted == now : wanted <= now)
        return false;
    header->resizeSection(section, wanted);
    // The caller blocks the header's signals, so the frozen view does not hear sectionResized and
    // is sized here.
    if (m_frozen && section == firstVisibleColumn())
        m_frozen->setColumnWidth(section, wanted);
    return true;
}

void DataGrid::updateTabNavigation()
{
    // Tab moves between editable cells; a grid without any lets Tab leave it.
    bool editable = false;
    // Only defined columns are consulted, so a grid without them never uses Tab inside itself.
    for (const GridColumn &column : m_columns)
        editable = editable || (column.editable && column.visible);
    setTabKeyNavigation(m_editingEnabled && editable);
}

int DataGrid::firstVisibleColumn() const
{
    const QHeaderView *header = horizontalHeader();
    // Walks in visual order but returns the logical section, or -1 when every section is hidden.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section))
            return section;
    }
    return -1;
}

// --- frozen first column --------------------------------------------------------

void DataGrid::setFirstColumnFrozen(bool on)
{
    // Turning it off deletes the view and restores per-item scrolling. Turning it on builds the
    // view only once.
    if (on == (m_frozen != nullptr))
        return;
    if (!on) {
        delete m_frozen;
        m_frozen = nullptr;
        setHorizontalScrollMode(ScrollPerItem);
        return;
    }
    // A second view over the same model and selection lies over the left edge and
    // shows only the first column; it scrolls up and down with the grid.
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozenColumn"));
    m_frozen->setItemDelegate(new GridDelegate(m_frozen));
    m_frozen->setFocusProxy(this); // keys go to the grid, which marks its current cell here too
    m_frozen->setFocusPolicy(Qt::ClickFocus);
    m_frozen->setEditTriggers(NoEditTriggers);
    m_frozen->setSelectionBehavior(SelectRows);
    m_frozen->setSelectionMode(SingleSelection);
    m_frozen->setWordWrap(false);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setHighlightSections(false);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    // The frozen view is stacked above the viewport, so it covers the grid's left edge.
    viewport()->stackUnder(m_frozen);
    // scrollTo subtracts a pixel count from the horizontal value, which only matches in per-pixel
    // mode.
    setHorizontalScrollMode(ScrollPerPixel);

    // The two scroll bars set each other. setValue with an unchanged value emits nothing, so the
    // loop stops.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
    // Resizes made with signals blocked never arrive here; fitColumn sizes the frozen column
    // itself.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_frozen && section == firstVisibleColumn()) {
            m_frozen->setColumnWidth(section, size);
            placeFrozenView();
        }
    });
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        // Laid out again only when the view's shown state must flip. For example, a value going
        // from 0 to 15 while the view is hidden shows it, but a value going from 15 to 30 while it
        // is shown does nothing.
        if (m_frozen && (value > 0) == m_frozen->isHidden())
            layOutFrozenColumn();
    });
    layOutFrozenColumn();
}

void DataGrid::layOutFrozenColumn()
{
    if (!m_frozen)
        return;
    const int column = firstVisibleColumn();
    // Scrolled to the left end, the grid's own first column stands where the frozen one
    // would: the frozen view is only laid out and painted once the grid scrolls sideways.
    if (column < 0 || !m_model || horizontalScrollBar()->value() == 0) {
        m_frozen->hide();
        return;
    }
    // The model is attached lazily, together with the grid's selection model, so the current row
    // is highlighted in both views.
    if (m_frozen->model() != m_model) {
        m_frozen->setModel(m_model);
        m_frozen->setSelectionModel(selectionModel());
        // After the frozen view's own reset, which shows every column again.
        connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::layOutFrozenColumn, Qt::UniqueConnection);
    }
    // Run on every layout because the model's column count can change between datasets.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_frozen->setColumnHidden(c, c != column);
    m_frozen->setColumnWidth(column, columnWidth(column));
    // The same row height keeps the rows of both views lined up.
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    placeFrozenView();
    m_frozen->show();
    // The rows are laid out now, before the grid's scroll value is copied over.
    m_frozen->doItemsLayout();
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void DataGrid::placeFrozenView()
{
    // Placed just inside the grid's frame, with the grid's header height, one column wide and tall
    // enough to cover both the header and the viewport.
    const int column = firstVisibleColumn();
    if (!m_frozen || column < 0)
        return;
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(frameWidth(), frameWidth(), columnWidth(column),
                          viewport()->height() + horizontalHeader()->height());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Kept in place whenever the viewport or the header changes size.
    placeFrozenView();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Without a frozen view, or with every column hidden, scrolling is left to the base class.
    const int frozenColumn = m_frozen ? firstVisibleColumn() : -1;
    if (frozenColumn < 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *sideways = horizontalScrollBar();
    if (index.column() == frozenColumn) {
        // Always in sight: only the rows scroll.
        const int kept = sideways->value();
        QTableView::scrollTo(index, hint);
        sideways->setValue(kept);
        return;
    }
    QTableView::scrollTo(index, hint);
    // A cell behind the frozen column scrolls out from under it.
    const int covered = columnWidth(frozenColumn) - visualRect(index).left();
    if (covered > 0)
        sideways->setValue(sideways->value() - covered);
}

// --- following the dataset's row --------------------------------------------------

void DataGrid::followDataset()
{
    // A row that is not loaded yet, or that is already current, leaves the grid as it is.
    if (!m_dataset || !m_model || m_dataset->controlsDisabled())
        return;
    const int row = m_dataset->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept when it is shown; otherwise the first shown column is used.
    const int column = current.isValid() && !isColumnHidden(current.column()) ? current.column() : firstVisibleColumn();
    if (column < 0)
        return;
    // The dataset moved by code: a cell editor still open belongs to the row it left.
    discardOpenEditor();
    // The flag tells currentChanged not to push this move back to the dataset, and it is restored
    // when the scope ends.
    QScopedValueRollback<bool> following(m_followingDataset, true);
    setCurrentIndex(m_model->index(row, column));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Rows moved by followDataset or while the dataset's controls are disabled are not sent back
    // to the dataset.
    if (m_followingDataset || !m_dataset || !current.isValid() || m_dataset->controlsDisabled())
        return;
    if (current.row() == m_dataset->currentRow())
        return;
    // Leaving the row posts its pending edit; when that fails the grid stays on it.
    if (!runAction([&] { m_dataset->setCurrentRow(current.row()); }))
        followDataset();
}

// --- editing -------------------------------------------------------------------

bool DataGrid::opensEditor(const QModelIndex &index, EditTrigger trigger) const
{
    // While an editor is open, or for a cell that is not editable, the base class handles the
    // trigger without asking the dataset. AllEditTriggers passes for calls made from code.
    if (!m_dataset || !index.isValid() || state() == EditingState)
        return false;
    if (!(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    return trigger == AllEditTriggers || (editTriggers() & trigger);
}

bool DataGrid::startsWithAcceptedKey(const QModelIndex &index, EditTrigger trigger, const QEvent *event) const
{
    const int input = index.data(GridModel::InputRole).toInt();
    // Only a key press on a DecimalComma or DayTrips cell is checked; all other triggers and
    // inputs pass.
    if (trigger != AnyKeyPressed || !event || event->type() != QEvent::KeyPress
        || (input != int(CellInput::DecimalComma) && input != int(CellInput::DayTrips)))
        return true;
    // A number cell starts editing only with a character it takes.
    QString text = KeypadCommaFilter::typedText(*static_cast<const QKeyEvent *>(event));
    int position = 0;
    // The validator sees the typed text alone, as if it were the whole cell.
    return DecimalCommaValidator().validate(text, position) != QValidator::Invalid;
}

bool DataGrid::beginRowEdit(int row)
{
    // The hook, the row move and edit() run in one action, so a failure at any step stops the
    // rest. The final isEditing check catches an edit that was silently not begun.
    const bool allowed = runAction([&] {
        if (m_beforeEdit)
            m_beforeEdit();
        m_dataset->setCurrentRow(row);
        m_dataset->edit();
    });
    return allowed && m_dataset->isEditing();
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!opensEditor(index, trigger))
        return QTableView::edit(index, trigger, event);
    // The key is checked before beginRowEdit, so a rejected key never puts the row into editing.
    if (!startsWithAcceptedKey(index, trigger, event) || !beginRowEdit(index.row()))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool DataGrid::commitOpenEditor()
{
    QWidget *editor = state() == EditingState ? m_delegate->lastEditor() : nullptr;
    // True when no editor is open.
    if (!editor)
        return true;
    commitData(editor);
    // A failed commit leaves the editor open with what was typed.
    if (!m_delegate->lastCommitSucceeded())
        return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataGrid::discardOpenEditor()
{
    if (QWidget *editor = state() == EditingState ? m_delegate->lastEditor() : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool DataGrid::postPendingEdit()
{
    // The open editor is committed first, so its value is in the row before the row is posted.
    if (!commitOpenEditor())
        return false;
    if (!m_dataset || !m_dataset->isEditing())
        return true;
    return runAction([this] { m_dataset->post(); });
}

// --- keyboard ------------------------------------------------------------------

QModelIndex DataGrid::nextEditableCell(const QModelIndex &from, bool forward) const
{
    // Steps through visual positions, wrapping to the next or previous row, and returns an invalid
    // index past either end. For example, with 3 columns, going forward from visual 2 of row 4
    // tries visual 0 of row 5. Each wrap moves the row, so the walk ends.
    if (!m_model || !from.isValid())
        return {};
    const QHeaderView *header = horizontalHeader();
    const int columns = header->count();
    const int rows = m_model->rowCount();
    int row = from.row();
    int visual = header->visualIndex(from.column());
    while (true) {
        visual += forward ? 1 : -1;
        if (visual >= columns) {
            visual = 0;
            ++row;
        } else if (visual < 0) {
            visual = columns - 1;
            --row;
        }
        if (row < 0 || row >= rows)
            return {};
        const int section = header->logicalIndex(visual);
        const QModelIndex cell = m_model->index(row, section);
        if (!header->isSectionHidden(section) && (m_model->flags(cell) & Qt::ItemIsEditable))
            return cell;
    }
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Tab and Backtab jump between editable cells only while tab navigation is on.
    if ((action == MoveNext || action == MovePrevious) && tabKeyNavigation())
        return nextEditableCell(currentIndex(), action == MoveNext);
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::moveToNextCell(bool forward)
{
    const QModelIndex next = nextEditableCell(currentIndex(), forward);
    // At either end of the grid the cell stays where it is.
    if (next.isValid())
        setCurrentIndex(next);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Each handled key is accepted and kept from the base class. Return and Enter advance like Tab
    // while tab navigation is on.
    switch (event->key()) {
    case Qt::Key_Escape:
        // The cell editor takes the first Escape; this one drops the row's pending edit.
        if (m_dataset && m_dataset->isEditing()) {
            runAction([this] { m_dataset->cancel(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (event->modifiers() == Qt::NoModifier && clearsCurrentCell()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (tabKeyNavigation()) {
            moveToNextCell(true);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// Delete and Backspace empty a day cell as in a spreadsheet, through the same edit
// guard as typing; the row is written when it is left, as a typed value is.
bool DataGrid::clearsCurrentCell()
{
    // True means the key was taken, even when beginRowEdit refused and nothing was cleared.
    const QModelIndex cell = currentIndex();
    if (!m_model || state() == EditingState || !cell.isValid()
        || cell.data(GridModel::InputRole).toInt() != int(CellInput::DayTrips) || !m_model->isClearable(cell))
        return false;
    if (beginRowEdit(cell.row()))
        m_model->clearCell(cell);
    return true;
}

// --- leaving the grid or the window ------------------------------------------------

bool DataGrid::isOwnWidget(const QWidget *widget) const
{
    // Cell editors and the frozen view are children of the grid, so moving focus to them is not
    // leaving it.
    return widget == this || isAncestorOf(widget);
}

void DataGrid::focusChanged(QWidget *old, QWidget *now)
{
    // Focus going to another window (a message box, a modal screen) is no leaving.
    if (old && now && isOwnWidget(old) && !isOwnWidget(now) && now->window() == window())
        postPendingEdit();
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // Looked up on every show, because the grid may have been moved into another window.
    watchWindow();
}

void DataGrid::watchWindow()
{
    QWidget *top = window();
    // A new window gets the filter, and the old one loses it.
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow) {
        // The close is consumed and ignored, so the window stays.
        if (event->type() == QEvent::Close && !postPendingEdit()) {
            // The window stays open with the edit that could not be written.
            event->ignore();
            return true;
        }
        // Hiding cannot be stopped; the edit is posted and any failure is left to the action
        // runner.
        if (event->type() == QEvent::Hide)
            postPendingEdit();
    }
    return QTableView::eventFilter(watched, event);
}

// --- painting -------------------------------------------------------------------

void DataGrid::paintEvent(QPaintEvent *event)
{
    // Painted after the rows, so the text lies on top of them.
    QTableView::paintEvent(event);
    const QString text = overlayText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    // The rows' text colour is chosen for the light rows, not for the grid's own background:
    // the overlay takes the first colour readable there.
    const QColor windowText = window()->palette().color(QPalette::WindowText);
    if (isBusy()) {
        // A box padded 16 px sideways and 10 px up and down around the text, centred in the
        // viewport.
        QRect box = painter.fontMetrics().boundingRect(text).adjusted(-16, -10, 16, 10);
        box.moveCenter(area.center());
        const QColor background = palette().color(QPalette::Window);
        painter.fillRect(box, background);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Contrast::readable({palette().color(QPalette::WindowText), windowText}, background));
        painter.drawText(box, Qt::AlignCenter, text);
    } else {
        painter.setPen(Contrast::readable({palette().color(QPalette::PlaceholderText), windowText},
                                          viewport()->palette().color(QPalette::Base)));
        // The empty-list text sits at the top, inset 4 px at each side and 8 px from the top.
        painter.drawText(area.adjusted(4, 8, -4, 0), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void DataGrid::setBusy(bool on)
{
    // A counter, so nested BusyScopes keep the busy text until the last one ends.
    m_busyCount += on ? 1 : -1;
    // The work runs on this thread, so the busy text is painted now, not when it is done;
    // the rows that follow are painted by the event loop as usual.
    if (on)
        viewport()->repaint();
    else
        viewport()->update();
}

// The grid is held in a QPointer, so a grid destroyed first is skipped in the destructor.
BusyScope::BusyScope(DataGrid &grid) : m_grid(&grid)
{
    grid.setBusy(true);
}

BusyScope::~BusyScope()
{
    if (m_grid)
        m_grid->setBusy(false);
}
