// Dataset's writing half: inserts, compare-and-set updates, deletes, batches, and the
// choice of the table a result writes back to.
#include "Dataset.h"

#include "Connection.h"
#include "DatasetSql.h"
#include "Errors.h"
#include "StoredValues.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

namespace {

// Counts integer and floating types alike, so storesAlike can compare an Int with a Double by
// value.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether a field changed from one value to the other stores anything new: equal numbers,
// dates and texts store the same (an empty text is no NULL).
bool storesAlike(const QVariant &before, const QVariant &after)
{
    // Only NULL matches NULL: clearing a text to NULL, or setting NULL to an empty text, still
    // counts as a change.
    if (before.isNull() || after.isNull())
        return before.isNull() && after.isNull();
    // Numbers of any two numeric types compare through double, so an Int 3 as read and a LongLong
    // 3 as set store alike and the column is not written.
    if (isNumber(before) && isNumber(after))
        return before.toDouble() == after.toDouble();
    return before == after;
}

// Whether two values bind alike: the same type, NULL-ness and value (a date-time in the
// same time zone as well).
bool bindsAlike(const QVariant &a, const QVariant &b)
{
    // Unlike storesAlike, the type must match exactly: Int 1 and Double 1.0 do not bind alike,
    // because rows grouped in flushBatch share one bound value.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    switch (a.typeId()) {
    case QMetaType::QString: {
        // Texts read alike share their data.
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        // isSharedWith skips comparing the characters when both texts point at the same data.
        return x.isSharedWith(y) || x == y;
    }
    case QMetaType::Double:
        return *static_cast<const double *>(a.constData()) == *static_cast<const double *>(b.constData());
    case QMetaType::QDateTime: {
        // Compared on the wall clock, which needs no time zone look-up.
        const QDateTime &x = *static_cast<const QDateTime *>(a.constData());
        const QDateTime &y = *static_cast<const QDateTime *>(b.constData());
        // The offset is compared only for OffsetFromUTC values and the zone only for TimeZone
        // values; two UTC date-times with the same date and time match on spec, date and time
        // alone.
        return x.timeSpec() == y.timeSpec() && x.date() == y.date() && x.time() == y.time()
               && (x.timeSpec() != Qt::OffsetFromUTC || x.offsetFromUtc() == y.offsetFromUtc())
               && (x.timeSpec() != Qt::TimeZone || x.timeZone() == y.timeZone());
    }
    default:
        return a == b;
    }
}

bool bindAlike(const QVector<QVariant> &a, const QVector<QVariant> &b)
{
    // The four-iterator std::equal also requires equal lengths, so vectors of different sizes
    // never bind alike.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), bindsAlike);
}

// Hashes a value for flushBatch's groupsByHash. A NULL hashes to 0. Date-times hash on their
// wall-clock date and milliseconds only, so two date-times bindsAlike accepts hash the same. Other
// types hash as a long long when convertible, else as text.
size_t hashOfValue(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString: return qHash(*static_cast<const QString *>(value.constData()));
    case QMetaType::Double: return qHash(*static_cast<const double *>(value.constData()));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return qHashMulti(0, dateTime.date().toJulianDay(), dateTime.time().msecsSinceStartOfDay());
    }
    case QMetaType::QDate: return qHash(value.toDate().toJulianDay());
    default: return value.canConvert<qlonglong>() ? qHash(value.toLongLong()) : qHash(value.toString());
    }
}

