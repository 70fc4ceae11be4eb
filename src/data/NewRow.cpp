/*
 * Appends a row, sets each given field and posts it; any exception cancels the new row and is
 * rethrown, so no half-filled row stays behind.
 */
#include "NewRow.h"

#include "Dataset.h"

void appendRow(Dataset &dataset, const FieldValues &values)
{
    dataset.append();
    try {
        for (const auto &[field, value] : values)
            dataset.setValue(field, value);
        dataset.post();
    } catch (...) {
        dataset.cancel();
        throw;
    }
}
