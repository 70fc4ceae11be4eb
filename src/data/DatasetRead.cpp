#include "Dataset.h"

#include "Connection.h"
#include "DatasetSql.h"
#include "Errors.h"
#include "PgResult.h"
#include "SqliteLibrary.h"
#include "StoredValues.h"
#include "TurkishFormat.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

FieldType typeFromDeclared(const char *declared)
{
    if (!declared)
        return FieldType::Other;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return FieldType::Integer;
    if (type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB"))
        return FieldType::Text;
    if (type.contains("DATE") || type.contains("TIME"))
        return FieldType::DateTime;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB") || type.contains("NUM")
        || type.contains("DEC") || type.contains("MONEY"))
        return FieldType::Float;
    return FieldType::Other;
}

FieldType typeFromMeta(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return FieldType::Integer;
    case QMetaType::Double: case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray:
        return FieldType::Text;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return FieldType::DateTime;
    default:
        return FieldType::Other;
    }
}

bool compatible(FieldType defined, FieldType stored)
{
    if (stored == FieldType::Other || defined == FieldType::Text)
        return true;
    const bool definedNumber = defined == FieldType::Integer || defined == FieldType::Float;
    const bool storedNumber = stored == FieldType::Integer || stored == FieldType::Float;
    if (definedNumber)
        return storedNumber;
    if (defined == FieldType::DateTime)
        return stored == FieldType::DateTime || stored == FieldType::Text;
    return true;
}


// Named placeholders (":NAME") of a statement, outside quoted literals, in order; with
// `numbered`, the text with each written $1, $2... as libpq takes them.
QStringList placeholders(const QString &sql, QString *numbered = nullptr)
{
    QStringList names;
    bool quoted = false;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(':') && i + 1 < sql.size()
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
                ++end;
            names << sql.mid(i + 1, end - i - 1);
            if (numbered) {
                *numbered += QStringView(sql).mid(copied, i - copied);
                *numbered += QLatin1Char('$') + QString::number(names.size());
                copied = end;
            }
            i = end - 1;
        }
    }
    if (numbered)
        *numbered += QStringView(sql).mid(copied);
    return names;
}

// The SQLite driver's connections may be read through this program's sqlite3 functions
// only when the driver uses the same library; all of them come from one plugin.
bool runsOnOurSqlite(const QSqlDriver *driver)
{
    // The driver object's virtual table lies in the plugin that made it.
    static const bool shared = SqliteLibrary::sharedWith(*reinterpret_cast<void *const *>(driver));
    return shared;
}

QString sqliteError(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

// Whether a cell's stored form must be remembered beside the value the field holds.
bool keepsStoredForm(const QVariant &stored, const QVariant &value, DatabaseKind kind)
{
    if (stored.typeId() == QMetaType::QString)
        // A server compares char(n) ignoring the padding trimmed off; SQLite compares it exactly.
        return value.typeId() != QMetaType::QString
               || (value.toString() != stored.toString() && kind == DatabaseKind::Embedded);
    if (stored.typeId() == QMetaType::QDate)
        return true;
    return value.typeId() == QMetaType::QString; // a number read into a text field
}

// A cell's key in the stored forms of a result.
qint64 cellKey(int rawRow, int field)
{
    return (qint64(rawRow) << 16) | field;
}

// The statement run with libpq on the driver's connection, when that connection is idle and
// the result holds only types read here; null when the driver is to run it (also for a
// parameter whose type nothing in the statement settles, ":P IS NULL", which the driver's
// literals do settle: outside a transaction it may simply run the statement again).
std::unique_ptr<PgResult> runWithLibpq(const Dataset &dataset, Connection &connection)
{
    pg_conn *handle = PgResult::idleConnection(connection.database());
    if (!handle)
        return nullptr;
    QString numbered;
    QVariantList params;
    for (const QString &name : placeholders(dataset.sqlText(), &numbered))
        params << DatasetSql::bindable(dataset.param(name), DatabaseKind::PostgreSql);
    auto result = std::make_unique<PgResult>(handle, numbered.toUtf8(), params);
    if (result->failed() && !result->error().nativeErrorCode().startsWith(QLatin1String("42")))
        throw connection.failure(result->error());
    return result->readable() ? std::move(result) : nullptr;
}

// The cells of a column a libpq result gave last. As in the SQLite read, a column's cells
// mostly repeat a few texts (day cells alternate, names run in blocks): a cell whose text
// equals one of the last few takes its value without converting it again.
class RecentCells
{
public:
    struct Cell
    {
        QByteArray text;
        QVariant value;
        QVariant stored; // the value as the driver gives it, where it must be remembered
    };

    const Cell &take(const PgResult &result, int row, int column, const FieldDef &field)
    {
        const char *bytes = result.bytes(row, column);
        const int size = result.size(row, column);
        for (int i = 0; i < m_count; ++i) {
            const Cell &cell = m_cells[(m_newest + Size - i) % Size];
            if (cell.text.size() == size && std::memcmp(cell.text.constData(), bytes, size) == 0)
                return cell;
        }
        m_newest = (m_newest + 1) % Size;
        m_count = qMin(m_count + 1, Size);
        Cell &cell = m_cells[m_newest];
        const QVariant driverValue = result.value(row, column);
        cell.value = StoredValues::normalise(field, driverValue);
        cell.stored = keepsStoredForm(driverValue, cell.value, DatabaseKind::PostgreSql) ? driverValue : QVariant();
        cell.text = QByteArray(bytes, size);
        return cell;
    }

private:
    static constexpr int Size = 4;
    std::array<Cell, Size> m_cells;
    int m_newest = 0;
    int m_count = 0;
};

} // namespace

