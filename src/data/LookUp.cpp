/*
 * Re-runs a dataset with new statement lines and named values: it closes, replaces the SQL, clears
 * old parameters so none carry over, sets each given value and reopens; lookUp does this on
 * DM->FiltreDB.
 */
#include "LookUp.h"

#include "TDM.h"

Dataset &requery(Dataset &dataset, const QStringList &lines, const QVariantHash &values)
{
    dataset.close();
    dataset.setSql(lines);
    dataset.clearParams();
    for (auto value = values.begin(); value != values.end(); ++value)
        dataset.setParam(value.key(), value.value());
    dataset.open();
    return dataset;
}

Dataset &lookUp(const QStringList &lines, const QVariantHash &values)
{
    return requery(*DM->FiltreDB, lines, values);
}
