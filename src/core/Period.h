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

} // namespace Period
