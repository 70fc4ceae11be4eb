#pragma once

#include <QString>

// Reversible text scrambler for the stored server settings. Each byte of the
// text's UTF-8 form is XORed with a running 16-bit key that advances with the
// scrambled byte; the result is two upper-case hex digits per byte, so an
// ASCII text scrambles exactly as the older one-byte-per-character form did.
// This hides the values from a casual look; it is not encryption.
class TCrypt
{
public:
    static QString Encripta(const QString &S);
    // Ignores a trailing odd digit; throws ConversionError for a pair that is not hex.
    // Bytes that are not valid UTF-8 are an older form's one byte per character (Latin-1).
    static QString Desencripta(const QString &S);
};
