/*
 * Holds the rows of one SQL query in memory and lets the program browse, filter and edit them one
 * row at a time. open() reads the rows into m_rows and builds m_view, the raw row numbers left
 * visible after removals and the filter; m_current indexes m_view, not m_rows. An edit goes into
 * m_buffer, with m_changed marking the fields set, and checkBrowseMode() posts it before any move.
 * onCalcFields fills the calculated fields, and CalcTarget points it at a buffer or a stored row.
 * A detail reopens whenever its master moves, taking the master's field as its parameter.
 */
#include "Dataset.h"

#include "Connection.h"
#include "DatasetSql.h"
#include "Errors.h"
#include "SchemaKeys.h"
#include "StoredValues.h"
#include "TurkishFormat.h"

namespace {

// Parameter and field names are keyed upper-cased, so lookups ignore case.
QString upper(const QString &name) { return name.toUpper(); }

// Points the calculation handler at one row (an edit buffer or a stored row) while it runs.
class CalcTarget
{
public:
    // Binds to the dataset's m_calcBuffer and m_calcRow, saves them and redirects them. The
    // destructor restores them even when the handler throws, so value() and setCalculated() return
    // to the normal current-row access.
    CalcTarget(QVector<QVariant> *&buffer, int &row, QVector<QVariant> *targetBuffer, int targetRow)
        : m_buffer(buffer), m_row(row), m_previousBuffer(buffer), m_previousRow(row)
    {
        buffer = targetBuffer;
        row = targetRow;
    }
    ~CalcTarget()
    {
        m_buffer = m_previousBuffer;
        m_row = m_previousRow;
    }
    CalcTarget(const CalcTarget &) = delete;
    CalcTarget &operator=(const CalcTarget &) = delete;

private:
    QVector<QVariant> *&m_buffer;
    int &m_row;
    QVector<QVariant> *m_previousBuffer;
    int m_previousRow;
};

} // namespace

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

// The name is upper-cased, so "id" and "ID" set the same parameter.
void Dataset::setParam(const QString &name, const QVariant &value) { m_params.insert(upper(name), value); }
QVariant Dataset::param(const QString &name) const { return m_params.value(upper(name)); }
void Dataset::clearParams() { m_params.clear(); }

// --- field definitions -----------------------------------------------------------

void Dataset::setFieldDefs(const QVector<FieldDef> &defs) { m_defs = defs; }

void Dataset::setDisplayFormat(const QString &field, const QString &format)
{
    // The format goes into the live field and into every definition of that name (case ignored),
    // so the two agree.
    const int index = requireField(field);
    m_fields[index].displayFormat = format;
    for (FieldDef &def : m_defs)
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            def.displayFormat = format;
    if (index < m_rows.columnCount())
        m_rows.touch(index);
    emit fieldDisplayChanged(index);
}

// --- open / close / execute -------------------------------------------------------

void Dataset::open()
{
    // Opening an open dataset does nothing; refresh() rereads the rows.
    if (isOpen())
        return;
    if (!m_connection)
        throw DatabaseError(QStringLiteral("%1: veri kümesinin veritabanı bağlantısı yok.").arg(name()));
    // ensureOpen() reopens a lost server link before the query runs.
    m_connection->ensureOpen();
    // A detail reads its parameter from the master's current row; a closed or empty master gives a
    // null parameter.
    if (m_master)
        m_params.insert(upper(m_masterParam), m_master->isOpen() && !m_master->isEmpty()
                                                   ? m_master->value(m_masterField) : QVariant());
    // Per-row state is cleared before readRows(), because these collections are keyed by raw row
    // number and would point at the wrong rows afterwards.
    m_rows.reset(0);
    m_view.clear();
    m_removed.clear();
    m_calcErrors.clear();
    m_storedForms.clear();
    readRows();
    m_table = DatasetSql::updatableTable(sqlText());
    m_keyField = m_table.isEmpty() ? QString() : SchemaKeys::keyColumn(m_table);
    m_state = State::Browse;
    rebuildView();
    emit stateChanged(m_state);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A typed value is written, never dropped; a row appended with nothing set is no value.
    if (m_state == State::Insert && !m_changed.contains(true))
        cancel();
    // Any other pending edit is posted, so a close writes it. If posting throws, the dataset stays
    // open.
    checkBrowseMode();
    m_rows.reset(0);
    m_view.clear();
    m_removed.clear();
    m_calcErrors.clear();
    m_storedForms.clear();
    m_buffer.clear();
    m_current = -1;
    // Both end flags are set, so a loop that waits for eof ends at once on a closed dataset.
    m_eof = m_bof = true;
    m_state = State::Inactive;
    emit layoutReset();
    emit stateChanged(m_state);
}

