/*
 * Reopens data module datasets on statements filtered by one named parameter, the vehicle by plate
 * and the projects by firm.
 */
#include "MasterRecords.h"

#include "Dataset.h"
#include "LookUp.h"
#include "TDM.h"

namespace MasterRecords {

Dataset &openVehicle(TDM &dm, const QString &plate)
{
    return requery(*dm.AraclarDB, {QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")},
                   {{QStringLiteral("PLAKA"), plate}});
}

void openProjects(TDM &dm, const QString &firmNo)
{
    requery(*dm.ProjelerDB, {QStringLiteral(" SELECT * FROM PROJELER WHERE "), QStringLiteral(" FIRMA_KODU=:FIRMA_KODU")},
            {{QStringLiteral("FIRMA_KODU"), firmNo}});
    // The routes dataset is opened only when closed; an open one is left as it is.
    Dataset &routes = *dm.GuzergahlarDB;
    if (!routes.isOpen())
        routes.open();
}

} // namespace MasterRecords
