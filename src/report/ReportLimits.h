#pragma once

#include <QtGlobal>

// What a template and the report made from it may take at most. A careless or
// hostile template meets one of these and is stopped with a message within a
// second, in bounded memory, instead of hanging or exhausting the program.
namespace ReportLimits {

constexpr qint64 TemplateFileBytes = 4 * 1024 * 1024;
constexpr int Bands = 500;
constexpr int Objects = 10000;            // in all bands together
constexpr int Variables = 1000;
constexpr double LargestFontSize = 500;   // points
constexpr double LargestLength = 100000;  // mm, any position or size
// Parentheses within an expression (SUM within SUM among them), a variable using a variable.
constexpr int NestingDepth = 64;
constexpr int Expressions = 20000;        // [ ... ] and SUM arguments of one template
constexpr int ExpressionLength = 10000;   // characters of one [ ... ]

constexpr int Pages = 5000;
constexpr int PlacedObjects = 300000;     // on all pages together
constexpr qint64 PreparedCharacters = 10'000'000;

constexpr qint64 ImageFileBytes = 8 * 1024 * 1024;
constexpr int ImageSide = 4096;           // pixels, width and height

} // namespace ReportLimits
