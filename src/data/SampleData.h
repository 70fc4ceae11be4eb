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
    int users = 3;               // the first one may do everything; with two or more the last is a "Firma" account
    int months = 3;              // timesheet months before and including the current one
    int vouchersPerVehicle = 3;
};

// A realistic, internally consistent data set written in one transaction (all or nothing).
// Everything but the password hashes follows from the size and `today`: the choices come
// from a fixed seed, so tests and benchmarks see the same rows on every run. Every account
// gets the Argon2id hash of a random text that is never kept, so no account has a known password.
namespace SampleData {
// Returns the KIMLIK values of the firms created, in creation order.
QList<int> generate(Connection &connection, const SampleDataSize &size = {},
                    const QDate &today = QDate::currentDate());
}
