#pragma once

#include "Dataset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Conversions between a field's value, its text and the forms databases store it in.
// Pure functions of a field definition; Dataset reads, edits and shows values through them.
namespace StoredValues {

// Text without its trailing spaces (a char(n) column's padding).
QString trimRight(const QString &text);

// A date as SQLite keeps it: "yyyy-MM-dd HH:mm:ss", ISO with 'T' (milliseconds ignored)
// or a bare "yyyy-MM-dd"; invalid for anything else.
QDateTime parseDateTime(const QString &text);

// The form this program stores dates in, "yyyy-MM-dd HH:mm:ss", read as the number
// yyyyMMddHHmmss; -1 for any other text.
qint64 dateTimeKey(const char *bytes, int size);

// The UTF-8 bytes of a stored date as a value, the days met remembered for the rows that follow.
QVariant dateTime(const char *bytes, int size);

// A field's value from text as a user types it: a Turkish number, a date, an integer
// (ConversionError otherwise); an empty text is NULL except in a text field.
QVariant fromText(const FieldDef &field, const QString &text);

// A value as the field holds it, whatever type a driver or caller gave it in.
QVariant normalise(const FieldDef &field, const QVariant &value);

// The field's text of a value ("" for NULL), numbers and dates in Turkish form.
QString textOf(const FieldDef &field, const QVariant &value);

// A value as a number: 0 for NULL, a text read as a Turkish number.
double numberOf(const QVariant &value);

} // namespace StoredValues
