#include "LookUp.h"

#include "TDM.h"

Dataset &lookUp(const QStringList &lines, const QVariantHash &values)
{
    Dataset &filtre = *DM->FiltreDB;
    filtre.close();
    filtre.setSql(lines);
    filtre.clearParams();
    for (auto value = values.begin(); value != values.end(); ++value)
        filtre.setParam(value.key(), value.value());
    filtre.open();
    return filtre;
}
