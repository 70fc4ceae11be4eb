#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Number, money and date texts in Turkish conventions, whatever the machine's locale.
namespace TurkishFormat {

// Up to 15 significant digits, no grouping, no trailing zeros, decimal comma ("3,5").
QString general(double value);
// "###,###,###,##0.00 TL": "1.234,50 TL".
QString money(double value);
// Applies a display format of the "###,###,##0.00 TL" kind; other formats fall back to general().
QString withFormat(double value, const QString &displayFormat);

// Reads a number typed with the decimal comma. Throws ConversionError
// "'<text>' is not a valid floating point value" when the text is not a number.
double parseNumber(const QString &text);

// True for the integer and floating point values the number formats apply to.
bool isNumber(const QVariant &value);

QString shortDate(const QDate &date);            // 31.12.2026
QString longTime(const QTime &time);             // 23:59:58
// Date alone when the time of day is zero, otherwise date and time.
QString dateTime(const QDateTime &value);
// Reads "31.12.2026" or "31.12.2026 10:15:00"; throws ConversionError otherwise.
QDateTime parseDateTime(const QString &text);

inline const QString MoneyFormat = QStringLiteral("###,###,###,##0.00 TL");

} // namespace TurkishFormat
