#include "Dataset.h"

#include "Connection.h"
#include "DatasetSql.h"
#include "Errors.h"
#include "SchemaKeys.h"
#include "SqliteLibrary.h"
#include "TurkishFormat.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace {

QString upper(const QString &name) { return name.toUpper(); }

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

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

QDateTime parseStoredDateTime(const QString &text)
{
    // SQLite keeps dates as text: "2026-12-12 00:00:00", or ISO with 'T' and milliseconds.
    QDateTime value = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!value.isValid())
        value = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return value;
}

// The form this program stores dates in, "yyyy-MM-dd HH:mm:ss", read as the number
// yyyyMMddHHmmss; -1 for any other text.
qint64 storedDateTimeKey(const char *bytes, int size)
{
    static constexpr char Form[] = "0000-00-00 00:00:00";
    if (size != int(sizeof(Form)) - 1)
        return -1;
    qint64 key = 0;
    for (int i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (Form[i] != '0') {
            if (c != Form[i])
                return -1;
        } else if (c >= '0' && c <= '9') {
            key = key * 10 + (c - '0');
        } else {
            return -1;
        }
    }
    return key;
}

// The date and time of a key in local time, as parseStoredDateTime() reads its text;
// invalid when the text needs that slower reading (no such day or time).
QDateTime dateTimeOfKey(qint64 key)
{
    const int second = int(key % 100), minute = int(key / 100 % 100), hour = int(key / 10000 % 100);
    const int day = int(key / 1000000 % 100), month = int(key / 100000000 % 100), year = int(key / 10000000000);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime value(date, time);
    return value.isValid() && value.date() == date && value.time() == time ? value : QDateTime();
}

// Most days kept by storedDateTime().
constexpr int KeptDays = 50000;

// A date and time as stored. Turning a day into a local date and time asks the system
// for the day's offset from UTC (a look-up of the zone file each time), so the days met
// are kept for the rows and results that follow: an office's data holds few distinct days.
QVariant storedDateTime(const char *bytes, int size)
{
    const qint64 key = storedDateTimeKey(bytes, size);
    if (key >= 0) {
        thread_local QHash<qint64, QVariant> known;
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
        const QDateTime value = dateTimeOfKey(key);
        if (value.isValid()) {
            if (known.size() >= KeptDays)
                known.clear();
            return *known.insert(key, value);
        }
    }
    return parseStoredDateTime(QString::fromUtf8(bytes, size));
}

// Named placeholders (":NAME") of a statement, outside quoted literals, in order.
QStringList placeholders(const QString &sql)
{
    QStringList names;
    bool quoted = false;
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
            i = end - 1;
        }
    }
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

// A cell's key in the stored forms of a result.
qint64 cellKey(int rawRow, int field)
{
    return (qint64(rawRow) << 16) | field;
}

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

