#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class QTableView;

// A list as its grid shows it, ready to be written to a file: the columns the user
// sees, in their order, under their captions, and the rows in the order shown.
namespace TableExport {

// Cell role: the value a file holds for the cell (a number, a date or date-time, or
// text); a model without it is written as the texts it shows.
constexpr int ValueRole = Qt::UserRole + 40;
// Horizontal header role: the display format of the column's numbers ("###,##0.00 TL",
// "dd.MM.yyyy"), empty for the plain number.
constexpr int FormatRole = Qt::UserRole + 41;
// Horizontal header role: false for a column the user may not see, whatever its
// width; a model without it leaves that to the view.
constexpr int ShownRole = Qt::UserRole + 42;

struct Column
{
    QString caption;
    QString format; // display format of its numbers and dates; empty: plain
};

// Cells hold a number (double), a QDate or QDateTime, a QString, or nothing.
struct Table
{
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;
};

// Told how many of the rows are done; false cancels the work.
using Progress = std::function<bool(qint64 done, qint64 total)>;
// Rows between two progress reports.
constexpr int ProgressStep = 512;

// The shown columns (not hidden, wider than nothing, not refused by ShownRole) and
// shown rows of the view, in the order the user sees them. False when cancelled.
bool read(const QTableView &view, Table &table, const Progress &progress = {});

// The text the cell is shown with in a list of this program (for widths and CSV).
QString displayText(const QVariant &cell, const QString &format);

} // namespace TableExport
