#pragma once

#include <QString>

// The rules the contractor's own details keep, shared by their screen and the invoice.
namespace CompanyDetails {

inline const QString DefaultCountry = QStringLiteral("Türkiye");

// Three capital letters A-Z, the start of every invoice number.
bool isInvoicePrefix(const QString &text);
// "TR" and 24 digits whose check digits agree (spaces ignored); an empty text is no IBAN.
bool isIban(const QString &text);

} // namespace CompanyDetails
