#pragma once

#include <QDate>
#include <QStringList>

// A period month is stored as its Turkish name, a period year as four-digit text.
namespace Period {

const QStringList &monthNames();   // "Ocak" ... "Aralık"
QString monthName(int month);       // 1..12; empty outside
const QStringList &years();        // "2020" ... "2030"
QString yearText(const QDate &date);

} // namespace Period
