#include "DaysOutsidePeriod.h"

#include "Dataset.h"
#include "Period.h"

namespace DaysOutsidePeriod {

int dayOfField(const Dataset &rows, int field)
{
    const QString name = rows.fieldDef(field).name;
    if (name.size() < 2 || name.size() > 3 || name.at(0).toUpper() != QLatin1Char('G'))
        return 0;
    bool isNumber = false;
    const int day = QStringView(name).mid(1).toInt(&isNumber);
    return isNumber && day >= 1 && day <= 31 ? day : 0;
}

int lastDay(const Dataset &rows, int row)
{
    const int days = Period::daysIn(rows.textAt(row, rows.fieldIndex(QStringLiteral("DONEM_AY"))),
                                    rows.textAt(row, rows.fieldIndex(QStringLiteral("DONEM_YIL"))));
    return days > 0 ? days : 31;
}

QList<int> filledDays(const Dataset &rows, int row)
{
    QList<int> days;
    for (int day = lastDay(rows, row) + 1; day <= 31; ++day)
        if (!rows.valueAt(row, rows.fieldIndex(QStringLiteral("G%1").arg(day))).isNull())
            days << day;
    return days;
}

QStringList describeRows(const Dataset &rows)
{
    QStringList lines;
    if (!rows.isOpen())
        return lines;
    const int route = rows.fieldIndex(QStringLiteral("GUZERGAH"));
    const int month = rows.fieldIndex(QStringLiteral("DONEM_AY"));
    const int year = rows.fieldIndex(QStringLiteral("DONEM_YIL"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QList<int> days = filledDays(rows, row);
        if (days.isEmpty())
            continue;
        QStringList dayTexts;
        for (int day : days)
            dayTexts << QStringLiteral("%1. gün").arg(day);
        lines << QStringLiteral("%1 (%2 %3): %4")
                     .arg(rows.textAt(row, route), rows.textAt(row, month), rows.textAt(row, year),
                          dayTexts.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace DaysOutsidePeriod