void Dataset::refresh()
{
    // close() posts pending edits first; open() then runs the query with the current parameters.
    close();
    open();
}

// --- rows and navigation ------------------------------------------------------------

void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.rowCount());
    // A raw row shows unless it was removed. When filtering is on and a predicate is set, the
    // predicate must also accept it; filtering with no predicate shows every row.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (!m_removed.contains(r) && (!m_filtered || !m_filter || m_filter(*this, r)))
            m_view << r;
    // The cursor goes back to the first visible row, or to -1 when none remain, whatever row was
    // current before.
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    emit layoutReset();
    // While controls are disabled the move is not announced; enableControls() announces it once at
    // the end.
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void Dataset::checkBrowseMode()
{
    // Every move and reset passes through here, so a pending edit is posted before the current row
    // changes.
    if (isEditing())
        post();
}

void Dataset::moveTo(int row)
{
    if (m_view.isEmpty())
        return;
    // The target is clamped into the view: in a view of ten rows, moveTo(-5) lands on row 0 and
    // moveTo(99) on row 9.
    row = qBound(0, row, int(m_view.size()) - 1);
    if (row == m_current)
        return;
    m_current = row;
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void Dataset::setCurrentRow(int row)
{
    // Choosing the current row again neither posts its pending edit nor touches the flags.
    if (row == m_current)
        return;
    checkBrowseMode();
    moveTo(row);
    // Both end flags are cleared, even when the row is the first or the last.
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
    // Past the last row the cursor stays and eof is set: in a view of three rows, the third next()
    // from row 0 sets eof.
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
    // A bookmark is the raw row number, not a view position, so it still finds its row after the
    // filter changes.
    return m_current < 0 ? -1 : m_view[m_current];
}

void Dataset::gotoBookmark(Bookmark bookmark)
{
    const qsizetype at = m_view.indexOf(int(bookmark));
    // A row that is hidden or removed is not found, and the cursor stays where it is.
    if (at < 0)
        return;
    setCurrentRow(int(at));
}

void Dataset::disableControls() { ++m_disableCount; }

void Dataset::enableControls()
{
    // The calls nest: two disables need two enables. An extra enable at zero does nothing.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    emit controlsEnabled();
    // The row is announced even when it did not move, because moves made while disabled were not
    // announced.
    emit currentRowChanged(m_current);
}

// --- field access ----------------------------------------------------------------------

int Dataset::fieldIndex(const QString &name) const
{
    // Most callers spell the name as the index keeps it.
    const auto found = m_fieldIndex.constFind(name);
    // The exact spelling is tried first, which avoids upper-casing; a miss retries the name
    // upper-cased and then gives -1.
    return found != m_fieldIndex.constEnd() ? *found : m_fieldIndex.value(upper(name), -1);
}

int Dataset::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(this->name(), name));
    return index;
}

QVariant Dataset::value(const QString &field) const
{
    return value(requireField(field));
}

QVariant Dataset::value(int field) const
{
    // While onCalcFields runs, reads go to the row being computed, without the open check, and
    // each read is recorded in m_calcReads.
    if (m_calcBuffer || m_calcRow >= 0) {
        m_calcReads[field] = true;
        return m_calcBuffer ? m_calcBuffer->at(field) : m_rows.value(m_calcRow, field);
    }
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: kapalı bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    // In Edit or Insert the current row reads from the buffer, so typed but unposted values are
    // read back.
    if (isEditing())
        return m_buffer.at(field);
    if (m_current < 0)
        return QVariant();
    return m_rows.value(m_view[m_current], field);
}

