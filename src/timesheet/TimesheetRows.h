#pragma once

#include <QString>

class TDM;

// What the timesheet lists: the firm's rows, each other non-empty text narrowing them to
// those holding it. Without a firm nothing is listed.
struct TimesheetSelection
{
    QString route;
    QString firmKey;
    QString month;
    QString year;
    QString plate;
    QString project;
};

// The month's rows of the data module's timesheet dataset PuantajDB, as the timesheet
// screen and the work under it read and create them.
namespace TimesheetRows {

// Reads the rows of the selection into PuantajDB.
void open(TDM &dm, const TimesheetSelection &selection);

// One statement copies every route of the firm's project, with its vehicle, owner and both
// prices, into a new row of the month, stamped with the current user's display name.
void addAllRoutes(TDM &dm, const QString &firmKey, const QString &projectKey, const QString &month,
                  const QString &year);

} // namespace TimesheetRows
