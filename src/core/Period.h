#pragma once

#include <QDate>
#include <QStringList>

// A period month is stored as its Turkish name, a period year as four-digit text.
namespace Period {

const QStringList &monthNames();   // "Ocak" ... "Aralık"
QString monthName(int month);       // 1..12; empty outside
// "2020" up to the later of "2030" and the year after `today`, so a period can
// always be booked to this year and the next.
QStringList years(const QDate &today);
QString yearText(const QDate &date);
// Days of the period stored as a month name and a year text ("Şubat", "2028": 29);
// 0 when either is not a period the program writes.
int daysIn(const QString &monthName, const QString &yearText);

} // namespace Period
