#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <cstring>
#include <vector>

// Rows of a result held column by column, each column in the most compact form that gives
// its values back exactly as they were put in (same type, same value, same NULL):
// integers in the narrowest width the column's values need so far, doubles with small
// integral values as such integers too, texts and date-times as indices into the column's
// table of distinct values (a month's rows repeat their firm, project, route and stamps),
// NULLs in a bitmap. A column whose values do not share one such type, or whose texts hardly
// repeat, keeps QVariants.
class RowStore
{
public:
    void reset(int columns); // no rows, `columns` columns
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }

    int appendRow();         // a row of NULL (invalid QVariant) cells; its index
    int appendRow(const QVector<QVariant> &values);
    void removeLastRow();

    // QVariant() for a cell out of range.
    QVariant value(int row, int column) const;
    // A cell as a double without a QVariant: Null for NULL (out of range too), Double with
    // `number` set for a double, Other for any other value.
    enum class Number { Null, Double, Other };
    Number number(int row, int column, double &number) const;
    // A value classified as number() classifies a cell.
    static Number numberOf(const QVariant &value, double &number);
    bool isNull(int row, int column) const;
    QVector<QVariant> row(int row) const;

    void setValue(int row, int column, const QVariant &value);
    void setRow(int row, const QVector<QVariant> &values);
    // setValue() with a qint64, a double or a QString, without a QVariant in between.
    void setInt64(int row, int column, qint64 value);
    void setDouble(int row, int column, double value);
    void setText(int row, int column, const QString &text);
    // Scans over many cells of a column, for `count` rows listed in `rows`. Each gives false,
    // having done nothing, for a column not held in the form it reads.
    // A column of whole numbers (integers, or doubles all whole): the smallest and largest
    // of its non-NULL cells; `any` false when every cell is NULL.
    bool wholeNumberRange(int column, const int *rows, qsizetype count, bool &any, qint64 &smallest,
                          qint64 &largest) const;
    // A column with a table of distinct values: for each place in `rows`, in order, whether
    // its cell is the first among them to hold its value (NULL cells never are).
    bool firstOfEachValue(int column, const int *rows, qsizetype count, std::vector<bool> &first) const;

    // A value worked out once for a column, to be set into many of its cells: a text or
    // date-time becomes its place in the column's table of distinct values.
    struct Prepared
    {
        QVariant value;
        qint64 code = -1; // -1: set as `value`
        quint64 resets = 0;
        int metaType = QMetaType::UnknownType;
    };
    Prepared prepare(int column, const QVariant &value);
    // setValue() of the prepared value.
    void setPrepared(int row, int column, const Prepared &prepared);
    // The cell of `toRow` becomes what the cell of `fromRow` holds.
    void copyCell(int fromRow, int toRow, int column);

    // Gives back the spare room kept for rows still to come.
    void squeeze();

    // Grows whenever a cell of the column is set, the last row removed or the store reset,
    // and never goes back: a column whose version is as it was holds the values it held.
    // A row appended holds NULLs until its cells are set.
    quint64 version(int column) const { return m_columns[size_t(column)].version; }
    // Gives the column a new version for a change outside its cells.
    void touch(int column) { changed(m_columns[size_t(column)]); }

private:
    // Every column holds room for m_capacity rows; cells of rows not set are NULL.
    struct Column
    {
        enum class Kind : quint8 { Empty, Integer, Real, Distinct, Variants };
        Kind kind = Kind::Empty;  // Empty: every cell NULL so far
        quint8 width = 0;         // bytes per cell in `cells`; a Real column of width 8 holds doubles
        int metaType = QMetaType::UnknownType; // of the non-NULL values
        std::vector<char> cells;  // integers, doubles or indices into `distinct`
        std::vector<quint64> nulls; // bit per row, set for NULL
        QVector<QVariant> distinct;
        QHash<QString, int> textIndex;   // text -> its index in `distinct`
        QHash<qint64, int> timeIndex;    // date-time (day and time of day, zone) -> its index
        int nullTextIndex = -1;          // a null QString that is no NULL
        QVector<QVariant> variants;      // Kind::Variants: the values themselves
        quint64 version = 0;
    };

    void changed(Column &column) { column.version = ++m_changes; }

    static qint64 readCell(const Column &column, int row);
    static void writeCell(Column &column, int row, qint64 value);
    static bool fits(const Column &column, qint64 value);
    static bool nullBit(const Column &column, int row) { return (column.nulls[size_t(row) >> 6] >> (row & 63)) & 1; }
    static void setNullBit(Column &column, int row) { column.nulls[size_t(row) >> 6] |= quint64(1) << (row & 63); }
    static void clearNullBit(Column &column, int row) { column.nulls[size_t(row) >> 6] &= ~(quint64(1) << (row & 63)); }
    static QVariant cellValue(const Column &column, int row);

    void reserveRows(int capacity);
    void storeValue(Column &column, int row, const QVariant &value);
    void storeInteger(Column &column, int row, qint64 value);
    void storeReal(Column &column, int row, double value);
    void adopt(Column &column, Column::Kind kind, int metaType);
    void widen(Column &column, quint8 width);
    void keepVariants(Column &column);
    bool tooVaried(const Column &column) const;
    int textIndex(Column &column, const QString &text);
    int timeIndex(Column &column, qint64 key, const QVariant &value);

    std::vector<Column> m_columns;
    int m_rowCount = 0;
    int m_capacity = 0;
    quint64 m_changes = 0; // versions handed out; not reset with the rows
    quint64 m_resets = 0;
};

