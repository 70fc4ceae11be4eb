/*
 * Stores and reads the rows of a RowStore column by column, choosing for each column how its
 * values are kept. A value set goes through storeValue. On an Empty column's first non-NULL value
 * it adopts a kind: integers go through storeInteger, which widens the column's cells when a value
 * outgrows them, doubles go through storeReal, and texts and local or UTC date-times become
 * indices from textIndex or timeIndex. Any other value turns the column into QVariants through
 * keepVariants. Every change gives the column a new version through changed(). prepare() and
 * setPrepared() split the table look-up from the store, checked against m_resets, while
 * wholeNumberRange() and firstOfEachValue() scan the compact cells directly.
 */
#include "RowStore.h"

#include <QDateTime>

namespace {

// The narrowest signed width in bytes that holds the value: 100 gives 1, 200 gives 2, 40000 gives
// 4 and 3000000000 gives 8.
quint8 widthFor(qint64 value)
{
    if (value >= -128 && value <= 127)
        return 1;
    if (value >= -32768 && value <= 32767)
        return 2;
    if (value >= -2147483648LL && value <= 2147483647LL)
        return 4;
    return 8;
}

// Bool counts as an integer (0 or 1); the column's metaType keeps which of these types cellValue
// must rebuild.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The integer of a value of an integer type, an unsigned one as its bits.
qint64 integerOf(const QVariant &value)
{
    const void *data = value.constData();
    switch (value.typeId()) {
    case QMetaType::Int: return *static_cast<const int *>(data);
    case QMetaType::UInt: return *static_cast<const uint *>(data);
    // A value above the qint64 range wraps to a negative one, which cellValue casts back to the
    // same qulonglong: 18446744073709551615 is kept as -1, in one byte.
    case QMetaType::ULongLong: return qint64(*static_cast<const qulonglong *>(data));
    case QMetaType::Bool: return *static_cast<const bool *>(data) ? 1 : 0;
    // Only LongLong is left of the types isIntegerType accepts.
    default: return *static_cast<const qlonglong *>(data);
    }
}

// A double held as an integer gives the same double back: whole, of 32 bits, no -0.
bool asInteger(double value, qint64 &integer)
{
    // The range is checked before the cast, since a double outside qint32 cannot be converted to
    // it.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return false; // NaN included
    const qint32 whole = qint32(value);
    // 2.5 gives whole 2, which differs from 2.5, so it stays a double; -0.0 gives whole 0 with the
    // sign bit set and stays a double as well, so it is read back as -0.0.
    if (double(whole) != value || (whole == 0 && std::signbit(value)))
        return false;
    integer = whole;
    return true;
}

// A date-time's day, time of day and zone (local or UTC) as one number, read without
// asking the system for an offset; false for another zone or an invalid date-time.
bool dateTimeKey(const QDateTime &value, qint64 &key)
{
    if (!value.isValid())
        return false;
    const Qt::TimeSpec spec = value.timeSpec();
    if (spec != Qt::LocalTime && spec != Qt::UTC)
        return false;
    // Wall-clock milliseconds from the date's Julian day and the time of day, so no zone
    // conversion takes place.
    const qint64 wall = value.date().toJulianDay() * 86400000 + value.time().msecsSinceStartOfDay();
    // Doubled, with 1 added for UTC, so the same wall time in local time and in UTC gets two keys
    // and two entries.
    key = wall * 2 + (spec == Qt::UTC ? 1 : 0);
    return true;
}

// Room for rows on the first append, after which it doubles: 64, 128, 256.
constexpr int FirstCapacity = 64;

} // namespace

void RowStore::reset(int columns)
{
    // Prepared values made before this count changed carry codes into tables that are about to be
    // dropped, so setPrepared stores their plain values instead.
    ++m_resets;
    m_columns.clear();
    m_columns.resize(size_t(columns));
    // Versions come from m_changes, which is not reset, so each fresh column still gets a version
    // it never had before.
    for (Column &column : m_columns)
        changed(column);
    m_rowCount = 0;
    m_capacity = 0;
}

int RowStore::appendRow()
{
    // Full: a first reserve of 64 rows, otherwise twice the current room. After squeeze() left 100
    // rows in room for 100, this reserves 200.
    if (m_rowCount == m_capacity)
        reserveRows(qMax(FirstCapacity, m_capacity * 2));
    // The row's cells read as NULL, because the rows beyond m_rowCount keep their null bits set,
    // through reserveRows and removeLastRow.
    return m_rowCount++;
}

