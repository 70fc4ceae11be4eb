#pragma once

#include "RecordSink.h"

#include <QObject>
#include <QVariant>
#include <QVector>

struct MemoryField
{
    enum class Type { Text, Float };

    QString name;
    Type type = Type::Text;
    int size = 0; // length of a text field; 0 for numbers
};

// Records held in memory under fixed field definitions. Text fields keep the
// text as given; float fields read numbers with "." as decimal separator, the
// notation of machine-written feeds, whatever the locale of the program.
class MemoryTable : public QObject, public RecordSink
{
    Q_OBJECT
public:
    MemoryTable(const QString &name, const QVector<MemoryField> &fields, QObject *parent = nullptr);

    QString name() const { return m_name; }

    void open() override;
    void close();             // drops a record being appended
    void clear();             // removes every record
    bool isOpen() const { return m_open; }

    void append() override;
    void post() override;
    void cancel() override;
    bool isAppending() const { return m_appending; }

    int fieldByName(const QString &name) const override;
    void setFieldText(int field, const QString &text) override;

    int fieldCount() const { return int(m_fields.size()); }
    const MemoryField &field(int index) const { return m_fields.at(index); }
    int recordCount() const { return int(m_records.size()); }
    // A field never set is a null QVariant; text fields hold QString, float fields double.
    QVariant value(int record, int field) const { return m_records.at(record).at(field); }
    QVariant value(int record, const QString &fieldName) const;

signals:
    void aboutToReset();
    void reset();                          // opened, closed or cleared
    void aboutToAddRecord(int record);
    void recordAdded();

private:
    void requireOpen() const;
    void requireAppending() const;

    QString m_name;
    QVector<MemoryField> m_fields;
    QVector<QVector<QVariant>> m_records;
    QVector<QVariant> m_pending;
    bool m_open = false;
    bool m_appending = false;
};