QVariant DatasetSql::bindable(const QVariant &value, DatabaseKind kind)
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    if (kind == DatabaseKind::Embedded && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (kind == DatabaseKind::Embedded && value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return value;
}

void Dataset::readRows()
{
    const QSqlDatabase db = m_connection->database();
    const QSqlDriver *driver = db.driver();
    const DatabaseKind kind = m_connection->dialect().kind();
    if (kind == DatabaseKind::Embedded) {
        QVariant handle = driver->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0 && runsOnOurSqlite(driver))
            return readWithSqlite(*static_cast<sqlite3 **>(handle.data()));
    } else if (kind == DatabaseKind::PostgreSql) {
        if (const std::unique_ptr<PgResult> result = runWithLibpq(*this, *m_connection)) {
            QStringList columns;
            QVector<FieldType> types;
            for (int c = 0; c < result->columnCount(); ++c) {
                columns << result->columnName(c);
                types << typeFromMeta(result->columnType(c));
            }
            resolveFields(columns, types);
            const int fieldCount = int(m_fields.size());
            std::vector<RecentCells> recent(fieldCount);
            const int rowCount = result->rowCount();
            m_rows.reset(fieldCount);
            for (int r = 0; r < rowCount; ++r) {
                m_rows.appendRow();
                for (int f = 0; f < fieldCount; ++f) {
                    const int c = m_resultColumn[f];
                    if (c < 0 || result->isNull(r, c))
                        continue; // an appended row's cells are NULL
                    const RecentCells::Cell &cell = recent[f].take(*result, r, c, m_fields[f]);
                    m_rows.setValue(r, f, cell.value);
                    if (!cell.stored.isNull())
                        keepStoredForm(r, f, cell.stored);
                }
                calculateStored(r);
            }
            m_rows.squeeze();
            return;
        }
    }
    readWithQuery();
}

void Dataset::resolveFields(const QStringList &columns, const QVector<FieldType> &types)
{
    QHash<QString, int> columnIndex;
    for (int c = 0; c < columns.size(); ++c)
        if (!columnIndex.contains(columns[c].toUpper()))
            columnIndex.insert(columns[c].toUpper(), c);

    m_fields.clear();
    m_resultColumn.clear();
    if (m_defs.isEmpty()) {
        QSet<QString> seen;
        for (int c = 0; c < columns.size(); ++c) {
            FieldDef def;
            def.name = columns[c];
            // A repeated column name of a join gets a suffix, as report templates expect.
            for (int n = 1; seen.contains(def.name.toUpper()); ++n)
                def.name = columns[c] + QStringLiteral("_%1").arg(n);
            seen.insert(def.name.toUpper());
            def.type = types[c];
            m_fields << def;
            m_resultColumn << c;
        }
    } else {
        for (const FieldDef &def : m_defs) {
            int column = -1;
            if (!def.calculated) {
                column = columnIndex.value(def.name.toUpper(), -1);
                if (column < 0)
                    throw DatabaseError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), def.name));
                if (!compatible(def.type, types[column]))
                    throw DatabaseError(QStringLiteral("%1: '%2' alanının türü uyuşmuyor.").arg(name(), def.name));
            }
            m_fields << def;
            m_resultColumn << column;
        }
    }
    m_fieldIndex.clear();
    for (int f = 0; f < m_fields.size(); ++f)
        m_fieldIndex.insert(m_fields[f].name.toUpper(), f);
    m_calcReads.assign(m_fields.size(), false);
}