Dataset::Dataset(const QString &name, Connection *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// --- SQL text and parameters ---------------------------------------------------

void Dataset::setSql(const QStringList &lines) { m_sql = lines; }
void Dataset::clearSql() { m_sql.clear(); }
void Dataset::addSql(const QString &line) { m_sql << line; }

void Dataset::setParam(const QString &name, const QVariant &value) { m_params.insert(upper(name), value); }
QVariant Dataset::param(const QString &name) const { return m_params.value(upper(name)); }
void Dataset::clearParams() { m_params.clear(); }

// --- field definitions -----------------------------------------------------------

void Dataset::setFieldDefs(const QVector<FieldDef> &defs) { m_defs = defs; }

void Dataset::setDisplayFormat(const QString &field, const QString &format)
{
    const int index = requireField(field);
    m_fields[index].displayFormat = format;
    for (FieldDef &def : m_defs)
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            def.displayFormat = format;
    emit fieldDisplayChanged(index);
}

// --- open / close / execute -------------------------------------------------------

void Dataset::open()
{
    if (isOpen())
        return;
    if (!m_connection)
        throw DatabaseError(QStringLiteral("%1: veri kümesinin veritabanı bağlantısı yok.").arg(name()));
    m_connection->ensureOpen();
    if (m_master)
        m_params.insert(upper(m_masterParam), m_master->isOpen() && !m_master->isEmpty()
                                                   ? m_master->value(m_masterField) : QVariant());
    m_rows.clear();
    m_view.clear();
    m_removed.clear();
    m_calcErrors.clear();
    m_storedForms.clear();
    const QSqlDriver *driver = m_connection->database().driver();
    QVariant handle = driver->handle();
    if (m_connection->dialect().kind() == DatabaseKind::Embedded && qstrcmp(handle.typeName(), "sqlite3*") == 0
        && runsOnOurSqlite(driver))
        readWithSqlite(*static_cast<sqlite3 **>(handle.data()));
    else
        readWithQuery();
    m_table = DatasetSql::updatableTable(sqlText());
    m_keyField = m_table.isEmpty() ? QString() : SchemaKeys::keyColumn(m_table);
    m_state = State::Browse;
    rebuildView();
    emit stateChanged(m_state);
}

void Dataset::resolveFields(const QStringList &columns, const QVector<FieldType> &types)
{
    QHash<QString, int> columnIndex;
    for (int c = 0; c < columns.size(); ++c)
        if (!columnIndex.contains(upper(columns[c])))
            columnIndex.insert(upper(columns[c]), c);

    m_fields.clear();
    m_resultColumn.clear();
    if (m_defs.isEmpty()) {
        QSet<QString> seen;
        for (int c = 0; c < columns.size(); ++c) {
            FieldDef def;
            def.name = columns[c];
            // A repeated column name of a join gets a suffix, as report templates expect.
            for (int n = 1; seen.contains(upper(def.name)); ++n)
                def.name = columns[c] + QStringLiteral("_%1").arg(n);
            seen.insert(upper(def.name));
            def.type = types[c];
            m_fields << def;
            m_resultColumn << c;
        }
    } else {
        for (const FieldDef &def : m_defs) {
            int column = -1;
            if (!def.calculated) {
                column = columnIndex.value(upper(def.name), -1);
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
        m_fieldIndex.insert(upper(m_fields[f].name), f);
}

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
    const FieldDef *fields = m_fields.constData();
    const int *resultColumns = m_resultColumn.constData();
    // Neighbouring rows mostly repeat a column's text (a month's firm and project, its
    // approval stamp and date): when the bytes equal the previous row's, that row's value
    // is taken again, which spares converting and parsing and shares the text's storage.
    struct Previous
    {
        QByteArray text;
        QVariant value;
        QVariant stored;   // the text as stored, where the value differs from it
        bool known = false;
    };
    std::vector<Previous> previous(fieldCount);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const int rawRow = int(m_rows.size());
        QVector<QVariant> row;
        row.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            const int c = resultColumns[f];
            if (c < 0) {
                row.emplaceBack();
                continue;
            }
            const FieldDef &field = fields[f];
            // One value handle per cell spares the statement lookup each column_* call makes;
            // such an unprotected value only asks that no other thread uses the connection meanwhile,
            // and a connection is only ever used by the thread that opened it.
            sqlite3_value *cell = sqlite3_column_value(statement, c);
            switch (sqlite3_value_type(cell)) {
            case SQLITE_NULL:
                row.emplaceBack();
                break;
            case SQLITE_INTEGER:
                if (field.type == FieldType::Float) {
                    row.emplaceBack(double(sqlite3_value_int64(cell)));
                } else if (field.type == FieldType::Text) {
                    row.emplaceBack(QString::number(sqlite3_value_int64(cell)));
                    keepStoredForm(rawRow, f, qint64(sqlite3_value_int64(cell)));
                } else {
                    row.emplaceBack(qint64(sqlite3_value_int64(cell)));
                }
                break;
            case SQLITE_FLOAT:
                if (field.type == FieldType::Text) {
                    row.emplaceBack(TurkishFormat::general(sqlite3_value_double(cell)));
                    keepStoredForm(rawRow, f, sqlite3_value_double(cell));
                } else {
                    row.emplaceBack(sqlite3_value_double(cell));
                }
                break;
            default: {
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(cell));
                const int size = sqlite3_value_bytes(cell);
                Previous &last = previous[f];
                if (!last.known || last.text.size() != size || std::memcmp(last.text.constData(), bytes, size) != 0) {
                    last.stored = QVariant();
                    if (field.type == FieldType::DateTime) {
                        last.value = storedDateTime(bytes, size);
                        if (storedDateTimeKey(bytes, size) < 0) // an older form, or no date at all
                            last.stored = QString::fromUtf8(bytes, size);
                    } else {
                        const QString text = QString::fromUtf8(bytes, size);
                        if (field.type == FieldType::Float || field.type == FieldType::Integer) {
                            last.value = normalise(f, text);
                            last.stored = text;
                        } else {
                            last.value = field.fixedWidth ? trimRight(text) : text;
                            if (field.fixedWidth && size > 0 && bytes[size - 1] == ' ')
                                last.stored = text;
                        }
                    }
                    last.text.resize(size);
                    std::memcpy(last.text.data(), bytes, size);
                    last.known = true;
                }
                row.emplaceBack(last.value);
                if (!last.stored.isNull())
                    keepStoredForm(rawRow, f, last.stored);
                break;
            }
            }
        }
        calculateStored(row, rawRow);
        m_rows << std::move(row);
    }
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
    QVector<QVariant> row(fieldCount);
    while (query.next()) {
        const int rawRow = int(m_rows.size());
        for (int f = 0; f < fieldCount; ++f) {
            const int c = m_resultColumn[f];
            row[f] = c < 0 ? QVariant() : readStored(rawRow, f, query.value(c));
        }
        calculateStored(row, rawRow);
        m_rows << row;
    }
    if (query.lastError().isValid())
        throw m_connection->failure(query.lastError());
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A typed value is written, never dropped; a row appended with nothing set is no value.
    if (m_state == State::Insert && !m_changed.contains(true))
        cancel();
    checkBrowseMode();
    m_rows.clear();
    m_view.clear();
    m_removed.clear();
    m_calcErrors.clear();
    m_storedForms.clear();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = State::Inactive;
    emit layoutReset();
    emit stateChanged(m_state);
}

