#pragma once

#include <QDate>

// The local date: the timesheet preselects its period with it and stamps approvals
// and payments with it, the vehicle list measures document end dates from it.
// Tests fix it to a chosen day.
namespace Today {

QDate date();
// An invalid date hands the date back to the clock.
void fix(const QDate &date);

} // namespace Today
