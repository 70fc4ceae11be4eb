/*
 * Finds day cells holding values past the end of a timesheet row's own month. dayOfField maps a
 * field name such as G7 to its day, and lastDay sizes a row's period through Period::daysIn.
 * describeRows lists every row that has a non-null value in a cell beyond its period's last day. A
 * period Period::daysIn cannot size (a result of 0 or less) is treated as 31 days, so no cell of
 * it is reported.
 */
#include "DaysOutsidePeriod.h"

#include "Dataset.h"
#include "Period.h"

namespace DaysOutsidePeriod {

int dayOfField(const Dataset &rows, int field)
{
    const QString name = rows.fieldDef(field).name;
    // Only two- or three-character names beginning with G or g pass, e.g. "G7" or "g31"; "G" and
    // "G100" give 0.
    if (name.size() < 2 || name.size() > 3 || name.at(0).toUpper() != QLatin1Char('G'))
        return 0;
    bool isNumber = false;
    const int day = QStringView(name).mid(1).toInt(&isNumber);
    // "G0" and "G32" parse as numbers but fall outside 1..31, and "GX" does not parse, so each of
    // them gives 0.
    return isNumber && day >= 1 && day <= 31 ? day : 0;
}

int lastDay(const Dataset &rows, int row)
{
    const int days = Period::daysIn(rows.textAt(row, rows.fieldIndex(QStringLiteral("DONEM_AY"))),
                                    rows.textAt(row, rows.fieldIndex(QStringLiteral("DONEM_YIL"))));
    return days > 0 ? days : 31;
}

QStringList describeRows(const Dataset &rows)
{
    QStringList lines;
    // A closed dataset gives an empty list, which callers treat as nothing to warn about.
    if (!rows.isOpen())
        return lines;
    const int route = rows.fieldIndex(QStringLiteral("GUZERGAH"));
    const int month = rows.fieldIndex(QStringLiteral("DONEM_AY"));
    const int year = rows.fieldIndex(QStringLiteral("DONEM_YIL"));
    // Only days 29 to 31 can lie past a month's end.
    int dayFields[32];
    for (int day = 29; day <= 31; ++day)
        dayFields[day] = rows.fieldIndex(QStringLiteral("G%1").arg(day));
    // The rows of a list mostly share one period: its texts and length are worked out
    // when the stored period changes.
    QVariant periodMonth;
    QVariant periodYear;
    QString monthText;
    QString yearText;
    int periodDays = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariant rowMonth = rows.valueAt(row, month);
        const QVariant rowYear = rows.valueAt(row, year);
        // periodDays is 0 only before the first row, which forces the first computation. After
        // that the period is worked out again only when the month or year value differs from the
        // previous row's, so a list sorted by period computes once per period.
        if (periodDays == 0 || rowMonth != periodMonth || rowYear != periodYear) {
            periodMonth = rowMonth;
            periodYear = rowYear;
            monthText = rows.textAt(row, month);
            yearText = rows.textAt(row, year);
            const int days = Period::daysIn(monthText, yearText);
            periodDays = days > 0 ? days : 31;
        }
        QStringList dayTexts;
        // For a 30-day month only G31 is checked; for a 31-day month the loop does not run.
        for (int day = periodDays + 1; day <= 31; ++day)
            if (!rows.valueAt(row, dayFields[day]).isNull())
                dayTexts << QStringLiteral("%1. gün").arg(day);
        if (dayTexts.isEmpty())
            continue;
        // One line per affected row: the route, the period texts as shown, and the listed days.
        lines << QStringLiteral("%1 (%2 %3): %4")
                     .arg(rows.textAt(row, route), monthText, yearText, dayTexts.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace DaysOutsidePeriod
