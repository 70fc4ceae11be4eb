#pragma once

#include "MemoryTable.h"

// Field definitions of the exchange-rate table `tblExchangeRates`, in column order.
QVector<MemoryField> exchangeRateFields();
