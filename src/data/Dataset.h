#pragma once

#include "Currency.h"
#include "RowStore.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class Connection;
class QSqlQuery;
class WriteTransaction;

enum class FieldType { Integer, Float, Text, DateTime, Other };

// Optional definition of one field; a dataset with definitions holds exactly these fields.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                 // text length; 0 when not fixed
    bool fixedWidth = false;      // char(n): read without trailing spaces
    bool calculated = false;      // computed by the calculation handler, never stored
    bool readOnly = false;        // identity: the database fills it
    QString displayLabel;
    QString displayFormat;
};

// Rows of one SQL statement held in memory, with a current row, editing of
// one-table results, events and a client-side filter.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = qint64; // the row's identity inside this result, stable across filtering

    // An update or delete that reached no row: another workstation changed or deleted it.
    static inline const QString StaleRowMessage =
        QStringLiteral("Bu kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş; liste yenilendi.");

    explicit Dataset(const QString &name, Connection *connection, QObject *parent = nullptr);
    ~Dataset() override;

    // --- SQL text and parameters -------------------------------------------
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void clearSql();
    void addSql(const QString &line);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    // Named parameters (":NAME" in the text), matched ignoring letter case.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    // --- field definitions ---------------------------------------------------
    void setFieldDefs(const QVector<FieldDef> &defs);
    const QVector<FieldDef> &fieldDefs() const { return m_defs; }
    void setDisplayFormat(const QString &field, const QString &format);

    // --- open / close / execute ---------------------------------------------
    void open();                 // runs the text, holds the rows; throws DatabaseError
    void close();                // posts a pending edit first; a failed post keeps the dataset open
    void refresh();              // close and open again with the same text
    void execSql();              // a statement without rows
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- rows and navigation (over the filtered rows) -----------------------
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int currentRow() const { return m_current; } // -1 when empty
    void setCurrentRow(int row);                 // posts a pending edit first
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    Bookmark bookmark() const;
    void gotoBookmark(Bookmark bookmark);

    // Walking rows in code without the grids following every step.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- fields of the current row (or the edit buffer) ---------------------
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // -1 when missing; ignores letter case
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const FieldDef &fieldDef(int index) const { return m_fields.at(index); }
    QString fieldName(int index) const { return m_fields.at(index).name; }

    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    // By field position, for handlers that run for every row.
    QVariant value(int field) const;
    bool isNull(int field) const { return value(field).isNull(); }
    Currency asCurrency(int field) const;
    // The field as a double without a QVariant in between: Null for NULL, Double with
    // `number` set for a double, Other for any other value (value() gives it).
    using CellNumber = RowStore::Number;
    CellNumber readDouble(int field, double &number) const
    {
        if (m_calcRow < 0)
            return RowStore::numberOf(value(field), number);
        m_calcReads[field] = true;
        return m_rows.number(m_calcRow, field, number);
    }
    QString asString(const QString &field) const;    // the field's text ("" for NULL)
    double asDouble(const QString &field) const;      // 0 for NULL; ConversionError for non-numbers
    Currency asCurrency(const QString &field) const;  // 0 for NULL
    QDateTime asDateTime(const QString &field) const; // invalid for NULL
    QString displayText(const QString &field) const;  // text in the field's display format

    // Values of any visible row, for grids, reports and scans over many cells.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    QString textAt(int row, int fieldIndex) const;
    // A visible row's cell as readDouble() gives it, for scans over many cells.
    CellNumber numberAt(int row, int fieldIndex, double &number) const
    {
        if (row >= 0 && row < m_view.size() && !(row == m_current && isEditing()))
            return m_rows.number(m_view[row], fieldIndex, number);
        return RowStore::numberOf(valueAt(row, fieldIndex), number);
    }

    // Scans over the visible rows first..last of a field, as the row store's of the same
    // names (RowStore.h): false when the field is not held in the form the scan reads, or a
    // row among them is being edited.
    bool wholeNumberRange(int fieldIndex, int first, int last, bool &any, qint64 &smallest, qint64 &largest) const;
    bool firstOfEachValue(int fieldIndex, int first, int last, std::vector<bool> &firstOfValue) const;

    // Grows whenever a stored value of the field changes, the rows are read again or the
    // field's display format changes: what the field shows is as it was while it stays.
    // Edits not yet posted leave it as it is.
    quint64 fieldVersion(int fieldIndex) const { return m_rows.version(fieldIndex); }

    // Writes need Edit or Insert state. Text is converted by the field's type;
    // an empty text stores NULL in a non-text field. A value with which the row's
    // calculation fails is not kept: the field keeps its value and the error is thrown.
    void setValue(const QString &field, const QVariant &value);
    void setString(const QString &field, const QString &text);
    void setDouble(const QString &field, double value);
    void setDateTime(const QString &field, const QDateTime &value);

    // --- editing one-table results ------------------------------------------
    void append();   // new row at the end, Insert state
    void edit();     // runs the before-edit handler, Edit state
    // Writes the row and commits at once. An update writes only the columns whose value
    // differs from what was read, and only where the row still holds, in those columns,
    // the values they had when read (as stored, NULL included) and where updateCondition
    // holds: what another workstation stored meanwhile is never overwritten or reverted.
    void post();
    void cancel();
    void remove();   // deletes the current row from the table
    // An update or delete that reaches no row throws StaleRowError after re-reading the
    // rows; one that would reach more than one row is rolled back and throws DatabaseError.
    QString tableName() const { return m_table; }

    // The same field values for many rows, converted once (see Batch::stamp()).
    struct Stamp
    {
        QVector<int> fields;
        QVector<QVariant> values;
        bool recalculates = false; // the row calculation reads one of the fields
        // The values as the dataset's row store takes them, worked out at the first row
        // stamped: a stamp's fields and values stay as stampOf() made them.
        mutable QVector<RowStore::Prepared> stored;
    };
    // Resolves and converts the values as setValue() would; throws as it would for an
    // unknown or read-only field.
    Stamp stampOf(const QVector<std::pair<QString, QVariant>> &values) const;

    // Several posts in one transaction; rows stamped with the same changed values, which
    // held the same values when read, are written by one statement, each under the same
    // compare as a single post and under `rowCondition` (SQL on the table's columns, empty
    // for none) in place of updateCondition. Everything or nothing is written.
    class Batch
    {
    public:
        Batch(Dataset &dataset, const QString &rowCondition);
        ~Batch();                 // rolls back unless commit() ran
        // Sets the stamp's values on the current row as edit(), setValue() and post() would,
        // without copying the row into an edit buffer: for runs over many rows.
        void stamp(const Stamp &stamp);
        void commit();
    private:
        Dataset &m_dataset;
        QString m_rowCondition;
        bool m_done = false;
    };

    // --- events -------------------------------------------------------------
    // Calculated fields: run when a row is read, and after a post and on every field change
    // while editing, where the change is to a field the handler reads. Set before opening.
    std::function<void(Dataset &)> onCalcFields;
    // Before a row goes into Edit state; may throw SilentAbort.
    std::function<void(Dataset &)> onBeforeEdit;
    // A condition the UPDATE of a single row adds to its key, so a rule holds against
    // what another workstation stored meanwhile; empty for none. Batches take theirs
    // from their caller.
    std::function<QString()> updateCondition;
    // Writes a calculated field of the row being calculated.
    void setCalculated(const QString &field, const QVariant &value);
    void setCalculated(int field, const QVariant &value);
    // A row read whose calculation failed: its calculated fields are empty. The error's text, or empty.
    QString calculationError(int row) const;
    bool hasCalculationErrors() const { return !m_calcErrors.isEmpty(); }

    // --- client-side filter -------------------------------------------------
    void setFilter(std::function<bool(const Dataset &, int rawRow)> predicate);
    void setFiltered(bool on);
    // Field value of a raw (unfiltered) row, for filter predicates.
    QVariant rawValue(int rawRow, const QString &field) const;

    // --- master-detail link -------------------------------------------------
    // The parameter follows the master's current row field; the detail re-reads on each change.
    void setMaster(Dataset *master, const QString &masterField, const QString &paramName);

    QString name() const { return objectName(); }
    Connection *connection() const { return m_connection; }

