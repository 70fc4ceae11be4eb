/*
 * Writes rows through a Dataset by setting each field value and posting the row. A failure cancels
 * the pending append or edit before the exception goes on. appendChildRow first locks and looks up
 * the parent row with a dialect-built query inside a write transaction, then appends the row, and
 * refreshes the dataset when the commit fails.
 */
#include "RowWrite.h"

#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Whatever throws, whether setting a value or posting, the pending row is cancelled and the same
// exception is rethrown.
void writeAndPost(Dataset &dataset, const FieldValues &values)
{
    try {
        for (const auto &[field, value] : values)
            dataset.setValue(field, value);
        dataset.post();
    } catch (...) {
        dataset.cancel();
        throw;
    }
}

// Whether the parent row exists, locking it until the transaction ends.
bool lockParent(Connection &connection, const ParentRow &parent)
{
    QSqlQuery query(connection.database());
    if (!query.prepare(connection.dialect().lockRow(parent.table, parent.keyColumn)))
        throw connection.failure(query.lastError());
    // An empty text key is bound as SQL NULL rather than as an empty string.
    const QVariant key = parent.key.typeId() == QMetaType::QString && parent.key.toString().isEmpty() ? QVariant()
                                                                                                      : parent.key;
    query.bindValue(0, key);
    if (!query.exec())
        throw connection.failure(query.lastError());
    return query.next();
}

} // namespace

void appendRow(Dataset &dataset, const FieldValues &values)
{
    dataset.append();
    writeAndPost(dataset, values);
}

void appendChildRow(Dataset &dataset, const ParentRow &parent, const FieldValues &values)
{
    Connection &connection = *dataset.connection();
    WriteTransaction transaction(connection);
    if (!lockParent(connection, parent))
        throw MissingParentError(parent.goneMessage);
    appendRow(dataset, values);
    try {
        transaction.commit();
    } catch (...) {
        // Nothing was stored: the dataset reads its rows again instead of showing the new one.
        dataset.refresh();
        throw;
    }
}

void editRow(Dataset &dataset, const FieldValues &values)
{
    dataset.edit();
    writeAndPost(dataset, values);
}