namespace {

// The rows holding the texts a column has met, by the texts' bytes as read. The texts lie
// in one buffer beside an open-addressed table of their hashes and rows: remembering a
// text costs no allocation of its own, and finding one reads a slot and the bytes.
class TextRows
{
public:
    int count() const { return m_count; }

    // A row holding the text; -1 for a text not met.
    int rowOf(const char *bytes, int size) const
    {
        if (m_count == 0)
            return -1;
        const quint64 hash = hashOf(bytes, size);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (slot.row < 0)
                return -1;
            if (slot.hash == hash && slot.size == quint32(size)
                && (size == 0 || std::memcmp(m_bytes.data() + slot.offset, bytes, size_t(size)) == 0))
                return slot.row;
        }
    }

    // Remembers a text not met yet.
    void insert(const char *bytes, int size, int row)
    {
        if ((m_count + 1) * 4 > int(m_slots.size()) * 3)
            grow();
        const quint64 hash = hashOf(bytes, size);
        size_t i = hash & mask();
        while (m_slots[i].row >= 0)
            i = (i + 1) & mask();
        m_slots[i] = {hash, quint32(m_bytes.size()), quint32(size), row};
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        ++m_count;
    }

    void clear()
    {
        m_slots = {};
        m_bytes = {};
        m_count = 0;
    }

private:
    struct Slot
    {
        quint64 hash = 0;
        quint32 offset = 0; // of the text in m_bytes
        quint32 size = 0;
        int row = -1;       // -1: an empty slot
    };

    size_t mask() const { return m_slots.size() - 1; }

    static quint64 hashOf(const char *bytes, int size)
    {
        constexpr quint64 Multiplier = 0x9E3779B97F4A7C15ULL;
        quint64 hash = quint64(size) * Multiplier;
        int i = 0;
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            std::memcpy(&word, bytes + i, sizeof word);
            hash = (hash ^ word) * Multiplier;
            hash ^= hash >> 29;
        }
        quint64 tail = 0;
        std::memcpy(&tail, bytes + i, size_t(size - i));
        hash = (hash ^ tail) * Multiplier;
        return hash ^ (hash >> 32);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        for (const Slot &slot : old) {
            if (slot.row < 0)
                continue;
            size_t i = slot.hash & mask();
            while (m_slots[i].row >= 0)
                i = (i + 1) & mask();
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two of them, at most three quarters used
    std::vector<char> m_bytes;
    int m_count = 0;
};

// Remembers which row holds a text, until the texts of the column prove not to repeat.
template<typename Previous>
void remember(Previous &last, const char *bytes, int size, int row)
{
    last.met.insert(bytes, size, row);
    if (row >= 512 && qint64(last.met.count()) * 16 >= qint64(row) * 15) {
        last.remembering = false;
        last.met.clear();
    }
}

} // namespace