void Dataset::refresh()
{
    close();
    open();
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
    const QVariant value = normalise(field, stored);
    bool differs;
    if (stored.typeId() == QMetaType::QString)
        // A server compares char(n) ignoring the padding trimmed off; SQLite compares it exactly.
        differs = value.typeId() != QMetaType::QString
                  || (value.toString() != stored.toString() && m_connection->dialect().kind() == DatabaseKind::Embedded);
    else if (stored.typeId() == QMetaType::QDate)
        differs = true;
    else
        differs = value.typeId() == QMetaType::QString; // a number read into a text field
    if (differs)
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

QVariant Dataset::storedForm(int rawRow, int field, const QVector<QVariant> &asRead) const
{
    const auto found = m_storedForms.constFind(cellKey(rawRow, field));
    const QVariant &value = found != m_storedForms.constEnd() ? *found : asRead[field];
    return DatasetSql::storable(value, m_connection->dialect().kind());
}

// --- rows and navigation ------------------------------------------------------------

void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        if (!m_removed.contains(r) && (!m_filtered || !m_filter || m_filter(*this, r)))
            m_view << r;
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    emit layoutReset();
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void Dataset::checkBrowseMode()
{
    if (isEditing())
        post();
}

void Dataset::moveTo(int row)
{
    if (m_view.isEmpty())
        return;
    row = qBound(0, row, int(m_view.size()) - 1);
    if (row == m_current)
        return;
    m_current = row;
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void Dataset::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    checkBrowseMode();
    moveTo(row);
    m_bof = m_eof = false;
}

void Dataset::first()
{
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void Dataset::last()
{
    checkBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void Dataset::next()
{
    checkBrowseMode();
    if (m_current + 1 < m_view.size()) {
        moveTo(m_current + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

Dataset::Bookmark Dataset::bookmark() const
{
    return m_current < 0 ? -1 : m_view[m_current];
}

void Dataset::gotoBookmark(Bookmark bookmark)
{
    const qsizetype at = m_view.indexOf(int(bookmark));
    if (at < 0)
        return;
    setCurrentRow(int(at));
}

void Dataset::disableControls() { ++m_disableCount; }

void Dataset::enableControls()
{
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    emit controlsEnabled();
    emit currentRowChanged(m_current);
}

// --- field access ----------------------------------------------------------------------

int Dataset::fieldIndex(const QString &name) const { return m_fieldIndex.value(upper(name), -1); }

int Dataset::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(this->name(), name));
    return index;
}

QVector<QVariant> &Dataset::currentValues()
{
    if (m_calcTarget)
        return *m_calcTarget;
    if (isEditing())
        return m_buffer;
    if (m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    return m_rows[m_view[m_current]];
}

const QVector<QVariant> &Dataset::currentValues() const
{
    return const_cast<Dataset *>(this)->currentValues();
}

QVariant Dataset::value(const QString &field) const
{
    return value(requireField(field));
}

QVariant Dataset::value(int field) const
{
    if (m_calcTarget)
        return m_calcTarget->at(field);
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: kapalı bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    if (!isEditing() && m_current < 0)
        return QVariant();
    return currentValues().at(field);
}

static double numberOf(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return TurkishFormat::parseNumber(v.toString());
    return v.toDouble();
}

Currency Dataset::asCurrency(int field) const { return Currency::fromDouble(numberOf(value(field))); }

bool Dataset::isNull(const QString &field) const { return value(field).isNull(); }

QString Dataset::asString(const QString &field) const
{
    const QVariant v = value(field);
    return textOf(requireField(field), v);
}

double Dataset::asDouble(const QString &field) const { return numberOf(value(field)); }

Currency Dataset::asCurrency(const QString &field) const { return Currency::fromDouble(asDouble(field)); }

QDateTime Dataset::asDateTime(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QString)
        return TurkishFormat::parseDateTime(v.toString());
    return v.toDateTime();
}

QString Dataset::displayText(const QString &field) const
{
    const int index = requireField(field);
    const QVariant v = value(field);
    const FieldDef &def = m_fields[index];
    if (!v.isNull() && !def.displayFormat.isEmpty() && (def.type == FieldType::Float || def.type == FieldType::Integer))
        return TurkishFormat::withFormat(v.toDouble(), def.displayFormat);
    return textOf(index, v);
}

QVariant Dataset::valueAt(int row, int field) const
{
    if (row == m_current && isEditing())
        return m_buffer.value(field);
    if (row < 0 || row >= m_view.size())
        return QVariant();
    return m_rows[m_view[row]].value(field);
}

const QVector<QVariant> *Dataset::valuesAt(int row) const
{
    if (row == m_current && isEditing())
        return &m_buffer;
    if (row < 0 || row >= m_view.size())
        return nullptr;
    return &m_rows[m_view[row]];
}

QString Dataset::displayTextAt(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    const FieldDef &def = m_fields[field];
    if (!v.isNull() && !def.displayFormat.isEmpty() && (def.type == FieldType::Float || def.type == FieldType::Integer))
        return TurkishFormat::withFormat(v.toDouble(), def.displayFormat);
    return textOf(field, v);
}

QString Dataset::textAt(int row, int field) const
{
    return textOf(field, valueAt(row, field));
}

QVariant Dataset::rawValue(int rawRow, const QString &field) const
{
    return m_rows.value(rawRow).value(fieldIndex(field));
}

QString Dataset::textOf(int field, const QVariant &value) const
{
    if (value.isNull())
        return QString();
    switch (m_fields[field].type) {
    case FieldType::Float:
        return TurkishFormat::general(value.toDouble());
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::DateTime:
        return TurkishFormat::dateTime(value.toDateTime());
    default:
        if (value.typeId() == QMetaType::Double)
            return TurkishFormat::general(value.toDouble());
        if (value.typeId() == QMetaType::QDateTime)
            return TurkishFormat::dateTime(value.toDateTime());
        return value.toString();
    }
}

QVariant Dataset::fromText(int field, const QString &text) const
{
    const FieldType type = m_fields[field].type;
    if (text.isEmpty() && type != FieldType::Text)
        return QVariant();
    switch (type) {
    case FieldType::Float:
        return TurkishFormat::parseNumber(text);
    case FieldType::Integer: {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw ConversionError::notAnInteger(text);
        return number;
    }
    case FieldType::DateTime:
        return TurkishFormat::parseDateTime(text);
    default:
        // A null QString would reach the driver as NULL; an empty text is stored as ''.
        return text.isNull() ? QStringLiteral("") : text;
    }
}

QVariant Dataset::normalise(int field, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    const FieldDef &def = m_fields[field];
    switch (def.type) {
    case FieldType::Integer:
        if (value.typeId() == QMetaType::QString)
            return fromText(field, value.toString());
        return value.toLongLong();
    case FieldType::Float:
        if (value.typeId() == QMetaType::QString) {
            // Numbers read back from the database as text carry a decimal point.
            bool ok = false;
            const double number = value.toString().toDouble(&ok);
            return ok ? QVariant(number) : fromText(field, value.toString());
        }
        return value.toDouble();
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QString)
            return parseStoredDateTime(value.toString());
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case FieldType::Text: {
        const QString text = value.typeId() == QMetaType::Double ? TurkishFormat::general(value.toDouble())
                                                                 : value.toString();
        return def.fixedWidth ? trimRight(text) : text;
    }
    default:
        return value;
    }
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int index = requireField(field);
    if (m_calcTarget) {
        (*m_calcTarget)[index] = value;
        return;
    }
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: veri kümesi düzenleme veya kayıt ekleme durumunda değil.").arg(name()));
    if (m_fields[index].readOnly)
        throw DatabaseError(QStringLiteral("%1: '%2' alanı değiştirilemez.").arg(name(), m_fields[index].name));
    const QVariant previous = m_buffer[index];
    const bool wasChanged = m_changed[index];
    const QVariant converted =
        value.typeId() == QMetaType::QString ? fromText(index, value.toString()) : normalise(index, value);
    m_buffer[index] = converted;
    m_changed[index] = true;
    try {
        recalculate(m_buffer);
    } catch (const AppError &error) {
        // A value that makes the row's totals uncomputable is not kept: the field keeps its old one.
        m_buffer[index] = previous;
        m_changed[index] = wasChanged;
        bool computableBefore = true;
        try {
            recalculate(m_buffer);
        } catch (const AppError &) {
            computableBefore = false;
        }
        if (computableBefore) {
            emit rowChanged(m_current);
            throw CalculationError(error.message());
        }
        // The row could not be computed before this value either (as it was read): the value
        // is kept and the totals stay empty, so the row can still be corrected and stamped.
        m_buffer[index] = converted;
        m_changed[index] = true;
        clearCalculated(m_buffer);
    }
    emit rowChanged(m_current);
}

void Dataset::setString(const QString &field, const QString &text) { setValue(field, text); }
void Dataset::setDouble(const QString &field, double value) { setValue(field, value); }
void Dataset::setDateTime(const QString &field, const QDateTime &value) { setValue(field, value); }

void Dataset::setCalculated(const QString &field, const QVariant &value)
{
    setCalculated(requireField(field), value);
}

void Dataset::setCalculated(int field, const QVariant &value)
{
    if (m_calcTarget)
        (*m_calcTarget)[field] = value;
}

void Dataset::calculateStored(QVector<QVariant> &row, int rawRow)
{
    try {
        recalculate(row);
        m_calcErrors.remove(rawRow);
    } catch (const AppError &error) {
        // One row whose totals cannot be computed must not take the others with it.
        clearCalculated(row);
        m_calcErrors.insert(rawRow, error.message());
    }
}

void Dataset::clearCalculated(QVector<QVariant> &row) const
{
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].calculated)
            row[f] = QVariant();
}

QString Dataset::calculationError(int row) const
{
    if (row < 0 || row >= m_view.size())
        return QString();
    return m_calcErrors.value(m_view[row]);
}

void Dataset::recalculate(QVector<QVariant> &row)
{
    if (!onCalcFields)
        return;
    QVector<QVariant> *previous = m_calcTarget;
    m_calcTarget = &row;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcTarget = previous;
        throw;
    }
    m_calcTarget = previous;
}

