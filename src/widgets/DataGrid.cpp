#include "DataGrid.h"

#include <QSignalBlocker>

#include "ActionRunner.h"
#include "Dataset.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "KeyFilters.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_delegate(new GridDelegate(this))
{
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
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusChanged);
}

DataGrid::~DataGrid()
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void DataGrid::setDataset(Dataset *dataset)
{
    if (m_dataset)
        m_dataset->disconnect(this);
    GridModel *old = m_model;
    m_dataset = dataset;
    m_model = new GridModel(dataset, this);
    m_model->setColumns(m_columns);
    m_model->setEditingEnabled(m_editingEnabled);
    m_model->setCellMarker(m_marker);
    setModel(m_model);
    delete old;

    // Connected after the view and its header, so the sections exist when the layout is applied.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        followDataset();
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DataGrid::followDataset);
    connect(dataset, &Dataset::controlsEnabled, this, &DataGrid::followDataset);
    applyColumnLayout();
    followDataset();
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_columns = columns;
    if (m_model)
        m_model->setColumns(columns);
    applyColumnLayout();
    updateTabNavigation();
}

int DataGrid::columnOf(const QString &field) const
{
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
    for (GridColumn &column : m_columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            column.visible = visible;
    if (m_model) {
        if (GridColumn *column = m_model->columnFor(field))
            column->visible = visible;
    }
    const int section = columnOf(field);
    if (section >= 0)
        horizontalHeader()->setSectionHidden(section, !visible);
    updateTabNavigation();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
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
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DataGrid::setCellMarker(CellMarker marker)
{
    m_marker = marker;
    if (m_model)
        m_model->setCellMarker(std::move(marker));
}

void DataGrid::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

QString DataGrid::overlayText() const
{
    if (isBusy())
        return BusyText;
    if (!m_model || m_model->rowCount() == 0)
        return m_emptyText;
    return QString();
}

// --- columns ---------------------------------------------------------------------

void DataGrid::applyColumnLayout()
{
    if (!m_model)
        return;
    QHeaderView *header = horizontalHeader();
    const int sections = m_model->columnCount();
    if (m_columns.isEmpty()) {
        for (int s = 0; s < sections; ++s)
            header->showSection(s);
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
    updateGeometries();
    header->viewport()->update();
    viewport()->update();
}

void DataGrid::updateTabNavigation()
{
    // Tab moves between editable cells; a grid without any lets Tab leave it.
    bool editable = false;
    for (const GridColumn &column : m_columns)
        editable = editable || (column.editable && column.visible);
    setTabKeyNavigation(m_editingEnabled && editable);
}

int DataGrid::firstVisibleColumn() const
{
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section))
            return section;
    }
    return -1;
}

// --- following the dataset's row --------------------------------------------------

void DataGrid::followDataset()
{
    if (!m_dataset || !m_model || m_dataset->controlsDisabled())
        return;
    const int row = m_dataset->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() && !isColumnHidden(current.column()) ? current.column() : firstVisibleColumn();
    if (column < 0)
        return;
    // The dataset moved by code: a cell editor still open belongs to the row it left.
    discardOpenEditor();
    QScopedValueRollback<bool> following(m_followingDataset, true);
    setCurrentIndex(m_model->index(row, column));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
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
    if (!m_dataset || !index.isValid() || state() == EditingState)
        return false;
    if (!(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    return trigger == AllEditTriggers || (editTriggers() & trigger);
}

bool DataGrid::startsWithAcceptedKey(const QModelIndex &index, EditTrigger trigger, const QEvent *event) const
{
    if (trigger != AnyKeyPressed || !event || event->type() != QEvent::KeyPress
        || index.data(GridModel::InputRole).toInt() != int(CellInput::DecimalComma))
        return true;
    // A number cell starts editing only with a character it takes.
    QString text = static_cast<const QKeyEvent *>(event)->text();
    int position = 0;
    return DecimalCommaValidator().validate(text, position) != QValidator::Invalid;
}

bool DataGrid::beginRowEdit(int row)
{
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
    if (!startsWithAcceptedKey(index, trigger, event) || !beginRowEdit(index.row()))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool DataGrid::commitOpenEditor()
{
    QWidget *editor = state() == EditingState ? m_delegate->lastEditor() : nullptr;
    if (!editor)
        return true;
    commitData(editor);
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
    if (!commitOpenEditor())
        return false;
    if (!m_dataset || !m_dataset->isEditing())
        return true;
    return runAction([this] { m_dataset->post(); });
}

// --- keyboard ------------------------------------------------------------------

QModelIndex DataGrid::nextEditableCell(const QModelIndex &from, bool forward) const
{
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
    if ((action == MoveNext || action == MovePrevious) && tabKeyNavigation())
        return nextEditableCell(currentIndex(), action == MoveNext);
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::moveToNextCell(bool forward)
{
    const QModelIndex next = nextEditableCell(currentIndex(), forward);
    if (next.isValid())
        setCurrentIndex(next);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // The cell editor takes the first Escape; this one drops the row's pending edit.
        if (m_dataset && m_dataset->isEditing()) {
            runAction([this] { m_dataset->cancel(); });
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

// --- leaving the grid or the window ------------------------------------------------

bool DataGrid::isOwnWidget(const QWidget *widget) const
{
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
    watchWindow();
}

void DataGrid::watchWindow()
{
    QWidget *top = window();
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
        if (event->type() == QEvent::Close && !postPendingEdit()) {
            // The window stays open with the edit that could not be written.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::Hide)
            postPendingEdit();
    }
    return QTableView::eventFilter(watched, event);
}

// --- painting -------------------------------------------------------------------

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QString text = overlayText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (isBusy()) {
        QRect box = painter.fontMetrics().boundingRect(text).adjusted(-16, -10, 16, 10);
        box.moveCenter(area.center());
        painter.fillRect(box, palette().window());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter, text);
    } else {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area.adjusted(4, 8, -4, 0), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void DataGrid::setBusy(bool on)
{
    m_busyCount += on ? 1 : -1;
    // The work runs on this thread, so the busy text is painted now, not when it is done;
    // the rows that follow are painted by the event loop as usual.
    if (on)
        viewport()->repaint();
    else
        viewport()->update();
}

BusyScope::BusyScope(DataGrid &grid) : m_grid(&grid)
{
    grid.setBusy(true);
}

BusyScope::~BusyScope()
{
    if (m_grid)
        m_grid->setBusy(false);
}