void Dataset::readWithSqlite(void *rawHandle)
{
    auto *handle = static_cast<sqlite3 *>(rawHandle);
    const QByteArray text = sqlText().toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw DatabaseError(sqliteError(handle));
    struct Finalizer { sqlite3_stmt *s; ~Finalizer() { sqlite3_finalize(s); } } finalizer{statement};

    for (int p = 1; p <= sqlite3_bind_parameter_count(statement); ++p) {
        const char *rawName = sqlite3_bind_parameter_name(statement, p);
        const QVariant value = rawName ? DatasetSql::bindable(param(QString::fromUtf8(rawName + 1)), DatabaseKind::Embedded)
                                       : QVariant();
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, p);
        } else if (value.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, p, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(statement, p, value.toLongLong());
        } else {
            const QByteArray bytes = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, p, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DatabaseError(sqliteError(handle));
    }

    const int columnCount = sqlite3_column_count(statement);
    QStringList columns;
    QVector<FieldType> types;
    for (int c = 0; c < columnCount; ++c) {
        columns << QString::fromUtf8(sqlite3_column_name(statement, c));
        types << typeFromDeclared(sqlite3_column_decltype(statement, c));
    }
    resolveFields(columns, types);

    const int fieldCount = int(m_fields.size());
    m_rows.reset(fieldCount);
    // Rows mostly repeat a column's text (a month's firm and project, its approval stamp
    // and date; routes, plates and owners): when the bytes equal those of the last row that
    // had a text there, or of an earlier row, that row's cell is copied, which spares
    // converting, parsing and looking up.
    struct Previous
    {
        QByteArray text;
        int row = -1;      // the last row with a text in this column
        QVariant stored;   // the text as stored, where the value differs from it
        bool hasStored = false;
        TextRows met;                 // texts met (kept as read) -> a row holding it
        bool remembering = true;      // false once the texts hardly repeat
    };
    std::vector<Previous> previous(fieldCount);

    // A text cell, of any field.
    const auto takeText = [&](int rawRow, int f, const char *bytes, int size) {
        const FieldDef &field = m_fields[f];
        Previous &last = previous[f];
        int earlier = -1;
        if (last.row >= 0 && last.text.size() == size && std::memcmp(last.text.constData(), bytes, size) == 0) {
            m_rows.copyCell(last.row, rawRow, f);
        } else if ((earlier = last.met.rowOf(bytes, size)) >= 0) {
            m_rows.copyCell(earlier, rawRow, f);
            last.stored = QVariant();
            last.hasStored = false;
            last.text.resize(size);
            std::memcpy(last.text.data(), bytes, size);
        } else {
            last.stored = QVariant();
            if (field.type == FieldType::DateTime) {
                m_rows.setValue(rawRow, f, StoredValues::dateTime(bytes, size));
                if (StoredValues::dateTimeKey(bytes, size) < 0) // an older form, or no date at all
                    last.stored = QString::fromUtf8(bytes, size);
            } else {
                const QString text = QString::fromUtf8(bytes, size);
                if (field.type == FieldType::Float || field.type == FieldType::Integer) {
                    m_rows.setValue(rawRow, f, StoredValues::normalise(field, text));
                    last.stored = text;
                } else {
                    m_rows.setText(rawRow, f, field.fixedWidth ? StoredValues::trimRight(text) : text);
                    if (field.fixedWidth && size > 0 && bytes[size - 1] == ' ')
                        last.stored = text;
                    else if (last.remembering)
                        remember(last, bytes, size, rawRow);
                }
            }
            last.text.resize(size);
            std::memcpy(last.text.data(), bytes, size);
            last.hasStored = !last.stored.isNull();
        }
        last.row = rawRow;
        if (last.hasStored)
            keepStoredForm(rawRow, f, last.stored);
    };

    // Rows are read in batches: their cells are first taken from the statement row by row,
    // then put into the row store column by column, and then calculated row by row. Through
    // a batch a column's place in the store and its last text stay in the processor's cache,
    // where walking every column for every row would push them out again and again.
    struct Cell
    {
        int type; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_NULL, or text (SQLITE_TEXT, SQLITE_BLOB)
        union {
            qint64 integer;
            double real;
            struct
            {
                quint32 offset; // in the batch's text bytes
                quint32 size;
            } text;
        };
    };
    struct Column
    {
        int field;
        int column;
    };
    std::vector<Column> readColumns;
    for (int f = 0; f < fieldCount; ++f)
        if (m_resultColumn[f] >= 0)
            readColumns.push_back({f, m_resultColumn[f]});
    const int readCount = int(readColumns.size());
    constexpr int BatchRows = 16;
    std::vector<Cell> batch(size_t(BatchRows) * size_t(qMax(readCount, 1)));
    std::vector<char> textBytes;

    // A batch's cells of one column into the row store.
    const auto storeColumn = [&](int k, int firstRow, int rows) {
        const int f = readColumns[size_t(k)].field;
        const FieldType type = m_fields[f].type;
        for (int i = 0; i < rows; ++i) {
            const Cell &cell = batch[size_t(i) * size_t(readCount) + size_t(k)];
            const int rawRow = firstRow + i;
            switch (cell.type) {
            case SQLITE_NULL:
                break; // an appended row's cells are NULL
            case SQLITE_FLOAT:
                if (type == FieldType::Text) {
                    m_rows.setText(rawRow, f, TurkishFormat::general(cell.real));
                    keepStoredForm(rawRow, f, cell.real);
                } else {
                    m_rows.setDouble(rawRow, f, cell.real);
                }
                break;
            case SQLITE_INTEGER:
                if (type == FieldType::Float) {
                    m_rows.setDouble(rawRow, f, double(cell.integer));
                } else if (type == FieldType::Text) {
                    m_rows.setText(rawRow, f, QString::number(cell.integer));
                    keepStoredForm(rawRow, f, cell.integer);
                } else {
                    m_rows.setInt64(rawRow, f, cell.integer);
                }
                break;
            default:
                takeText(rawRow, f, textBytes.data() + cell.text.offset, int(cell.text.size));
                break;
            }
        }
    };

    // One value handle per cell spares the statement lookup each column_* call makes;
    // such an unprotected value only asks that no other thread uses the connection meanwhile,
    // and a connection is only ever used by the thread that opened it.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        const int firstRow = m_rows.rowCount();
        int rows = 0;
        textBytes.clear();
        while (rows < BatchRows && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            Cell *cells = batch.data() + size_t(rows) * size_t(readCount);
            for (int k = 0; k < readCount; ++k) {
                sqlite3_value *value = sqlite3_column_value(statement, readColumns[size_t(k)].column);
                Cell &cell = cells[k];
                cell.type = sqlite3_value_type(value);
                switch (cell.type) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    cell.integer = sqlite3_value_int64(value);
                    break;
                case SQLITE_FLOAT:
                    cell.real = sqlite3_value_double(value);
                    break;
                default: {
                    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
                    const int size = sqlite3_value_bytes(value);
                    cell.text.offset = quint32(textBytes.size());
                    cell.text.size = quint32(size);
                    textBytes.insert(textBytes.end(), bytes, bytes + size);
                    break;
                }
                }
            }
            m_rows.appendRow();
            ++rows;
        }
        for (int k = 0; k < readCount; ++k)
            storeColumn(k, firstRow, rows);
        for (int i = 0; i < rows; ++i)
            calculateStored(firstRow + i);
    }
    m_rows.squeeze();
    if (rc != SQLITE_DONE)
        throw DatabaseError(sqliteError(handle));
}

