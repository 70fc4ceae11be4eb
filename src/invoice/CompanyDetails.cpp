#include "CompanyDetails.h"

#include <QRegularExpression>

namespace CompanyDetails {

bool isInvoicePrefix(const QString &text)
{
    static const QRegularExpression prefix(QStringLiteral("^[A-Z]{3}$"));
    return prefix.match(text).hasMatch();
}

bool isIban(const QString &text)
{
    QString iban = text;
    iban.remove(QLatin1Char(' '));
    static const QRegularExpression turkish(QStringLiteral("^TR[0-9]{24}$"));
    if (!turkish.match(iban).hasMatch())
        return false;
    // Country and check digits move to the end, letters count as 10-35, the whole is 1 mod 97.
    const QString moved = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder == 1;
}

} // namespace CompanyDetails