int RowStore::appendRow(const QVector<QVariant> &values)
{
    const int row = appendRow();
    setRow(row, values);
    return row;
}

void RowStore::removeLastRow()
{
    if (m_rowCount == 0)
        return;
    const int row = --m_rowCount;
    // The row's room is left as a row not yet set: NULL, zero.
    for (Column &column : m_columns) {
        changed(column);
        if (column.kind == Column::Kind::Variants) {
            column.variants[row] = QVariant();
        } else {
            // An Empty column has width 0 and no cells to zero.
            setNullBit(column, row);
            if (column.width > 0)
                writeCell(column, row, 0);
        }
    }
}

void RowStore::reserveRows(int capacity)
{
    for (Column &column : m_columns) {
        // Empty columns, of width 0, take no bytes here.
        column.cells.resize(size_t(capacity) * column.width);
        // Null words added are all ones, so every new row reads as NULL until it is set.
        column.nulls.resize((size_t(capacity) + 63) / 64, ~quint64(0));
        if (column.kind == Column::Kind::Variants)
            column.variants.resize(capacity);
    }
    m_capacity = capacity;
}

void RowStore::squeeze()
{
    // Room becomes exactly the rows held, so the next append reallocates every column.
    reserveRows(m_rowCount);
    for (Column &column : m_columns) {
        column.cells.shrink_to_fit();
        column.nulls.shrink_to_fit();
        column.variants.squeeze();
        column.distinct.squeeze();
    }
}

bool RowStore::isNull(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return true;
    const Column &cells = m_columns[size_t(column)];
    // A typed NULL QVariant also counts as NULL here.
    if (cells.kind == Column::Kind::Variants)
        return cells.variants[row].isNull();
    return nullBit(cells, row);
}

QVector<QVariant> RowStore::row(int row) const
{
    QVector<QVariant> values;
    values.reserve(columnCount());
    for (const Column &column : m_columns)
        values << (row >= 0 && row < m_rowCount ? cellValue(column, row) : QVariant());
    return values;
}

void RowStore::setRow(int row, const QVector<QVariant> &values)
{
    // Values beyond the column count are ignored, and columns beyond the values leave their cells
    // as they were.
    const int count = int(qMin(values.size(), qsizetype(m_columns.size())));
    for (int c = 0; c < count; ++c)
        storeValue(m_columns[size_t(c)], row, values[c]);
}

