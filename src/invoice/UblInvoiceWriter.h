#pragma once

#include "EInvoice.h"

#include <QByteArray>

// An invoice as a UBL 2.1 Invoice document of the UBL-TR 1.2 customisation, UTF-8, its
// elements in the order the UBL schema requires, amounts with a point and two decimals.
namespace UblInvoiceWriter {

QByteArray write(const EInvoice::Invoice &invoice);

// Number texts of the document: amounts "1234.50"; quantities with the decimals they have
// ("15.5", "16"); prices with two decimals or the four they may have.
QString amountText(Currency value);
QString quantityText(Currency value);
QString priceText(Currency value);

} // namespace UblInvoiceWriter
