/*
 * Maps between month numbers, Turkish month names and four-digit year texts for the period
 * pickers. daysIn turns a stored name and year text back into a date in order to count its days.
 */
#include "Period.h"

namespace Period {

const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("Ocak"),    QStringLiteral("Şubat"),  QStringLiteral("Mart"),
        QStringLiteral("Nisan"),   QStringLiteral("Mayıs"),  QStringLiteral("Haziran"),
        QStringLiteral("Temmuz"),  QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
        QStringLiteral("Ekim"),    QStringLiteral("Kasım"),  QStringLiteral("Aralık")};
    return names;
}

QString monthName(int month)
{
    return (month >= 1 && month <= 12) ? monthNames().at(month - 1) : QString();
}

QStringList years(const QDate &today)
{
    // A `today` in 2031 lists 2020 to 2032; any year up to 2029 lists 2020 to 2030.
    const int last = qMax(2030, today.year() + 1);
    QStringList result;
    for (int year = 2020; year <= last; ++year)
        result << QString::number(year);
    return result;
}

QString yearText(const QDate &date)
{
    // Pads short years with zeros: the year 999 becomes "0999".
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

int daysIn(const QString &month, const QString &year)
{
    // An unknown name makes indexOf return −1, so the month is 0 and is rejected below.
    const int monthNumber = int(monthNames().indexOf(month)) + 1;
    bool isNumber = false;
    const int yearNumber = year.toInt(&isNumber);
    if (monthNumber < 1 || !isNumber || year.size() != 4)
        return 0;
    return QDate(yearNumber, monthNumber, 1).daysInMonth();
}

} // namespace Period