// --- editing ---------------------------------------------------------------------------

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::append()
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: kapalı bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    checkBrowseMode();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    recalculate(m_buffer);
    m_rows << m_buffer;
    m_view << int(m_rows.size() - 1);
    setState(State::Insert);
    const int row = int(m_view.size() - 1);
    emit rowInserted(row);
    m_current = row;
    m_eof = m_bof = false;
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void Dataset::edit()
{
    if (isEditing())
        return;
    if (!isOpen() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    if (onBeforeEdit)
        onBeforeEdit(*this);
    m_buffer = m_rows[m_view[m_current]];
    m_changed = QVector<bool>(m_fields.size(), false);
    setState(State::Edit);
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        m_rows.remove(m_view[row]);
        m_view.remove(row);
        m_buffer.clear();
        setState(State::Browse);
        emit rowRemoved(row);
        m_current = m_view.isEmpty() ? -1 : qMin(row, int(m_view.size()) - 1);
        if (!controlsDisabled())
            emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
}

// --- filter and master-detail -------------------------------------------------------

void Dataset::setFilter(std::function<bool(const Dataset &, int)> predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered && isOpen()) {
        checkBrowseMode();
        rebuildView();
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (isOpen())
        checkBrowseMode();
    m_filtered = on;
    if (isOpen())
        rebuildView();
}

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &paramName)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = paramName;
    if (!master)
        return;
    connect(master, &Dataset::currentRowChanged, this, &Dataset::masterMoved);
    connect(master, &Dataset::layoutReset, this, &Dataset::masterMoved);
}

void Dataset::masterMoved()
{
    if (isOpen() && !m_master->controlsDisabled())
        refresh();
}
