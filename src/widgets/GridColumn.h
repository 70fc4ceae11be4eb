#pragma once

#include <QString>
#include <Qt>

#include <functional>

// How a cell's editor takes typed characters.
enum class CellInput { Text, DecimalComma };

// One column of a DataGrid, bound to a dataset field by name.
struct GridColumn
{
    QString caption{};
    QString field{};
    int width = 64;
    bool editable = false;
    Qt::Alignment captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat{}; // number format of the cells; empty: the field's own display text
    CellInput input = CellInput::Text;
    bool visible = true;
    // Runs on the text typed into the cell before it is written; throwing (a message
    // shown, or an error) refuses the text: the editor stays and the row keeps its value.
    std::function<void(const QString &)> check{};
};
