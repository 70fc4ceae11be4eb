#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;

// A timesheet row has a day cell for days 1 to 31, whatever its period; the cells
// past the last day of the row's own month (DONEM_AY / DONEM_YIL) stand for no day.
// Nothing new is typed there; a value stored there earlier still counts in the row's
// totals and is pointed out so that it can be cleared.
namespace DaysOutsidePeriod {

// The day a G1..G31 field stands for; 0 for any other field.
int dayOfField(const Dataset &rows, int field);
// The last day of the row's period; 31 when the period is not one the program writes.
int lastDay(const Dataset &rows, int row);
// One line per row holding such values: "Sabah (Kasım 2026): 31. gün".
QStringList describeRows(const Dataset &rows);

} // namespace DaysOutsidePeriod
