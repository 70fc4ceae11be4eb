#include "TurkishText.h"

namespace TurkishText {

QString upper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == QLatin1Char('i'))
            c = QChar(0x0130); // İ
        else if (c == QChar(0x0131)) // ı
            c = QLatin1Char('I');
    }
    return result.toUpper();
}

bool containsIgnoringCase(const QString &text, const QString &part)
{
    return upper(text).contains(upper(part));
}

} // namespace TurkishText
