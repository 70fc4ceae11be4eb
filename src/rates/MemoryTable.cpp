/*
 * Keeps records as rows of QVariants in memory. A record is built in m_pending between append and
 * post, and cancel or close drops it. Each change to the visible rows sits between an about-to
 * signal and its completion signal, the pair a model needs for a reset or an insert. Misuse throws
 * AppError; unreadable float text throws ConversionError.
 */
#include "MemoryTable.h"

#include "Errors.h"

#include <QLocale>

MemoryTable::MemoryTable(const QString &name, const QVector<MemoryField> &fields, QObject *parent)
    : QObject(parent), m_name(name), m_fields(fields)
{
}

void MemoryTable::open()
{
    if (m_open)
        return;
    emit aboutToReset();
    m_open = true;
    emit reset();
}

void MemoryTable::close()
{
    if (!m_open)
        return;
    emit aboutToReset();
    m_open = false;
    m_appending = false;
    emit reset();
}

void MemoryTable::clear()
{
    emit aboutToReset();
    m_records.clear();
    m_appending = false;
    emit reset();
}

void MemoryTable::append()
{
    requireOpen();
    if (m_appending)
        throw AppError(QStringLiteral("%1: bir kayıt zaten ekleniyor.").arg(m_name));
    // Each append starts from a fresh row of nulls, so any field left unset stays null.
    m_pending = QVector<QVariant>(m_fields.size());
    m_appending = true;
}

void MemoryTable::post()
{
    requireAppending();
    // The new record's index is the current count: with 3 records the insert is announced for row
    // 3, before the row is added.
    const int record = recordCount();
    emit aboutToAddRecord(record);
    m_records.append(m_pending);
    m_appending = false;
    emit recordAdded();
}

void MemoryTable::cancel()
{
    m_appending = false;
}

int MemoryTable::fieldByName(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw AppError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(m_name, name));
}

void MemoryTable::setFieldText(int field, const QString &text)
{
    requireAppending();
    if (m_fields.at(field).type == MemoryField::Type::Text) {
        m_pending[field] = text;
        return;
    }
    // An empty text leaves a float field null instead of 0.
    if (text.isEmpty()) {
        m_pending[field] = QVariant();
        return;
    }
    // C notation with group separators refused: "1.5" reads as 1.5, while "1,5" and "1,234.5"
    // throw ConversionError.
    QLocale pointNotation = QLocale::c();
    pointNotation.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = pointNotation.toDouble(text, &ok);
    if (!ok)
        throw ConversionError::notANumber(text);
    m_pending[field] = number;
}

QVariant MemoryTable::value(int record, const QString &fieldName) const
{
    return value(record, fieldByName(fieldName));
}

void MemoryTable::requireOpen() const
{
    if (!m_open)
        throw AppError(QStringLiteral("%1: kapalı bir veri kümesinde bu işlem yapılamaz.").arg(m_name));
}

void MemoryTable::requireAppending() const
{
    if (!m_appending)
        throw AppError(QStringLiteral("%1: veri kümesi kayıt ekleme durumunda değil.").arg(m_name));
}
