// libFuzzer target: arbitrary bytes as a downloaded exchange-rate bulletin.
// The reader may refuse them with its own errors (AppError and its kinds);
// anything else — a crash, a sanitizer report, another exception, a record
// left half appended — is a finding.

#include "ExchangeRateTable.h"
#include "MemoryTable.h"
#include "TKurClass.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);

    try {
        QDate date;
        if (TKurClass::LoadDate(stream, date) && !date.isValid())
            std::abort();
    } catch (const AppError &) {
    }

    MemoryTable table(QStringLiteral("tblExchangeRates"), exchangeRateFields());
    try {
        TKurClass::LoadXmlInto(stream, table);
    } catch (const AppError &) {
    }
    if (table.isAppending())
        std::abort();
    for (int record = 0; record < table.recordCount(); ++record) {
        if (table.value(record, 0).isNull()) // every loaded currency carries its code
            std::abort();
    }
    return 0;
}
