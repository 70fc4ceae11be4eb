/*
 * Returns the fixed date while it is valid, otherwise the clock's.
 */
#include "Today.h"

namespace {
QDate fixedDate;
}

namespace Today {

QDate date()
{
    return fixedDate.isValid() ? fixedDate : QDate::currentDate();
}

void fix(const QDate &date)
{
    fixedDate = date;
}

} // namespace Today
