/*
 * Builds the 255-character test text by padding the start and its quote-and-wildcard suffix with
 * x; leftJustified does not cut a longer result.
 */
#include "FirmsFixture.h"

QString FirmsFixture::longText(const QString &start)
{
    return (start + QStringLiteral(" O'Neil \"%_\" -- ; ")).leftJustified(255, QLatin1Char('x'));
}
