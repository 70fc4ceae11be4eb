#include "RowWrite.h"

#include "Dataset.h"

namespace {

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

} // namespace

void appendRow(Dataset &dataset, const FieldValues &values)
{
    dataset.append();
    writeAndPost(dataset, values);
}

void editRow(Dataset &dataset, const FieldValues &values)
{
    dataset.edit();
    writeAndPost(dataset, values);
}