void Dataset::readWithQuery()
{
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    execWithParams(query);

    const QSqlRecord record = query.record();
    QStringList columns;
    QVector<FieldType> types;
    for (int c = 0; c < record.count(); ++c) {
        columns << record.fieldName(c);
        types << typeFromMeta(record.field(c).metaType());
    }
    resolveFields(columns, types);

    const int fieldCount = int(m_fields.size());
    m_rows.reset(fieldCount);
    while (query.next()) {
        const int rawRow = m_rows.appendRow();
        for (int f = 0; f < fieldCount; ++f) {
            const int c = m_resultColumn[f];
            if (c >= 0)
                m_rows.setValue(rawRow, f, readStored(rawRow, f, query.value(c)));
        }
        calculateStored(rawRow);
    }
    m_rows.squeeze();
    if (query.lastError().isValid())
        throw m_connection->failure(query.lastError());
}

void Dataset::execSql()
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("%1: veri kümesinin veritabanı bağlantısı yok.").arg(name()));
    m_connection->ensureOpen();
    QSqlQuery query(m_connection->database());
    execWithParams(query);
}

void Dataset::execWithParams(QSqlQuery &query) const
{
    const QString text = sqlText();
    if (!query.prepare(text))
        throw m_connection->failure(query.lastError());
    for (const QString &name : placeholders(text))
        query.bindValue(QLatin1Char(':') + name, DatasetSql::bindable(param(name), m_connection->dialect().kind()));
    if (!query.exec())
        throw m_connection->failure(query.lastError());
}

// --- stored forms ---------------------------------------------------------------------

QVariant Dataset::readStored(int rawRow, int field, const QVariant &stored)
{
    if (stored.isNull())
        return QVariant();
    const QVariant value = StoredValues::normalise(m_fields[field], stored);
    if (keepsStoredForm(stored, value, m_connection->dialect().kind()))
        keepStoredForm(rawRow, field, stored);
    return value;
}

void Dataset::keepStoredForm(int rawRow, int field, const QVariant &stored)
{
    m_storedForms.insert(cellKey(rawRow, field), stored);
}

void Dataset::forgetStoredForms(int rawRow, const QVector<int> &fields)
{
    if (m_storedForms.isEmpty())
        return;
    for (int field : fields)
        m_storedForms.remove(cellKey(rawRow, field));
}

QVariant Dataset::storedForm(int rawRow, int field, const QVariant &asRead) const
{
    const auto found = m_storedForms.constFind(cellKey(rawRow, field));
    const QVariant &value = found != m_storedForms.constEnd() ? *found : asRead;
    return DatasetSql::storable(value, m_connection->dialect().kind());
}
