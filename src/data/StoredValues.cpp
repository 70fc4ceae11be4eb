#include "StoredValues.h"

#include "Errors.h"
#include "TurkishFormat.h"

#include <QHash>

namespace {

// The date and time of a key in local time, as parseDateTime() reads its text;
// invalid when the text needs that slower reading (no such day or time).
QDateTime dateTimeOfKey(qint64 key)
{
    const int second = int(key % 100), minute = int(key / 100 % 100), hour = int(key / 10000 % 100);
    const int day = int(key / 1000000 % 100), month = int(key / 100000000 % 100), year = int(key / 10000000000);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime value(date, time);
    return value.isValid() && value.date() == date && value.time() == time ? value : QDateTime();
}

// Most days kept by dateTime().
constexpr int KeptDays = 50000;

} // namespace

QString StoredValues::trimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

QDateTime StoredValues::parseDateTime(const QString &text)
{
    QDateTime value = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!value.isValid())
        value = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return value;
}

qint64 StoredValues::dateTimeKey(const char *bytes, int size)
{
    static constexpr char Form[] = "0000-00-00 00:00:00";
    if (size != int(sizeof(Form)) - 1)
        return -1;
    qint64 key = 0;
    for (int i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (Form[i] != '0') {
            if (c != Form[i])
                return -1;
        } else if (c >= '0' && c <= '9') {
            key = key * 10 + (c - '0');
        } else {
            return -1;
        }
    }
    return key;
}

// Turning a day into a local date and time asks the system for the day's offset from UTC
// (a look-up of the zone file each time), so the days met are kept for the rows and
// results that follow: an office's data holds few distinct days.
QVariant StoredValues::dateTime(const char *bytes, int size)
{
    const qint64 key = dateTimeKey(bytes, size);
    if (key >= 0) {
        thread_local QHash<qint64, QVariant> known;
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
        const QDateTime value = dateTimeOfKey(key);
        if (value.isValid()) {
            if (known.size() >= KeptDays)
                known.clear();
            return *known.insert(key, value);
        }
    }
    return parseDateTime(QString::fromUtf8(bytes, size));
}

QVariant StoredValues::fromText(const FieldDef &field, const QString &text)
{
    if (text.isEmpty() && field.type != FieldType::Text)
        return QVariant();
    switch (field.type) {
    case FieldType::Float:
        return TurkishFormat::parseNumber(text);
    case FieldType::Integer: {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw ConversionError::notAnInteger(text);
        return number;
    }
    case FieldType::DateTime:
        return TurkishFormat::parseDateTime(text);
    default:
        // A null QString would reach the driver as NULL; an empty text is stored as ''.
        return text.isNull() ? QStringLiteral("") : text;
    }
}

QVariant StoredValues::normalise(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Integer:
        if (value.typeId() == QMetaType::QString)
            return fromText(field, value.toString());
        return value.toLongLong();
    case FieldType::Float:
        if (value.typeId() == QMetaType::QString) {
            // Numbers read back from the database as text carry a decimal point.
            bool ok = false;
            const double number = value.toString().toDouble(&ok);
            return ok ? QVariant(number) : fromText(field, value.toString());
        }
        return value.toDouble();
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QString)
            return parseDateTime(value.toString());
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case FieldType::Text: {
        const QString text = value.typeId() == QMetaType::Double ? TurkishFormat::general(value.toDouble())
                                                                 : value.toString();
        return field.fixedWidth ? trimRight(text) : text;
    }
    default:
        return value;
    }
}

QString StoredValues::textOf(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (field.type) {
    case FieldType::Float:
        return TurkishFormat::general(value.toDouble());
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::DateTime:
        return TurkishFormat::dateTime(value.toDateTime());
    default:
        if (value.typeId() == QMetaType::Double)
            return TurkishFormat::general(value.toDouble());
        if (value.typeId() == QMetaType::QDateTime)
            return TurkishFormat::dateTime(value.toDateTime());
        return value.toString();
    }
}

double StoredValues::numberOf(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return TurkishFormat::parseNumber(value.toString());
    return value.toDouble();
}
