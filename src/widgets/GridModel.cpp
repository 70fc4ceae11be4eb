/*
 * Shows a dataset in a grid by putting column definitions over a DatasetModel it owns, through an
 * identity proxy, so model columns are the dataset's field indexes. mapColumns matches definitions
 * to fields by name and builds the column-to-definition table. It also resets the per-column
 * widths and the lock field index, and it runs on setColumns and before each source reset. data
 * and headerData take captions, formats, secret masking, cell marks, lock styling and extra roles
 * from that table; other roles come from the source. Edits pass flags and columnEditable, then
 * writeCell, which runs the column's check, store or encode inside runAction.
 */
#include "GridModel.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Errors.h"
#include "RowStyles.h"
#include "TableExport.h"
#include "TurkishFormat.h"

GridModel::GridModel(Dataset *dataset, QObject *parent)
    : QIdentityProxyModel(parent), m_source(dataset)
{
    // The source is a member, so it is built before this proxy uses it and outlives the connection
    // below.
    setSourceModel(&m_source);
    // The dataset already holds its new fields when its model announces the reset.
    connect(&m_source, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::mapColumns);
    mapColumns();
}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    // The reset brackets the remap so views read headers, flags and data again under the new
    // definitions.
    beginResetModel();
    m_columns = columns;
    mapColumns();
    endResetModel();
}

void GridModel::mapColumns()
{
    Dataset *set = dataset();
    // A null or closed dataset counts as zero fields, so no column gets a definition and the lock
    // index stays -1.
    const int fields = set && set->isOpen() ? set->fieldCount() : 0;
    m_definitionOfColumn = QVector<int>(fields, -1);
    m_widestText = QVector<int>(fields, -1);
    m_lockFieldIndex = m_lockField.isEmpty() || fields == 0 ? -1 : set->fieldIndex(m_lockField);
    for (int c = 0; c < m_columns.size(); ++c) {
        // When two definitions name the same field the later one wins, since the loop overwrites
        // the entry.
        const int field = set && fields > 0 ? set->fieldIndex(m_columns[c].field) : -1;
        if (field >= 0)
            m_definitionOfColumn[field] = c;
    }
    findFirstShownColumn();
}

