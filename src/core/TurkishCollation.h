#pragma once

#include <QStringView>

// Orders texts in the Turkish alphabet (a b c ç d e f g ğ h ı i j k l m n o ö p
// q r s ş t u ü v w x y z), letter case ignored first: "Çayırova" before "Dilovası",
// "Ilgaz" before "İzmit", "Körfez" before "Kuzey". Spaces and punctuation sort
// before digits, digits before letters; letters outside the alphabet sort by their
// base letter (â as a). Texts equal in the alphabet are ordered lower case first,
// then by code point, so only identical texts compare equal.
namespace TurkishCollation {

// Negative, zero or positive as a sorts before, with or after b.
int compare(QStringView a, QStringView b);
// The same order over UTF-8 bytes (as SQLite hands them over); ASCII texts need no conversion.
int compareUtf8(const char *a, qsizetype lengthA, const char *b, qsizetype lengthB);

} // namespace TurkishCollation
