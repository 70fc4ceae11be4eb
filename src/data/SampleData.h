#pragma once

#include <QDate>
#include <QList>

class Connection;

// How much the sample data set holds.
struct SampleDataSize
{
    int firms = 6;
    int projectsPerFirm = 3;
    int routesPerProject = 5;
    int vehicles = 40;
    int users = 3;
    int months = 3;              // timesheet months before and including the current one
    int vouchersPerVehicle = 3;
};

// A realistic, internally consistent data set written in one transaction.
namespace SampleData {
// Returns the KIMLIK values of the firms created.
QList<int> generate(Connection &connection, const SampleDataSize &size = {},
                    const QDate &today = QDate::currentDate());
}
