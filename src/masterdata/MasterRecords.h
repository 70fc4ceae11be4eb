#pragma once

#include <QString>

class Dataset;
class TDM;

// The master records as their screens, and the work under them, read them into the data
// module's datasets for editing.
namespace MasterRecords {

// The vehicle with this plate (none when no vehicle has it), in AraclarDB.
Dataset &openVehicle(TDM &dm, const QString &plate);

// The firm's projects in ProjelerDB and, through the master-detail link, the routes of the
// focused one in GuzergahlarDB.
void openProjects(TDM &dm, const QString &firmNo);

} // namespace MasterRecords