signals:
    void layoutReset();                 // opened, closed, filtered, re-read
    void rowChanged(int row);           // values of a visible row changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged(Dataset::State state);
    void controlsEnabled();             // enableControls() ended a walk
    void fieldDisplayChanged(int field); // the field's values show differently (display format)

private:
    struct PendingPost;
    struct PendingBatch;
    void checkBrowseMode();
    void setState(State state);
    void moveTo(int row);
    void rebuildView();
    // Runs the calculation handler over an edit buffer.
    void recalculate(QVector<QVariant> &row);
    // Calculates a row read or posted, in place; a failure empties its calculated fields and
    // is remembered.
    void calculateStored(int rawRow);
    void clearCalculated(QVector<QVariant> &row) const;
    // Whether the calculation handler has read the field since the fields were resolved. The
    // handler reads only its row, so a field it never read cannot change what it calculates.
    bool calculationReads(int field) const { return m_calcReads[field]; }
    // The stored rows behind visible rows first..last, for the scans; null while one of
    // them is being edited (its values are in the edit buffer).
    const int *storedRowsOf(int first, int last) const;
    [[noreturn]] void staleRow();
    // Runs the text and reads its rows, through SQLite's own API where the driver allows.
    void readRows();
    void resolveFields(const QStringList &resultColumns, const QVector<FieldType> &resultTypes);
    void readWithQuery();
    // Prepares the SQL text, binds its named parameters and runs it.
    void execWithParams(QSqlQuery &query) const;
    void readWithSqlite(void *handle);
    // A value of a cell as the driver gave it, as the field holds it; remembers the stored
    // form where the two differ.
    QVariant readStored(int rawRow, int field, const QVariant &stored);
    // What a cell held in the database when it was read, as it is compared in an update's
    // condition: padded text, a number or date kept as text, a number in a text column
    // stay as stored. `asRead` is the row as read.
    QVariant storedForm(int rawRow, int field, const QVariant &asRead) const;
    void keepStoredForm(int rawRow, int field, const QVariant &stored);
    void forgetStoredForms(int rawRow, const QVector<int> &fields);
    int requireField(const QString &name) const;
    void writeInsert(int rawRow);
    void writeUpdate(int rawRow);
    void writeChangedCells(int rawRow);
    void addToBatch(int rawRow);
    // The batch's pending write of the row, made on its first post.
    PendingPost &pendingPostOf(int rawRow);
    void stampCurrentRow(const Stamp &stamp);
    void flushBatch(const QString &rowCondition);
    void restoreBatch();
    // The fields of `set` whose value `now` stores differently from `asRead`.
    QVector<int> columnsToWrite(const QVector<QVariant> &asRead, const QVector<QVariant> &now,
                                const QVector<int> &set) const;
    // UPDATE of `columns` of keyCount rows by key, where `condition` holds and the columns
    // still hold what was read.
    QString updateStatement(const QVector<int> &columns, qsizetype keyCount, const QString &condition) const;
    // Keeps another workstation's batch over the same rows from deadlocking with this one.
    void lockForBatch(const QVariantList &keys, WriteTransaction &transaction);
    void bindUpdate(QSqlQuery &query, const QVector<QVariant> &values, const QVariantList &keys,
                    const QVector<QVariant> &expected) const;
    [[noreturn]] void failStatement(QSqlQuery &query, WriteTransaction &transaction);
    void requireReached(QSqlQuery &query, WriteTransaction &transaction, qsizetype meant);
    void masterMoved();

    Connection *m_connection;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // upper-case name -> value
    QVector<FieldDef> m_defs;
    QVector<FieldDef> m_fields;          // fields of the open result
    QHash<QString, int> m_fieldIndex;    // upper-case name -> index
    QVector<int> m_resultColumn;         // field -> column of the result, -1 for calculated
    RowStore m_rows;                     // every row read, calculated values included
    QVector<int> m_view;                 // visible rows (indices into m_rows)
    QSet<int> m_removed;                 // raw rows deleted; kept in m_rows so bookmarks stay valid
    QHash<int, QString> m_calcErrors;    // raw row -> why its calculation failed
    QHash<qint64, QVariant> m_storedForms; // cell -> its stored form, where it differs from its value
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QVector<QVariant> m_buffer;          // the row being edited or inserted
    QVector<bool> m_changed;
    // The row the calculation handler works on: an edit buffer, or a stored row.
    QVector<QVariant> *m_calcBuffer = nullptr;
    int m_calcRow = -1;
    mutable std::vector<bool> m_calcReads; // field -> the calculation handler has read it
    int m_disableCount = 0;
    std::function<bool(const Dataset &, int)> m_filter;
    bool m_filtered = false;
    QString m_table;
    QString m_keyField;
    Dataset *m_master = nullptr;
    QString m_masterField;
    QString m_masterParam;
    PendingBatch *m_batch = nullptr;
};
