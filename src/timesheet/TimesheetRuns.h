#pragma once

#include <QDate>

#include <functional>

class TDM;

// The approval and payment runs over the rows the data module's timesheet dataset
// PuantajDB lists. Each run writes all its rows in one transaction or none of them; a row
// another workstation changed or deleted meanwhile ends it with StaleRowError, the rows
// read again.
namespace TimesheetRuns {

// Stamps every listed row approved by the current user on `today`, already approved
// and paid rows included.
void approve(TDM &dm, const QDate &today);

// Stamps every listed approved row paid by the current user on `today`; each row that
// is not approved is left as it is and reported to `notApproved`.
void pay(TDM &dm, const QDate &today, const std::function<void()> &notApproved);

} // namespace TimesheetRuns
