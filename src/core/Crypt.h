#pragma once

#include <QString>

// Reversible text scrambler for the stored server settings. Each character's
// low eight bits are XORed with a running 16-bit key that advances with the
// scrambled byte; the result is two upper-case hex digits per character.
// This hides the values from a casual look; it is not encryption.
class TCrypt
{
public:
    static QString Encripta(const QString &S);
    // Ignores a trailing odd digit; throws ConversionError for a pair that is not hex.
    static QString Desencripta(const QString &S);
};
