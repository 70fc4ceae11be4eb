#pragma once

#include <QString>

// Türkiye's tax numbers: the VKN of a company (10 digits) and the TCKN of a person
// (11 digits), each with its published check digits.
namespace TaxNumber {

enum class Kind { None, Vkn, Tckn };

bool isValidVkn(const QString &text);
bool isValidTckn(const QString &text);
// Which of the two a text is: ten digits are a VKN, eleven a TCKN, when their check digits agree.
Kind kindOf(const QString &text);
// "VKN" or "TCKN", as an invoice names the scheme; empty for None.
QString schemeName(Kind kind);
// Throws ConversionError naming the box by its label unless the text is a VKN or a TCKN
// whose check digits agree.
void require(const QString &text, const QString &label);

} // namespace TaxNumber
