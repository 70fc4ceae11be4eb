#pragma once

#include <QString>
#include <Qt>

#include <functional>

// How a cell's editor takes typed characters.
// Secret cells (passwords) never show what they hold: a cell with a value shows a fixed
// mask, its editor starts empty and masks what is typed; committing an empty text keeps
// the value, any other text is stored as the column's `encode` makes it.
// DayTrips cells take a number as DecimalComma ones do, at most 999,99 (a day's trips);
// Delete and Backspace empty them.
enum class CellInput { Text, DecimalComma, Secret, DayTrips };

// One column of a DataGrid, bound to a dataset field by name.
struct GridColumn
{
    // The display format that shows a date-time as its date alone (31.12.2026).
    static inline const QString ShortDate = QStringLiteral("dd.MM.yyyy");

    QString caption{};
    QString field{};
    int width = 64;
    bool editable = false;
    Qt::Alignment captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Number format of the cells, or ShortDate for date cells; empty: the field's own display text.
    QString displayFormat{};
    CellInput input = CellInput::Text;
    bool visible = true;
    int maxLength = 0;                               // characters an editor takes; 0: no limit
    // Runs on the text typed into the cell before it is written; throwing (a message
    // shown, or an error) refuses the text: the editor stays and the row keeps its value.
    std::function<void(const QString &)> check{};
    std::function<QString(const QString &)> encode{}; // Secret cells: what is stored for a typed text
    // Secret cells: stores the text typed into the row (a model row) itself, in place of the
    // dataset; the cell keeps showing what the dataset holds.
    std::function<void(int row, const QString &)> store{};
};
