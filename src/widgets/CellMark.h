#pragma once

#include <QColor>
#include <QString>

#include <functional>

// A cell drawn apart from its row: its own colours and a tooltip saying why.
// A locked cell takes no typed value; a value it already holds can still be
// cleared (Delete or Backspace), so a value that does not belong there can go.
struct CellMark
{
    QColor background{}; // invalid: the cell is drawn as its row
    QColor foreground{};
    QString toolTip{};
    bool locked = false;

    bool isSet() const { return background.isValid(); }
};

// The mark of a cell of a dataset row (row and field index); an unset mark for plain cells.
using CellMarker = std::function<CellMark(int row, int field)>;
