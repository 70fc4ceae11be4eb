#pragma once

#include <QString>

// Letter case the Turkish way: "i" pairs with "İ" and "ı" with "I", whatever the
// machine's locale.
namespace TurkishText {

QString upper(const QString &text);
// True when `text` holds `part` as it stands (no wildcards), ignoring letter case.
bool containsIgnoringCase(const QString &text, const QString &part);

} // namespace TurkishText
