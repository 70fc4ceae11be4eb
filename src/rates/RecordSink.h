#pragma once

#include <QString>

// A table-like destination that a reader fills one record at a time:
// append a record, set its fields from text, then post or cancel it.
class RecordSink
{
public:
    virtual ~RecordSink() = default;

    virtual void open() = 0;
    virtual void append() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0; // does nothing when no record is being appended

    // Index of the field called `name`, ignoring letter case; throws AppError when there is none.
    virtual int fieldByName(const QString &name) const = 0;
    // Sets a field of the record being appended from text, converted by the field's type.
    // Throws ConversionError when the text does not fit the type.
    virtual void setFieldText(int field, const QString &text) = 0;
};
