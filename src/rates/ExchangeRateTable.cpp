/*
 * Defines the ten fields of the exchange-rate table in column order: four text fields with their
 * lengths, then six float fields of size 0, found later by case-insensitive name.
 */
#include "ExchangeRateTable.h"

QVector<MemoryField> exchangeRateFields()
{
    using Type = MemoryField::Type;
    return {
        {QStringLiteral("currencycode"), Type::Text, 10},
        {QStringLiteral("unit"), Type::Text, 10},
        {QStringLiteral("isim"), Type::Text, 150},
        {QStringLiteral("currencyname"), Type::Text, 150},
        {QStringLiteral("forexbuying"), Type::Float, 0},
        {QStringLiteral("forexselling"), Type::Float, 0},
        {QStringLiteral("banknotebuying"), Type::Float, 0},
        {QStringLiteral("banknoteselling"), Type::Float, 0},
        {QStringLiteral("crossrateusd"), Type::Float, 0},
        {QStringLiteral("crossrateother"), Type::Float, 0},
    };
}