bool RowStore::wholeNumberRange(int column, const int *rows, qsizetype count, bool &any, qint64 &smallest,
                                qint64 &largest) const
{
    const Column &cells = m_columns[size_t(column)];
    // A Real column narrower than 8 bytes holds only whole numbers as integers; at 8 bytes it
    // holds doubles. ULongLong is left out because its large values are kept as negatives and
    // would sort wrongly.
    const bool whole = (cells.kind == Column::Kind::Real && cells.width < 8) || cells.kind == Column::Kind::Integer;
    if (!whole || cells.metaType == QMetaType::ULongLong)
        return cells.kind == Column::Kind::Empty ? (any = false, true) : false;
    any = false;
    for (qsizetype i = 0; i < count; ++i) {
        const int row = rows[i];
        if (nullBit(cells, row))
            continue;
        const qint64 value = readCell(cells, row);
        if (!any) {
            smallest = largest = value;
            any = true;
        } else {
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
    }
    return true;
}

bool RowStore::firstOfEachValue(int column, const int *rows, qsizetype count, std::vector<bool> &first) const
{
    const Column &cells = m_columns[size_t(column)];
    first.assign(size_t(count), false);
    if (cells.kind == Column::Kind::Empty)
        return true;
    // Integer, Real and Variants columns hold no table of codes.
    if (cells.kind != Column::Kind::Distinct)
        return false;
    // Codes are indices into `distinct`, so each code has one flag here.
    std::vector<bool> seen(size_t(cells.distinct.size()), false);
    for (qsizetype i = 0; i < count; ++i) {
        const int row = rows[i];
        if (nullBit(cells, row))
            continue;
        const auto code = size_t(readCell(cells, row));
        if (!seen[code])
            seen[code] = first[size_t(i)] = true;
    }
    return true;
}

RowStore::Prepared RowStore::prepare(int column, const QVariant &value)
{
    // For a text or a local or UTC date-time this may adopt an Empty column as Distinct and add to
    // its table before any cell is set. Every other value keeps code -1 and is later stored by
    // storeValue.
    Column &cells = m_columns[size_t(column)];
    Prepared prepared{value};
    if (value.isNull() || cells.kind == Column::Kind::Variants)
        return prepared;
    const int type = value.typeId();
    if (type == QMetaType::QString) {
        if (cells.kind == Column::Kind::Empty)
            adopt(cells, Column::Kind::Distinct, type);
        if (cells.kind == Column::Kind::Distinct && cells.metaType == type && !tooVaried(cells))
            prepared.code = textIndex(cells, *static_cast<const QString *>(value.constData()));
    } else if (type == QMetaType::QDateTime) {
        qint64 key;
        if (dateTimeKey(*static_cast<const QDateTime *>(value.constData()), key)) {
            if (cells.kind == Column::Kind::Empty)
                adopt(cells, Column::Kind::Distinct, type);
            if (cells.kind == Column::Kind::Distinct && cells.metaType == type)
                prepared.code = timeIndex(cells, key, value);
        }
    }
    // The reset count and type let setPrepared check that the code still indexes this column's
    // table, which a reset or a switch to QVariants takes away.
    if (prepared.code >= 0) {
        prepared.resets = m_resets;
        prepared.metaType = type;
    }
    return prepared;
}

void RowStore::setPrepared(int row, int column, const Prepared &prepared)
{
    Column &cells = m_columns[size_t(column)];
    // The code stands for the value while the column keeps the table of distinct values
    // it was taken from.
    if (prepared.code >= 0 && prepared.resets == m_resets && cells.kind == Column::Kind::Distinct
        && cells.metaType == prepared.metaType) {
        changed(cells);
        // storeInteger may widen the index cells, as the 129th distinct value does (index 128
        // needs 2 bytes).
        storeInteger(cells, row, prepared.code);
    } else {
        storeValue(cells, row, prepared.value);
    }
}

void RowStore::setText(int row, int column, const QString &text)
{
    Column &cells = m_columns[size_t(column)];
    // Only a Distinct column of texts takes the shortcut; an Empty one is adopted through
    // storeValue.
    if (cells.kind == Column::Kind::Distinct && cells.metaType == QMetaType::QString && !tooVaried(cells)) {
        changed(cells);
        storeInteger(cells, row, textIndex(cells, text));
    } else {
        storeValue(cells, row, QVariant(text));
    }
}

void RowStore::storeValue(Column &column, int row, const QVariant &value)
{
    changed(column);
    if (column.kind != Column::Kind::Variants) {
        if (value.isNull()) {
            // A NULL of a type (not QVariant()) keeps its type only as a QVariant.
            if (!value.metaType().isValid()) {
                setNullBit(column, row);
                return;
            }
        } else {
            const int type = value.typeId();
            if (isIntegerType(type)) {
                if (column.kind == Column::Kind::Empty)
                    adopt(column, Column::Kind::Integer, type);
                // The type must match: a LongLong set into an Int column turns the column into
                // QVariants, so that each value is read back in its own type.
                if (column.kind == Column::Kind::Integer && column.metaType == type) {
                    storeInteger(column, row, integerOf(value));
                    return;
                }
            } else if (type == QMetaType::Double) {
                if (column.kind == Column::Kind::Empty)
                    adopt(column, Column::Kind::Real, type);
                // No type check is needed, since only Double adopts Real.
                if (column.kind == Column::Kind::Real) {
                    storeReal(column, row, *static_cast<const double *>(value.constData()));
                    return;
                }
            } else if (type == QMetaType::QString) {
                if (column.kind == Column::Kind::Empty)
                    adopt(column, Column::Kind::Distinct, type);
                // Once the texts are too varied, the next text turns the whole column into
                // QVariants.
                if (column.kind == Column::Kind::Distinct && column.metaType == type && !tooVaried(column)) {
                    storeInteger(column, row, textIndex(column, *static_cast<const QString *>(value.constData())));
                    return;
                }
            } else if (type == QMetaType::QDateTime) {
                qint64 key;
                // A date-time with an offset or a time zone, or an invalid one, is kept as a
                // QVariant.
                if (dateTimeKey(*static_cast<const QDateTime *>(value.constData()), key)) {
                    if (column.kind == Column::Kind::Empty)
                        adopt(column, Column::Kind::Distinct, type);
                    if (column.kind == Column::Kind::Distinct && column.metaType == type) {
                        storeInteger(column, row, timeIndex(column, key, value));
                        return;
                    }
                }
            }
        }
        // Reached for any value the column's kind cannot hold: the column is turned into QVariants
        // and the value is stored below.
        keepVariants(column);
    }
    column.variants[row] = value;
}

void RowStore::storeInteger(Column &column, int row, qint64 value)
{
    // Widening comes before the write, so the value is not cut to the old width: 300 in a 1-byte
    // column widens it to 2 and copies every row.
    if (!fits(column, value))
        widen(column, widthFor(value));
    writeCell(column, row, value);
    clearNullBit(column, row);
}

void RowStore::storeReal(Column &column, int row, double value)
{
    qint64 integer;
    // Whole doubles go in as integers until the column holds doubles. 3.0 is stored as 3, while
    // 2.5 widens the column to 8, turning its integers into doubles.
    if (column.width != 8 && asInteger(value, integer)) {
        storeInteger(column, row, integer);
        return;
    }
    if (column.width != 8)
        widen(column, 8);
    std::memcpy(column.cells.data() + size_t(row) * 8, &value, sizeof value);
    clearNullBit(column, row);
}

void RowStore::adopt(Column &column, Column::Kind kind, int metaType)
{
    column.kind = kind;
    column.metaType = metaType;
    column.width = 1;
    // The null bits stay as they are: every cell of an Empty column is already NULL.
    column.cells.assign(size_t(m_capacity), 0);
}

void RowStore::widen(Column &column, quint8 width)
{
    Column wider;
    wider.width = width;
    wider.cells.resize(size_t(m_capacity) * width);
    // Only a Real column turns its integers into doubles; Integer and Distinct columns keep
    // integers at the larger width.
    const bool toDoubles = column.kind == Column::Kind::Real && width == 8;
    for (int row = 0; row < m_rowCount; ++row) {
        const qint64 value = readCell(column, row);
        if (toDoubles) {
            const double real = double(value);
            std::memcpy(wider.cells.data() + size_t(row) * 8, &real, sizeof real);
        } else {
            writeCell(wider, row, value);
        }
    }
    column.cells = std::move(wider.cells);
    column.width = width;
}

void RowStore::keepVariants(Column &column)
{
    if (column.kind == Column::Kind::Variants)
        return;
    // Each row is rebuilt through cellValue, so NULL rows become QVariant(). The distinct table
    // and its indexes are dropped with the old column, and only its version and null words are
    // carried over.
    QVector<QVariant> values(m_capacity);
    for (int row = 0; row < m_rowCount; ++row)
        values[row] = cellValue(column, row);
    Column kept;
    kept.version = column.version;
    kept.kind = Column::Kind::Variants;
    kept.nulls = std::move(column.nulls);
    kept.variants = std::move(values);
    column = std::move(kept);
}

// A column of texts that hardly repeat (keys, descriptions) gains nothing from its table of
// distinct texts: past a few hundred rows it keeps them as QVariants.
bool RowStore::tooVaried(const Column &column) const
{
    // Past 512 rows, too varied means distinct texts make up at least 15/16 of the rows. With 600
    // rows and 563 texts, 563 × 16 = 9008 ≥ 600 × 15 = 9000.
    return m_rowCount >= 512 && column.distinct.size() * 16 >= qsizetype(m_rowCount) * 15;
}

int RowStore::textIndex(Column &column, const QString &text)
{
    // A null QString equals an empty one in a hash; it keeps an entry of its own.
    if (text.isNull()) {
        if (column.nullTextIndex < 0) {
            column.nullTextIndex = int(column.distinct.size());
            column.distinct << QVariant(text);
        }
        return column.nullTextIndex;
    }
    // Every later equal text gets the same index, so texts repeated across rows share one
    // QVariant.
    const auto found = column.textIndex.constFind(text);
    if (found != column.textIndex.constEnd())
        return *found;
    const int index = int(column.distinct.size());
    column.distinct << QVariant(text);
    column.textIndex.insert(text, index);
    return index;
}

int RowStore::timeIndex(Column &column, qint64 key, const QVariant &value)
{
    const auto found = column.timeIndex.constFind(key);
    if (found != column.timeIndex.constEnd())
        return *found;
    const int index = int(column.distinct.size());
    // The first date-time seen for a key is kept, and every later one with that key reads back as
    // it.
    column.distinct << value;
    column.timeIndex.insert(key, index);
    return index;
}