void GridModel::setCellMarker(CellMarker marker)
{
    m_marker = std::move(marker);
    // Any cell's mark may change, so the whole range is announced; an empty model is skipped
    // because its corner index would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

CellMark GridModel::markOf(const QModelIndex &index) const
{
    // Without a marker, or for an invalid index, the default mark applies and counts as not set.
    return m_marker && index.isValid() ? m_marker(index.row(), index.column()) : CellMark{};
}

bool GridModel::isClearable(const QModelIndex &index) const
{
    if (!columnEditable(index))
        return false;
    if (flags(index) & Qt::ItemIsEditable)
        return true;
    // flags removes editing from a locked-mark cell, so this path still lets such a cell in an
    // editable column be emptied while its source value is non-empty.
    return markOf(index).locked && !QIdentityProxyModel::data(index, Qt::EditRole).toString().isEmpty();
}

const GridColumn *GridModel::columnAt(int modelColumn) const
{
    // value() gives -1 for columns past the table, so those and negative columns have no
    // definition.
    const int definition = m_definitionOfColumn.value(modelColumn, -1);
    return definition < 0 ? nullptr : &m_columns[definition];
}

GridColumn *GridModel::columnFor(const QString &field)
{
    // Matches field names without regard to case; the first match is returned.
    for (GridColumn &column : m_columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

void GridModel::setLockedRows(const QString &field, const QString &value)
{
    m_lockField = field;
    m_lockValue = value;
    const Dataset *set = dataset();
    // While the dataset is closed the index is -1; mapColumns looks it up again when the dataset's
    // model resets.
    m_lockFieldIndex = set && set->isOpen() ? set->fieldIndex(field) : -1;
}

bool GridModel::isLocked(int row) const
{
    if (m_lockFieldIndex < 0)
        return false;
    const QVariant value = dataset()->valueAt(row, m_lockFieldIndex);
    // Only string values are compared, and exactly: a null or numeric field never locks its row.
    return value.typeId() == QMetaType::QString && value.toString() == m_lockValue;
}

void GridModel::setColumnVisible(const QString &field, bool visible)
{
    if (GridColumn *column = columnFor(field))
        column->visible = visible;
    findFirstShownColumn();
}

void GridModel::findFirstShownColumn()
{
    // With no definitions at all, column 0 of a dataset with fields counts as shown. Otherwise the
    // first visible definition in list order decides. Example: [B hidden, C visible] gives C's
    // model column, whatever columns come before it.
    m_firstShownColumn = m_columns.isEmpty() && !m_definitionOfColumn.isEmpty() ? 0 : -1;
    for (const GridColumn &column : m_columns) {
        const int modelColumn = column.visible ? modelColumnOf(column.field) : -1;
        if (modelColumn >= 0) {
            m_firstShownColumn = modelColumn;
            return;
        }
    }
}

void GridModel::setWidestText(int modelColumn, int pixels)
{
    // Columns outside the current mapping are ignored.
    if (modelColumn >= 0 && modelColumn < m_widestText.size())
        m_widestText[modelColumn] = pixels;
}

int GridModel::modelColumnOf(const QString &field) const
{
    // Scans model columns in order and returns the first whose definition names the field;
    // unmapped fields give -1.
    for (int c = 0; c < m_definitionOfColumn.size(); ++c) {
        const GridColumn *column = columnAt(c);
        if (column && column->field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn *column = columnAt(index.column());
    // For a secret column, edit, user and tooltip roles return an empty string, so the stored
    // value reaches neither editors nor tooltips. Display and export show the mask only when a
    // value is held.
    if (column && column->input == CellInput::Secret
        && (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole || role == Qt::ToolTipRole
            || role == TableExport::ValueRole)) {
        if (role != Qt::DisplayRole && role != TableExport::ValueRole)
            return QString();
        return QIdentityProxyModel::data(index, Qt::EditRole).toString().isEmpty() ? QString() : SecretMask;
    }
    switch (role) {
    case Qt::BackgroundRole: {
        const CellMark mark = markOf(index);
        // The lock style is asked for only when the cell has no mark of its own.
        return background(index, mark, !mark.isSet() && isLocked(index.row()));
    }
    case MaxLengthRole:
        // The model column is the field index, since the proxy keeps the source's columns.
        return dataset()->fieldDef(index.column()).size;
    case Qt::ForegroundRole:
    case Qt::ToolTipRole:
        if (const CellMark mark = markOf(index); mark.isSet())
            return role == Qt::ForegroundRole ? QVariant(mark.foreground) : QVariant(mark.toolTip);
        return {};
    case LockMarkRole:
        return isLocked(index.row()) && index.column() == firstShownColumn();
    case WidestTextRole:
        return widestText(index.column());
    case LockedCellRole:
        return markOf(index).locked;
    case InputRole:
        return int(column ? column->input : CellInput::Text);
    case TableExport::ValueRole:
        // Export reads the source's UserRole value, not the formatted display text.
        return QIdentityProxyModel::data(index, Qt::UserRole);
    case Qt::DisplayRole:
        return displayText(index, column);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant GridModel::displayText(const QModelIndex &index, const GridColumn *column) const
{
    if (column && !column->displayFormat.isEmpty()) {
        const QVariant raw = QIdentityProxyModel::data(index, Qt::UserRole);
        // Numbers take the column's format. Date-time values take the short date only when the
        // format is ShortDate. Anything else falls back to the source's display text.
        if (!raw.isNull() && TurkishFormat::isNumber(raw))
            return TurkishFormat::withFormat(raw.toDouble(), column->displayFormat);
        if (column->displayFormat == GridColumn::ShortDate && raw.typeId() == QMetaType::QDateTime)
            return TurkishFormat::shortDate(raw.toDateTime().date());
    }
    return QIdentityProxyModel::data(index, Qt::DisplayRole);
}

// `locked`: the row is locked; asked only for a cell without a mark of its own.
QColor GridModel::background(const QModelIndex &index, const CellMark &mark, bool locked) const
{
    // A calculation error on the row wins over the cell's mark and the lock style.
    if (dataset()->hasCalculationErrors() && !dataset()->calculationError(index.row()).isEmpty())
        return RowStyles::warning();
    if (mark.isSet())
        return mark.background;
    return locked ? RowStyles::locked() : RowStyles::forRow(index.row());
}

GridModel::CellLook GridModel::look(const QModelIndex &index) const
{
    CellLook look;
    if (!index.isValid())
        return look;
    // Computing the lock before knowing the mark gives the same colour as data(), because
    // background checks the mark before the lock.
    const CellMark mark = markOf(index);
    const bool locked = isLocked(index.row());
    look.text = data(index, Qt::DisplayRole).toString();
    look.background = background(index, mark, locked);
    look.ownForeground = mark.isSet();
    look.foreground = mark.foreground;
    look.lockMark = locked && index.column() == firstShownColumn();
    look.lockedCell = mark.locked;
    look.widestText = widestText(index.column());
    return look;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only edit-role writes to cells that flags leaves editable reach writeCell.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return writeCell(index, value);
}

bool GridModel::clearCell(const QModelIndex &index)
{
    // Goes around setData's flags check, so a locked-mark cell that isClearable allows can still
    // be emptied.
    return isClearable(index) && writeCell(index, QString());
}

bool GridModel::writeCell(const QModelIndex &index, const QVariant &value)
{
    // An editor closed without a change writes nothing, so the row's update stays as small as the edit.
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;
    bool written = false;
    // Both callers pass columnEditable first, so the column has a definition here.
    const GridColumn *column = columnAt(index.column());
    bool refusedByRow = false;
    runAction([&] {
        try {
            // check refuses a value by throwing, before anything is written.
            if (column->check)
                column->check(value.toString());
            const bool secret = column->input == CellInput::Secret;
            // A secret column with store hands over the plain text itself and skips the source
            // model.
            if (secret && column->store) {
                column->store(index.row(), value.toString());
                written = true;
                return;
            }
            // Otherwise a secret value is encoded when the column can encode it, and any other
            // value goes to the source as given.
            written = QIdentityProxyModel::setData(index, secret && column->encode ? column->encode(value.toString()) : value,
                                                   Qt::EditRole);
        } catch (const CalculationError &) {
            // The error is rethrown for runAction to handle; the flag makes the write count as
            // done.
            refusedByRow = true;
            throw;
        }
    });
    // A value the row's totals cannot take is dropped: the editor closes on the old value.
    return written || refusedByRow;
}

bool GridModel::columnEditable(const QModelIndex &index) const
{
    const GridColumn *column = columnAt(index.column());
    // Editing needs all of these: editing enabled, a definition marked editable, and a source cell
    // that is editable.
    return m_editingEnabled && column && column->editable
           && (QIdentityProxyModel::flags(index) & Qt::ItemIsEditable);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QIdentityProxyModel::flags(index);
    // A locked mark removes editing even in an editable column.
    if (!columnEditable(index) || markOf(index).locked)
        result &= ~Qt::ItemIsEditable;
    return result;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const GridColumn *column = columnAt(section);
        // A section without a definition counts as shown only while the grid has no definitions at
        // all.
        if (role == TableExport::ShownRole)
            return column ? column->visible : m_columns.isEmpty();
        if (role == TableExport::FormatRole) {
            const Dataset *set = dataset();
            // The definition's format comes first, then the field's own format; a closed dataset
            // or a section past its fields gives an empty string.
            if (column && !column->displayFormat.isEmpty())
                return column->displayFormat;
            return set && set->isOpen() && section < set->fieldCount() ? set->fieldDef(section).displayFormat : QString();
        }
        // Only sections with a definition take its caption and alignment; everything else comes
        // from the source.
        if (column) {
            if (role == Qt::DisplayRole)
                return column->caption;
            if (role == Qt::TextAlignmentRole)
                return int(column->captionAlignment);
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}