// Integer keys compare as numbers, any others as QVariant orders them.
void sortKeys(QVariantList &keys)
{
    // The integer order is used only when every key has an integer type; a single text key sends
    // the whole list through QVariant::compare. An empty list counts as integers and stays empty.
    const bool integers = std::all_of(keys.cbegin(), keys.cend(), [](const QVariant &key) {
        const int type = key.typeId();
        return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
               || type == QMetaType::ULongLong;
    });
    if (integers)
        std::sort(keys.begin(), keys.end(), [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
    else
        std::sort(keys.begin(), keys.end(), [](const QVariant &a, const QVariant &b) {
            // Keys QVariant::compare cannot order count as not less.
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        });
}

} // namespace

// Texts are bound as they are; every other type goes through bindable for the database kind.
QVariant DatasetSql::storable(const QVariant &value, DatabaseKind kind)
{
    return value.typeId() == QMetaType::QString ? value : bindable(value, kind);
}

// Returns the table a SELECT's rows can be written back to, or an empty text. Three forms are
// accepted: "select * from T" with an optional where or order tail; a list of bare column names,
// each optionally written as "null[::type] as name", from T; or a statement that selects "T.*" and
// names T after from, followed by whitespace. For example "select a, null::text as b from items
// where x=1" gives "items", while "select count(*) from items" gives an empty text.
QString DatasetSql::updatableTable(const QString &sql)
{
    static const QRegularExpression single(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(where\\b.*|order\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression joined(
        QStringLiteral("^\\s*select\\s+.*\\b([A-Za-z_][A-Za-z0-9_]*)\\.\\*.*\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Columns by name, or a typed NULL for one the connection may not read.
    static const QRegularExpression named(
        QStringLiteral("^\\s*select\\s+(?:(?:null(?:::[a-z ]+)?\\s+as\\s+)?[A-Za-z_][A-Za-z0-9_]*\\s*,\\s*)*"
                       "(?:null(?:::[a-z ]+)?\\s+as\\s+)?[A-Za-z_][A-Za-z0-9_]*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                       "(where\\b.*|order\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The single-table form is tried first, then named columns, then the joined form.
    const auto match = single.match(sql);
    if (match.hasMatch())
        return match.captured(1);
    const auto byName = named.match(sql);
    if (byName.hasMatch())
        return byName.captured(1);
    const auto join = joined.match(sql);
    // The name before ".*" must equal the table after from, ignoring case; an alias that differs
    // from the table name gives no table.
    if (join.hasMatch() && join.captured(1).compare(join.captured(2), Qt::CaseInsensitive) == 0)
        return join.captured(2);
    return QString();
}

// One row edited inside a batch. columns and before run in parallel: before[i] is what columns[i]
// held before the row's first post in the batch.
struct Dataset::PendingPost
{
    int rawRow;
    QVector<int> columns;       // fields set by its posts
    QVector<QVariant> before;   // what each of them held when read, restored when the batch fails
};

struct Dataset::PendingBatch
{
    // pendingPostOf appends a row here only once, so the order of first posts is kept and the
    // posts are walked in that order on flush and on restore.
    QVector<PendingPost> posts; // one per row, in the order first posted
    QHash<int, int> byRow;      // raw row -> its post
};

// --- posting ---------------------------------------------------------------------------

void Dataset::post()
{
    // Outside an edit or an insert there is nothing to write.
    if (!isEditing())
        return;
    // A row can only be written back when updatableTable found a table and a key field is known.
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DatabaseError(QStringLiteral("%1: bu sorgunun sonucu güncellenemez.").arg(name()));
    // m_current indexes the visible view; m_view maps it to the row's raw index in m_rows.
    const int rawRow = m_view[m_current];
    if (m_state == State::Insert) {
        // The insert runs before the row is stored, so columns the server returns (such as
        // assigned keys or defaults) are in m_buffer when it is copied into the row.
        writeInsert(rawRow);
        m_rows.setRow(rawRow, m_buffer);
        calculateStored(rawRow);
    } else {
        // In a batch the edit is only recorded: the cells change in memory now, and the SQL waits
        // until Batch::commit flushes it.
        if (m_batch)
            addToBatch(rawRow);
        else
            writeUpdate(rawRow);
        // This must follow writeUpdate, which compares the buffer with the row as still held in
        // m_rows. If the write throws, the cells are not touched and the state stays editing.
        writeChangedCells(rawRow);
    }
    // The buffer is dropped only once the write has succeeded.
    m_buffer.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
}

// An edited row keeps its other cells; its calculated fields are worked out again when
// a changed field is one the calculation reads.
void Dataset::writeChangedCells(int rawRow)
{
    // A field that feeds the calculation causes a single recalculation after all changed cells are
    // in.
    bool calculationInput = false;
    for (int f = 0; f < m_changed.size(); ++f) {
        if (!m_changed[f])
            continue;
        m_rows.setValue(rawRow, f, m_buffer[f]);
        calculationInput = calculationInput || calculationReads(f);
    }
    if (calculationInput)
        calculateStored(rawRow);
}

void Dataset::writeInsert(int rawRow)
{
    QStringList columns;
    QVector<QVariant> values;
    for (int f = 0; f < m_fields.size(); ++f) {
        // Unchanged, calculated and read-only fields are left out of the INSERT, so the database
        // decides their values.
        if (!m_changed[f] || m_fields[f].calculated || m_fields[f].readOnly)
            continue;
        columns << m_fields[f].name;
        values << m_buffer[f];
    }
    m_connection->ensureOpen();
    const DatabaseKind kind = m_connection->dialect().kind();
    QSqlQuery query(m_connection->database());
    // Numeric columns of the returned row are fetched as double.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(m_connection->dialect().insertReturningRow(m_table, columns)))
        throw m_connection->failure(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, DatasetSql::storable(values[i], kind));
    if (!query.exec())
        throw m_connection->failure(query.lastError());
    // The dialect's statement is expected to return the inserted row. Each returned column that
    // matches a non-calculated field replaces the buffer value through readStored. When no row
    // comes back, the buffer keeps what was set.
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int c = 0; c < record.count(); ++c) {
            const int f = fieldIndex(record.fieldName(c));
            if (f >= 0 && !m_fields[f].calculated)
                m_buffer[f] = readStored(rawRow, f, query.value(c));
        }
    }
}

QVector<int> Dataset::columnsToWrite(const QVector<QVariant> &asRead, const QVector<QVariant> &now,
                                     const QVector<int> &set) const
{
    // Of the fields set, only non-calculated ones whose stored value would differ are written: a
    // field set from 5 to 5.0 is dropped.
    QVector<int> columns;
    for (int f : set)
        if (!m_fields[f].calculated && !storesAlike(asRead[f], now[f]))
            columns << f;
    return columns;
}

QString Dataset::updateStatement(const QVector<int> &columns, qsizetype keyCount, const QString &condition) const
{
    const SqlDialect &dialect = m_connection->dialect();
    QStringList assignments;
    // Builds "UPDATE T SET a=?, b=? WHERE <keys> AND <a unchanged> AND <b unchanged> [AND
    // (condition)]". The marks run in this order: new values, keys, then the expected values
    // column by column; bindUpdate binds in exactly that order.
    QStringList where{dialect.keysCondition(m_keyField, keyCount)};
    for (int f : columns) {
        assignments << m_fields[f].name + QStringLiteral("=?");
        where << dialect.unchangedCondition(m_fields[f].name);
    }
    if (!condition.isEmpty())
        where << QStringLiteral("(%1)").arg(condition);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(m_table, assignments.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

void Dataset::bindUpdate(QSqlQuery &query, const QVector<QVariant> &values, const QVariantList &keys,
                         const QVector<QVariant> &expected) const
{
    const SqlDialect &dialect = m_connection->dialect();
    // Counts the marks in one column's unchanged condition, so each expected value is bound that
    // many times; a condition with two marks takes each expected value twice.
    const int marks = int(dialect.unchangedCondition(QStringLiteral("C")).count(QLatin1Char('?')));
    int i = 0;
    for (const QVariant &value : values)
        query.bindValue(i++, DatasetSql::storable(value, dialect.kind()));
    // The keys go through the dialect's keyValues, whose output must fill the marks of
    // keysCondition.
    for (const QVariant &key : dialect.keyValues(keys))
        query.bindValue(i++, key);
    for (const QVariant &value : expected)
        for (int mark = 0; mark < marks; ++mark)
            query.bindValue(i++, value);
}

// Anything but the rows meant reached undoes the transaction: fewer when another workstation
// changed or deleted one of them first, more when the key is not one row's.
void Dataset::requireReached(QSqlQuery &query, WriteTransaction &transaction, qsizetype meant)
{
    // meant is 1 for a single edit or delete, and the number of keys in the statement for a batch
    // chunk.
    const int reached = query.numRowsAffected();
    if (reached == meant)
        return;
    // The query's result is released before the rollback.
    query.finish();
    transaction.rollback();
    // staleRow always throws, so the DatabaseError below is reached only when more rows than meant
    // were hit.
    if (reached < meant)
        staleRow();
    throw DatabaseError(QStringLiteral("%1: değişiklik %2 kayıt yerine %3 kayda ulaşacaktı; geri alındı, hiçbir şey "
                                       "yazılmadı.")
                            .arg(name())
                            .arg(meant)
                            .arg(reached));
}

// The row is written only where it still holds what was read in the columns this edit
// changes, and where the dataset's own condition holds; anything but one row reached
// is rolled back.
void Dataset::writeUpdate(int rawRow)
{
    QVector<int> set;
    // set collects the fields this edit touched.
    for (int f = 0; f < m_changed.size(); ++f)
        if (m_changed[f])
            set << f;
    // m_rows still holds the values as read, because post writes the cells only after this
    // returns.
    const QVector<QVariant> asRead = m_rows.row(rawRow);
    const QVector<int> columns = columnsToWrite(asRead, m_buffer, set);
    // When nothing would be stored differently, no statement or transaction is made.
    if (columns.isEmpty())
        return;
    QVector<QVariant> values;
    QVector<QVariant> expected;
    for (int f : columns) {
        values << m_buffer[f];
        // The expected value is the form in which the cell was read, so the compare matches what
        // the server holds.
        expected << storedForm(rawRow, f, asRead[f]);
    }
    // The key is taken from the row as read, so an edit that changes the key itself still finds
    // the row by its old key.
    const QVariant key = asRead[requireField(m_keyField)];
    const QString condition = updateCondition ? updateCondition() : QString();

    WriteTransaction transaction(*m_connection);
    QSqlQuery query(m_connection->database());
    if (!query.prepare(updateStatement(columns, 1, condition)))
        failStatement(query, transaction);
    bindUpdate(query, values, {key}, expected);
    if (!query.exec())
        failStatement(query, transaction);
    requireReached(query, transaction, 1);
    transaction.commit();
    // After the commit the cells hold new values, so the read forms of the written columns are
    // dropped.
    forgetStoredForms(rawRow, columns);
}

// Takes the error before rolling back, then always throws it as the connection's failure.
void Dataset::failStatement(QSqlQuery &query, WriteTransaction &transaction)
{
    // Rolled back while the failed statement still exists, so the server frees it cleanly.
    const QSqlError error = query.lastError();
    transaction.rollback();
    throw m_connection->failure(error);
}

// Deleting m_batch here makes a Batch destructor that runs afterwards skip restoreBatch; the
// refresh has already replaced the rows with what is stored.
void Dataset::staleRow()
{
    // The pending edit, or the whole batch, is dropped and the rows are read again as they
    // are stored now.
    delete m_batch;
    m_batch = nullptr;
    m_buffer.clear();
    m_state = State::Browse;
    refresh();
    throw StaleRowError(StaleRowMessage);
}

void Dataset::remove()
{
    // An unposted new row has nothing in the database, so removing it just cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!isOpen() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    // A pending edit is discarded before the delete.
    if (m_state == State::Edit)
        cancel();
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DatabaseError(QStringLiteral("%1: bu sorgunun sonucu güncellenemez.").arg(name()));
    const QVariant key = m_rows.value(m_view[m_current], requireField(m_keyField));
    WriteTransaction transaction(*m_connection);
    QSqlQuery query(m_connection->database());
    // The delete goes by key only, with no compare of other columns; requireReached still catches
    // a row someone else deleted first, or a key matching several rows.
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_table, m_keyField)))
        failStatement(query, transaction);
    query.bindValue(0, key);
    if (!query.exec())
        failStatement(query, transaction);
    requireReached(query, transaction, 1);
    transaction.commit();
    const int row = m_current;
    // The raw row stays in m_rows and is marked in m_removed, so the raw indexes held by other
    // view entries stay valid.
    m_removed.insert(m_view[row]);
    m_view.remove(row);
    emit rowRemoved(row);
    // The current row keeps its position, or moves to the new last row: removing index 2 of 5
    // leaves current at 2, which is the next row; removing index 4 of 5 leaves current at 3.
    m_current = m_view.isEmpty() ? -1 : qMin(row, int(m_view.size()) - 1);
    m_eof = m_view.isEmpty();
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

// --- batches ---------------------------------------------------------------------------

Dataset::Batch::Batch(Dataset &dataset, const QString &rowCondition)
    : m_dataset(dataset), m_rowCondition(rowCondition)
{
    // A batch starts only while browsing. One post per visible row is reserved.
    dataset.checkBrowseMode();
    dataset.m_batch = new PendingBatch();
    dataset.m_batch->posts.reserve(dataset.m_view.size());
}

Dataset::Batch::~Batch()
{
    // There is nothing to undo when the batch was committed, or when staleRow already dropped the
    // batch and re-read the rows.
    if (m_done || !m_dataset.m_batch)
        return;
    // Nothing reached the database: put the rows back as they were.
    if (m_dataset.isEditing())
        m_dataset.cancel();
    // When the batch is not committed, or its commit threw, every cell touched by the batch gets
    // back what it held before.
    m_dataset.restoreBatch();
}

void Dataset::Batch::stamp(const Stamp &stamp)
{
    m_dataset.stampCurrentRow(stamp);
}

void Dataset::Batch::commit()
{
    // This throws while a row is still being edited, so an unposted edit never slips past the
    // flush.
    m_dataset.checkBrowseMode();
    // The batch is freed and m_done set only after flushBatch returns.
    m_dataset.flushBatch(m_rowCondition); // on failure the destructor restores the rows
    delete m_dataset.m_batch;
    m_dataset.m_batch = nullptr;
    m_done = true;
}

Dataset::PendingPost &Dataset::pendingPostOf(int rawRow)
{
    // Gives the one PendingPost of a raw row, adding it on first use; byRow holds its index in
    // posts.
    auto found = m_batch->byRow.constFind(rawRow);
    if (found == m_batch->byRow.constEnd()) {
        found = m_batch->byRow.insert(rawRow, int(m_batch->posts.size()));
        m_batch->posts.append({rawRow, {}, {}});
    }
    // The reference points into posts, so a later append may move it; callers use it before the
    // next call.
    return m_batch->posts[*found];
}

void Dataset::addToBatch(int rawRow)
{
    // A row posted again in the same batch keeps what it was read as, for its compare.
    PendingPost &pending = pendingPostOf(rawRow);
    // Only columns not yet recorded take a before value, so the first value wins: a field edited
    // from A to B and then from B to C keeps A, and the flush compares A with C.
    for (int f = 0; f < m_changed.size(); ++f) {
        if (m_changed[f] && !pending.columns.contains(f)) {
            pending.columns << f;
            pending.before << m_rows.value(rawRow, f);
        }
    }
}

// Builds a stamp once, for reuse on many rows. Names are resolved, read-only fields are rejected,
// texts go through fromText and other values through normalise. recalculates is set when any field
// is one the calculation reads.
Dataset::Stamp Dataset::stampOf(const QVector<std::pair<QString, QVariant>> &values) const
{
    Stamp stamp;
    for (const auto &[name, value] : values) {
        const int field = requireField(name);
        if (m_fields[field].readOnly)
            throw DatabaseError(QStringLiteral("%1: '%2' alanı değiştirilemez.").arg(this->name(), m_fields[field].name));
        const QVariant stored = value.typeId() == QMetaType::QString
                                    ? StoredValues::fromText(m_fields[field], value.toString())
                                    : StoredValues::normalise(m_fields[field], value);
        // A field named twice takes the later value, as a second setValue() would.
        if (const qsizetype at = stamp.fields.indexOf(field); at >= 0) {
            stamp.values[at] = stored;
        } else {
            stamp.fields << field;
            stamp.values << stored;
        }
        stamp.recalculates = stamp.recalculates || calculationReads(field);
    }
    return stamp;
}

void Dataset::stampCurrentRow(const Stamp &stamp)
{
    // A stamp that feeds the calculation takes the full edit, setValue and post path, which
    // records the batch post through addToBatch when a batch is open.
    if (stamp.recalculates) {
        // The calculation checks each value as it is set, as in an edit.
        edit();
        for (qsizetype i = 0; i < stamp.fields.size(); ++i)
            setValue(m_fields[stamp.fields[i]].name, stamp.values[i]);
        post();
        return;
    }
    // The fast path writes cells directly without entering the edit state, so it runs the
    // onBeforeEdit hook itself.
    checkBrowseMode();
    if (!isOpen() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    if (onBeforeEdit)
        onBeforeEdit(*this);
    const int rawRow = m_view[m_current];
    // The prepared cells are worked out once, for the first row stamped, and reused for later
    // rows; a size that differs from fields means they were not prepared yet.
    if (stamp.stored.size() != stamp.fields.size()) {
        stamp.stored.clear();
        for (qsizetype i = 0; i < stamp.fields.size(); ++i)
            stamp.stored << m_rows.prepare(stamp.fields[i], stamp.values[i]);
    }
    // pendingPostOf uses m_batch, so this path needs an open batch, as it has when reached through
    // Batch::stamp.
    PendingPost &pending = pendingPostOf(rawRow);
    if (pending.columns.isEmpty()) {
        pending.columns = stamp.fields; // shared by every row of the stamp
        pending.before.reserve(stamp.fields.size());
        for (const int field : stamp.fields)
            pending.before << m_rows.value(rawRow, field);
    } else {
        // Later stamps on the same row add only fields not yet recorded, keeping the earliest
        // before values.
        for (const int field : stamp.fields) {
            if (!pending.columns.contains(field)) {
                pending.columns << field;
                pending.before << m_rows.value(rawRow, field);
            }
        }
    }
    for (qsizetype i = 0; i < stamp.fields.size(); ++i)
        m_rows.setPrepared(rawRow, stamp.fields[i], stamp.stored[i]);
    emit rowChanged(m_current);
}

void Dataset::restoreBatch()
{
    // Each recorded cell gets its before value again. A row whose restored fields feed the
    // calculation is recalculated once.
    for (const PendingPost &pending : std::as_const(m_batch->posts)) {
        bool calculationInput = false;
        for (qsizetype i = 0; i < pending.columns.size(); ++i) {
            m_rows.setValue(pending.rawRow, pending.columns[i], pending.before[i]);
            calculationInput = calculationInput || calculationReads(pending.columns[i]);
        }
        if (calculationInput)
            calculateStored(pending.rawRow);
    }
    delete m_batch;
    m_batch = nullptr;
    // Emitted after the batch is gone.
    emit controlsEnabled();
}

void Dataset::lockForBatch(const QVariantList &keys, WriteTransaction &transaction)
{
    const SqlDialect &dialect = m_connection->dialect();
    // Rows are locked in one of two ways: when the dialect has a batch lock, one named lock per
    // table is taken with a single statement; otherwise each row is locked.
    const QString batchLock = dialect.lockForBatch();
    if (!batchLock.isEmpty()) {
        QSqlQuery query(m_connection->database());
        if (!query.prepare(batchLock))
            failStatement(query, transaction);
        query.addBindValue(SqlDialect::batchLockName(m_table));
        if (!query.exec())
            failStatement(query, transaction);
        return;
    }
    // The statements of the groups reach rows in no common order: every row is locked
    // first, in key order.
    QVariantList sorted = keys;
    sortKeys(sorted);
    const qsizetype chunk = dialect.keysPerStatement();
    for (qsizetype from = 0; from < sorted.size(); from += chunk) {
        // With 250 keys and 100 keys per statement, the locks go out as 100, 100 and 50 keys.
        const qsizetype count = qMin(chunk, sorted.size() - from);
        const QString lock = dialect.lockRowsInKeyOrder(m_table, m_keyField, count);
        // An empty statement from the dialect means rows are not locked, and the loop stops.
        if (lock.isEmpty())
            return;
        QSqlQuery query(m_connection->database());
        if (!query.prepare(lock))
            failStatement(query, transaction);
        for (const QVariant &value : dialect.keyValues(sorted.mid(from, count)))
            query.addBindValue(value);
        if (!query.exec())
            failStatement(query, transaction);
    }
}

// Works in three phases: it groups the posted rows, locks every key, then runs one UPDATE per
// group and chunk inside a single transaction.
void Dataset::flushBatch(const QString &rowCondition)
{
    // Rows whose written columns carry the same new values and held the same values when
    // read are written by one statement.
    struct Group
    {
        QVector<int> columns;
        QVector<QVariant> values;
        QVector<QVariant> expected;
        QVariantList keys;
        QVector<int> rawRows;
    };
    QVector<Group> groups;
    QMultiHash<size_t, int> groupsByHash;
    const int key = requireField(m_keyField);
    // The vectors of row are cleared rather than remade for each post.
    Group row; // the row at hand, its vectors reused from row to row
    int lastGroup = -1;
    for (const PendingPost &pending : std::as_const(m_batch->posts)) {
        row.columns.clear();
        row.values.clear();
        row.expected.clear();
        QVariant rowKey = m_rows.value(pending.rawRow, key);
        for (qsizetype i = 0; i < pending.columns.size(); ++i) {
            const int f = pending.columns[i];
            // When the key field itself was edited in the batch, its before value is used, since
            // the database still holds the old key.
            if (f == key)
                rowKey = pending.before[i];
            const QVariant now = m_rows.value(pending.rawRow, f);
            // Calculated fields are skipped, and so are fields that store as before, such as one
            // edited and then edited back.
            if (m_fields[f].calculated || storesAlike(pending.before[i], now))
                continue;
            row.columns << f;
            row.values << now;
            row.expected << storedForm(pending.rawRow, f, pending.before[i]);
        }
        // A row with nothing left to write joins no group.
        if (row.columns.isEmpty())
            continue;
        auto joins = [&row](const Group &candidate) {
            // Rows join when they write the same columns in the same order, with values and
            // expected values that bind alike.
            return candidate.columns == row.columns && bindAlike(candidate.values, row.values)
                   && bindAlike(candidate.expected, row.expected);
        };
        // Rows next to each other mostly join the same group: it is tried first.
        int group = lastGroup >= 0 && joins(groups[lastGroup]) ? lastGroup : -1;
        if (group < 0) {
            // The hash chains the same inputs joins compares, so equal groups hash equal; a
            // collision is sorted out by joins.
            size_t hash = 0;
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                hash = qHashMulti(hash, row.columns[i], hashOfValue(row.values[i]), hashOfValue(row.expected[i]));
            // A QMultiHash keeps entries with the same key together, so the walk stops at the
            // first entry with another key.
            for (auto found = groupsByHash.constFind(hash); found != groupsByHash.constEnd() && found.key() == hash;
                 ++found) {
                if (joins(groups[*found])) {
                    group = *found;
                    break;
                }
            }
            if (group < 0) {
                group = int(groups.size());
                groupsByHash.insert(hash, group);
                // The group takes a copy of row's vectors, so clearing row for the next post
                // leaves the group intact.
                groups.append(row);
            }
        }
        lastGroup = group;
        groups[group].keys << rowKey;
        groups[group].rawRows << pending.rawRow;
    }
    // When no row has anything to write, no transaction is opened.
    if (groups.isEmpty())
        return;

    const SqlDialect &dialect = m_connection->dialect();
    const qsizetype chunk = dialect.keysPerStatement();
    WriteTransaction transaction(*m_connection);
    QVariantList allKeys;
    for (const Group &group : std::as_const(groups))
        allKeys << group.keys;
    // Every key of every group is locked before any update runs.
    lockForBatch(allKeys, transaction);
    for (const Group &group : std::as_const(groups)) {
        // A group of 250 rows with 100 keys per statement runs three UPDATEs, with 100, 100 and 50
        // keys.
        for (qsizetype from = 0; from < group.keys.size(); from += chunk) {
            const qsizetype count = qMin(chunk, group.keys.size() - from);
            QSqlQuery query(m_connection->database());
            if (!query.prepare(updateStatement(group.columns, count, rowCondition)))
                failStatement(query, transaction);
            bindUpdate(query, group.values, group.keys.mid(from, count), group.expected);
            if (!query.exec())
                failStatement(query, transaction);
            // Any statement that reaches another number of rows rolls back the whole batch.
            requireReached(query, transaction, count);
        }
    }
    transaction.commit();
    // Read forms are dropped only after the commit.
    for (const Group &group : std::as_const(groups))
        for (int rawRow : group.rawRows)
            forgetStoredForms(rawRow, group.columns);
}
