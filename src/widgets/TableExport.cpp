/*
 * Turns a table view into a TableExport::Table and turns its cells back into shown text. read
 * picks the shown columns in the header's visual order and the shown rows in the vertical header's
 * visual order, and passes each cell through cellValue. displayText later renders those cell
 * values in the program's number and date forms.
 */
#include "TableExport.h"

#include "GridColumn.h"
#include "TurkishFormat.h"

#include <QHeaderView>
#include <QTableView>

namespace TableExport {

namespace {

// ValueRole decides the cell's kind. A model without the role, or a plain text, gives the display
// text. A null value gives an empty cell, a number becomes a double, and dates and date-times stay
// as they are.
QVariant cellValue(const QAbstractItemModel &model, const QModelIndex &index)
{
    const QVariant value = model.data(index, ValueRole);
    if (!value.isValid())
        return model.data(index, Qt::DisplayRole).toString();
    if (value.isNull())
        return {};
    if (TurkishFormat::isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value;
    // Texts are written as the list shows them (trimmed fixed-width fields, masks).
    return model.data(index, Qt::DisplayRole).toString();
}

} // namespace

bool read(const QTableView &view, Table &table, const Progress &progress)
{
    // The table is emptied first, so a view without a model yields an empty table rather than the
    // caller's old contents.
    table = {};
    const QAbstractItemModel *model = view.model();
    if (!model)
        return true;
    const QHeaderView *header = view.horizontalHeader();
    QVector<int> sections;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QVariant shown = model->headerData(section, Qt::Horizontal, ShownRole);
        if (shown.isValid() && !shown.toBool())
            continue;
        sections << section;
        table.columns << Column{model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString(),
                                model->headerData(section, Qt::Horizontal, FormatRole).toString()};
    }
    const QHeaderView *rowHeader = view.verticalHeader();
    const int rows = model->rowCount();
    table.rows.reserve(rows);
    for (int visual = 0; visual < rows; ++visual) {
        // Progress is asked every ProgressStep visual rows, hidden ones included, starting at row
        // 0. With 1100 rows and a step of 512 it is called at 0, 512 and 1024.
        if (progress && visual % ProgressStep == 0 && !progress(visual, rows))
            return false;
        const int row = rowHeader->logicalIndex(visual);
        if (view.isRowHidden(row))
            continue;
        QVector<QVariant> cells;
        cells.reserve(sections.size());
        for (int section : sections)
            cells << cellValue(*model, model->index(row, section));
        table.rows << std::move(cells);
    }
    return true;
}

QString displayText(const QVariant &cell, const QString &format)
{
    if (cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::Double)
        return format.isEmpty() ? TurkishFormat::general(cell.toDouble())
                                : TurkishFormat::withFormat(cell.toDouble(), format);
    if (cell.typeId() == QMetaType::QDate)
        return TurkishFormat::shortDate(cell.toDate());
    if (cell.typeId() == QMetaType::QDateTime)
        return format == GridColumn::ShortDate ? TurkishFormat::shortDate(cell.toDateTime().date())
                                               : TurkishFormat::dateTime(cell.toDateTime());
    return cell.toString();
}

} // namespace TableExport