Currency Dataset::asCurrency(int field) const { return Currency::fromDouble(StoredValues::numberOf(value(field))); }

bool Dataset::isNull(const QString &field) const { return value(field).isNull(); }

QString Dataset::asString(const QString &field) const
{
    const QVariant v = value(field);
    return StoredValues::textOf(m_fields[requireField(field)], v);
}

double Dataset::asDouble(const QString &field) const { return StoredValues::numberOf(value(field)); }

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
    return StoredValues::textOf(def, v);
}

QVariant Dataset::valueAt(int row, int field) const
{
    // The row being edited shows its buffer, so a grid sees typed values before they are posted.
    if (row == m_current && isEditing())
        return m_buffer.value(field);
    if (row < 0 || row >= m_view.size())
        return QVariant();
    return m_rows.value(m_view[row], field);
}

const int *Dataset::storedRowsOf(int first, int last) const
{
    // The view's raw row numbers for first..last are handed out only when none of those rows is
    // being edited, because the buffer then differs from the stored row. A null result makes both
    // range queries below return false.
    if (first < 0 || last >= m_view.size() || (isEditing() && m_current >= first && m_current <= last))
        return nullptr;
    return m_view.constData() + first;
}

bool Dataset::wholeNumberRange(int field, int first, int last, bool &any, qint64 &smallest, qint64 &largest) const
{
    const int *rows = storedRowsOf(first, last);
    // The range covers last - first + 1 rows: first 2 and last 4 pass three rows.
    return rows && m_rows.wholeNumberRange(field, rows, last - first + 1, any, smallest, largest);
}

bool Dataset::firstOfEachValue(int field, int first, int last, std::vector<bool> &firstOfValue) const
{
    const int *rows = storedRowsOf(first, last);
    return rows && m_rows.firstOfEachValue(field, rows, last - first + 1, firstOfValue);
}

QString Dataset::displayTextAt(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    const FieldDef &def = m_fields[field];
    if (!v.isNull() && !def.displayFormat.isEmpty() && (def.type == FieldType::Float || def.type == FieldType::Integer))
        return TurkishFormat::withFormat(v.toDouble(), def.displayFormat);
    return StoredValues::textOf(def, v);
}

QString Dataset::textAt(int row, int field) const
{
    return StoredValues::textOf(m_fields[field], valueAt(row, field));
}

