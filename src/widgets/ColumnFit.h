#pragma once

#include <QVector>

class GridModel;
class QFontMetrics;

// The widest display texts of grid columns, found without formatting and measuring
// every cell. A text column measures only its few longest texts (by characters).
// A number column keeps the largest magnitude, whether any value is negative and the
// most decimals, and measures one text built from them: digits are equally wide in
// the grid fonts, so that text is at least as wide as any value's, never narrower.
namespace ColumnFit {

// How many of the longest texts of a text column are measured.
inline constexpr int TextCandidates = 3;

// Pixels of the widest display text of each model column among rows first..last
// (0 for a column without text), in the order of `columns`.
QVector<int> widestTexts(const GridModel &model, const QVector<int> &columns, int first, int last,
                         const QFontMetrics &metrics);

} // namespace ColumnFit
