#pragma once

#include "TableExport.h"

#include <QWidget>

class FigureTable;
class QChart;
class QChartView;
class QTableView;

// One chart with its numbers in a table beside it. The table exports through the
// lists' "Excel'e Aktar" and "CSV olarak kaydet"; the chart saves as a PNG picture.
class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    static inline const QString PngText = QStringLiteral("PNG olarak kaydet");

    // Controls are named chart<name>, tbl<name> and actPng<name>.
    ChartPanel(const QString &name, QWidget *parent = nullptr);

    // Takes the chart (the panel owns it) and the numbers shown beside it.
    void setFigures(QChart *chart, TableExport::Table numbers);

    QChartView *chartView() const { return m_chartView; }
    QTableView *tableView() const { return m_tableView; }
    const TableExport::Table &numbers() const;

    // Asks for a file and saves the chart as drawn; false when nothing was written.
    bool savePng();

private:
    QChartView *m_chartView;
    QTableView *m_tableView;
    FigureTable *m_numbers;
};