QVariant Dataset::rawValue(int rawRow, const QString &field) const
{
    // Reads the stored row directly, bypassing the view, the filter and the edit buffer.
    return m_rows.value(rawRow, fieldIndex(field));
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int index = requireField(field);
    // During a calculation an assignment goes to the computed row as a calculated value, with no
    // state or read-only check.
    if (m_calcBuffer || m_calcRow >= 0) {
        setCalculated(index, value);
        return;
    }
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: veri kümesi düzenleme veya kayıt ekleme durumunda değil.").arg(name()));
    if (m_fields[index].readOnly)
        throw DatabaseError(QStringLiteral("%1: '%2' alanı değiştirilemez.").arg(name(), m_fields[index].name));
    // The old value and its changed flag are saved, so a value that breaks the calculation can be
    // undone.
    const QVariant previous = m_buffer[index];
    const bool wasChanged = m_changed[index];
    const QVariant converted =
        value.typeId() == QMetaType::QString ? StoredValues::fromText(m_fields[index], value.toString())
                                                : StoredValues::normalise(m_fields[index], value);
    m_buffer[index] = converted;
    m_changed[index] = true;
    // When no calculation reads this field the totals cannot change, so recalculating is skipped.
    if (!calculationReads(index)) {
        emit rowChanged(m_current);
        return;
    }
    try {
        recalculate(m_buffer);
    } catch (const AppError &error) {
        // A value that makes the row's totals uncomputable is not kept: the field keeps its old one.
        m_buffer[index] = previous;
        m_changed[index] = wasChanged;
        // The old value is tried again. If the row computes with it, the new value alone is to
        // blame: it is refused with CalculationError after the row is redrawn with the old value.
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
        // The totals are emptied rather than left from the old value, so no stale figure shows.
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
    // Outside a calculation, with no buffer and row -1, the call does nothing.
    if (m_calcBuffer)
        (*m_calcBuffer)[field] = value;
    else if (m_calcRow >= 0)
        m_rows.setValue(m_calcRow, field, value);
}

void Dataset::calculateStored(int rawRow)
{
    // Without a handler there is nothing to fail, so any error recorded earlier for the row is
    // dropped.
    if (!onCalcFields) {
        m_calcErrors.remove(rawRow);
        return;
    }
    try {
        const CalcTarget target(m_calcBuffer, m_calcRow, nullptr, rawRow);
        onCalcFields(*this);
        m_calcErrors.remove(rawRow);
    } catch (const AppError &error) {
        // One row whose totals cannot be computed must not take the others with it.
        for (int f = 0; f < m_fields.size(); ++f)
            if (m_fields[f].calculated)
                m_rows.setValue(rawRow, f, QVariant());
        // The message is kept per raw row for calculationError(); a later successful run removes
        // it.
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
    // Maps the view row to the raw row the errors are keyed by; rows outside the view have no
    // error.
    return m_calcErrors.value(m_view[row]);
}

void Dataset::recalculate(QVector<QVariant> &row)
{
    if (!onCalcFields)
        return;
    // Targets the given buffer with row -1. Unlike calculateStored(), errors pass through to the
    // caller.
    const CalcTarget target(m_calcBuffer, m_calcRow, &row, -1);
    onCalcFields(*this);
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
    // A pending edit is posted first, because there is only one buffer.
    checkBrowseMode();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    // The new row is computed with all fields null before it is stored; if the handler throws,
    // nothing is appended.
    recalculate(m_buffer);
    // The placeholder row goes to the end of the stored rows and of the view, and cancel() relies
    // on it being the last raw row.
    m_view << m_rows.appendRow(m_buffer);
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
    // A second edit() keeps the existing buffer and its changes.
    if (isEditing())
        return;
    if (!isOpen() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş bir veri kümesinde bu işlem yapılamaz.").arg(name()));
    // onBeforeEdit can throw to refuse the edit; it runs before the buffer is filled, so nothing
    // has changed at that point.
    if (onBeforeEdit)
        onBeforeEdit(*this);
    // The buffer starts as a copy of the stored row, so the fields left alone keep their stored
    // values.
    m_buffer = m_rows.row(m_view[m_current]);
    m_changed = QVector<bool>(m_fields.size(), false);
    setState(State::Edit);
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        Q_ASSERT(m_view[row] == m_rows.rowCount() - 1); // the row append() added last
        m_rows.removeLastRow();
        m_view.remove(row);
        m_buffer.clear();
        setState(State::Browse);
        emit rowRemoved(row);
        // The cursor keeps its position, or moves to the new last row when the removed row was
        // last: in a view of five, removing row 4 lands on row 3.
        m_current = m_view.isEmpty() ? -1 : qMin(row, int(m_view.size()) - 1);
        if (!controlsDisabled())
            emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        // The stored row was never touched, so dropping the buffer and redrawing the row restores
        // its old values.
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
}

// --- filter and master-detail -------------------------------------------------------

void Dataset::setFilter(std::function<bool(const Dataset &, int)> predicate)
{
    m_filter = std::move(predicate);
    // A new predicate takes effect at once only while filtering is on; otherwise it waits for
    // setFiltered(true).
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
    // The old master's connections to this dataset are cut first, so only one master drives
    // refreshes.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = paramName;
    if (!master)
        return;
    // Both a cursor move and a full reset of the master, such as its reopening, refresh this
    // detail.
    connect(master, &Dataset::currentRowChanged, this, &Dataset::masterMoved);
    connect(master, &Dataset::layoutReset, this, &Dataset::masterMoved);
}

void Dataset::masterMoved()
{
    // A closed detail stays closed. Moves made while the master's controls are disabled are
    // ignored until enableControls() announces the final row.
    if (isOpen() && !m_master->controlsDisabled())
        refresh();
}
