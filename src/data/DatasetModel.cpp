/*
 * Presents a Dataset's visible rows as a flat Qt table model, with one column per field and one
 * row per visible row. It keeps only a row count and the field names, and reads every cell from
 * the dataset when asked. The dataset's signals drive it: a layout reset rebuilds the count and
 * columns, an insert or removal moves the count by one, and value or display-format changes emit
 * dataChanged. Edits go through the dataset's current row and edit state.
 */
#include "DatasetModel.h"

#include "Dataset.h"

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::layoutReset, this, &DatasetModel::followReset);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // Changes during a walk with controls disabled are dropped here; the controlsEnabled
        // signal below then refreshes every cell at once.
        if (row >= 0 && !m_dataset->controlsDisabled())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    auto allChanged = [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    };
    connect(dataset, &Dataset::controlsEnabled, this, allChanged);
    connect(dataset, &Dataset::fieldDisplayChanged, this, [this](int field) {
        if (rowCount() > 0)
            emit dataChanged(index(0, field), index(rowCount() - 1, field));
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        // Each insert or removal signal moves the count by one, so between resets it matches the
        // dataset's visible row count.
        ++m_rows;
        endInsertRows();
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    });
    // Reads the dataset as it stands, so one already open shows its rows at once.
    followReset();
}

void DatasetModel::followReset()
{
    // A closed dataset keeps its columns, so closing and re-opening the same statement
    // shape replaces the rows only: views keep their column layout, widths and scroll.
    QStringList fields = m_fields;
    if (m_dataset->isOpen()) {
        fields.clear();
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            fields << m_dataset->fieldName(f);
    }
    const int rows = m_dataset->isOpen() ? m_dataset->rowCount() : 0;
    // Different field names or order mean different columns, so only a full reset will do.
    if (fields != m_fields) {
        beginResetModel();
        m_fields = fields;
        m_rows = rows;
        endResetModel();
        return;
    }
    // Same fields: the old rows are removed and the new ones inserted, e.g. 5 rows replaced by 3
    // means removing 0..4, then inserting 0..2.
    if (m_rows > 0) {
        beginRemoveRows({}, 0, m_rows - 1);
        m_rows = 0;
        endRemoveRows();
    }
    if (rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataset->displayTextAt(index.row(), index.column());
    case Qt::EditRole:
        // Editors get the plain text; the display role uses the field's display format, and
        // UserRole gives the value itself.
        return m_dataset->textAt(index.row(), index.column());
    case Qt::UserRole:
        return m_dataset->valueAt(index.row(), index.column());
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_dataset)
        return false;
    // Moving rows posts any pending edit of another row first; anything these calls throw leaves
    // setData without returning.
    m_dataset->setCurrentRow(index.row());
    m_dataset->edit();
    m_dataset->setString(m_dataset->fieldName(index.column()), value.toString());
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_dataset
        || section >= m_dataset->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef &def = m_dataset->fieldDef(section);
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_dataset->fieldCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const FieldDef &def = m_dataset->fieldDef(index.column());
    // Calculated fields come from the handler and read-only ones from the database, so the grid
    // offers no editor for them.
    if (!def.calculated && !def.readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}
