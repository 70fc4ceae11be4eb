#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

// The two shared row styles the grids paint alternating rows with.
namespace RowStyles {

inline QColor cxEVEN() { return QColor(192, 220, 192); }

// The system's inactive-caption colour. Qt's palette carries no caption colours;
// the inactive window colour is the system colour of an unfocused window's frame,
// the nearest there is, and unlike the highlight colours it is not mistaken for
// a selection and keeps the cell text readable.
inline QColor cxODD() { return QApplication::palette().color(QPalette::Inactive, QPalette::Window); }

// A row whose totals could not be computed.
inline QColor warning() { return QColor(240, 170, 90); }

// A locked (approved) row: a cool blue-grey apart from both alternating styles.
inline QColor locked() { return QColor(200, 212, 232); }

// A cell that stands for no day (day 31 of November): shaded grey, takes nothing.
inline QColor noDay() { return QColor(128, 128, 128); }

// The current cell: amber under dark text in a dark frame, apart from the row
// styles and from the cyan of the selected row.
inline QColor currentCell() { return QColor(255, 213, 79); }
inline QColor currentCellText() { return QColor(16, 34, 46); }

// Rows count from 0, so the first row is an even one.
inline QColor forRow(int row) { return row % 2 == 0 ? cxEVEN() : cxODD(); }

} // namespace RowStyles