inline qint64 RowStore::readCell(const Column &column, int row)
{
    const char *at = column.cells.data() + size_t(row) * column.width;
    switch (column.width) {
    case 1:
        return qint8(*at);
    case 2: {
        qint16 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case 4: {
        qint32 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    default: {
        qint64 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

inline void RowStore::writeCell(Column &column, int row, qint64 value)
{
    char *at = column.cells.data() + size_t(row) * column.width;
    switch (column.width) {
    case 1:
        *at = char(qint8(value));
        break;
    case 2: {
        const qint16 narrow = qint16(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    case 4: {
        const qint32 narrow = qint32(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

inline bool RowStore::fits(const Column &column, qint64 value)
{
    switch (column.width) {
    case 1: return value >= -128 && value <= 127;
    case 2: return value >= -32768 && value <= 32767;
    case 4: return value >= -2147483648LL && value <= 2147483647LL;
    default: return column.width == 8;
    }
}

inline QVariant RowStore::value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return QVariant();
    return cellValue(m_columns[size_t(column)], row);
}

inline QVariant RowStore::cellValue(const Column &column, int row)
{
    switch (column.kind) {
    case Column::Kind::Variants:
        return column.variants[row];
    case Column::Kind::Real:
        if (nullBit(column, row))
            return QVariant();
        if (column.width == 8) {
            double value;
            std::memcpy(&value, column.cells.data() + size_t(row) * 8, sizeof value);
            return value;
        }
        return double(readCell(column, row));
    case Column::Kind::Distinct:
        return nullBit(column, row) ? QVariant() : column.distinct.at(readCell(column, row));
    case Column::Kind::Integer: {
        if (nullBit(column, row))
            return QVariant();
        const qint64 value = readCell(column, row);
        switch (column.metaType) {
        case QMetaType::Int: return QVariant(int(value));
        case QMetaType::UInt: return QVariant(uint(value));
        case QMetaType::ULongLong: return QVariant(qulonglong(value));
        case QMetaType::Bool: return QVariant(value != 0);
        default: return QVariant(qlonglong(value));
        }
    }
    default:
        return QVariant();
    }
}

inline RowStore::Number RowStore::numberOf(const QVariant &value, double &number)
{
    if (value.isNull())
        return Number::Null;
    if (value.typeId() != QMetaType::Double)
        return Number::Other;
    number = *static_cast<const double *>(value.constData());
    return Number::Double;
}

inline RowStore::Number RowStore::number(int row, int column, double &number) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return Number::Null;
    const Column &cells = m_columns[size_t(column)];
    switch (cells.kind) {
    case Column::Kind::Real:
        if (nullBit(cells, row))
            return Number::Null;
        if (cells.width == 8)
            std::memcpy(&number, cells.cells.data() + size_t(row) * 8, sizeof number);
        else
            number = double(readCell(cells, row));
        return Number::Double;
    case Column::Kind::Variants:
        return numberOf(cells.variants[row], number);
    case Column::Kind::Empty:
        return Number::Null;
    default:
        return nullBit(cells, row) ? Number::Null : Number::Other;
    }
}

inline void RowStore::setValue(int row, int column, const QVariant &value)
{
    // Calculated totals are doubles: they skip the look at the value's type.
    const QVariant::Private &data = value.data_ptr();
    if (!data.is_null && data.typeInterface() == QMetaType::fromType<double>().iface())
        setDouble(row, column, *static_cast<const double *>(value.constData()));
    else
        storeValue(m_columns[size_t(column)], row, value);
}

inline void RowStore::setDouble(int row, int column, double value)
{
    Column &cells = m_columns[size_t(column)];
    if (cells.kind == Column::Kind::Real) {
        changed(cells);
        if (cells.width == 8) {
            std::memcpy(cells.cells.data() + size_t(row) * 8, &value, sizeof value);
            clearNullBit(cells, row);
            return;
        }
        // A small whole number (no -0) goes into any width of integers.
        if (value >= -128.0 && value <= 127.0) {
            const int whole = int(value);
            if (double(whole) == value && (whole != 0 || !std::signbit(value))) {
                writeCell(cells, row, whole);
                clearNullBit(cells, row);
                return;
            }
        }
    }
    storeValue(cells, row, QVariant(value));
}

inline void RowStore::copyCell(int fromRow, int toRow, int column)
{
    Column &cells = m_columns[size_t(column)];
    changed(cells);
    if (cells.kind == Column::Kind::Variants) {
        cells.variants[toRow] = cells.variants[fromRow];
        return;
    }
    if (cells.width > 0)
        writeCell(cells, toRow, readCell(cells, fromRow));
    if (nullBit(cells, fromRow))
        setNullBit(cells, toRow);
    else
        clearNullBit(cells, toRow);
}

inline void RowStore::setInt64(int row, int column, qint64 value)
{
    Column &cells = m_columns[size_t(column)];
    if (cells.kind == Column::Kind::Integer && cells.metaType == QMetaType::LongLong && fits(cells, value)) {
        changed(cells);
        writeCell(cells, row, value);
        clearNullBit(cells, row);
        return;
    }
    storeValue(cells, row, QVariant(qlonglong(value)));
}
