/*
 * Builds a panel that shows one chart on the left and the numbers behind it in a read-only table
 * on the right, the chart getting three parts of the width to the table's two. setFigures swaps in
 * a new chart and a new table together, and the panel owns the chart it shows. A right click on
 * the chart offers saving it, as currently drawn, to a PNG file. The picture is written to a
 * ReplacingFile's temporary path and committed only after that write succeeds.
 */
#include "ChartPanel.h"

#include "ActionRunner.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExportMenu.h"
#include "FigureTable.h"
#include "ReplacingFile.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QStandardPaths>
#include <QTableView>

ChartPanel::ChartPanel(const QString &name, QWidget *parent)
    : QWidget(parent), m_chartView(new QChartView(this)), m_tableView(new QTableView(this)),
      m_numbers(new FigureTable(this))
{
    setObjectName(QStringLiteral("panel") + name);
    m_chartView->setObjectName(QStringLiteral("chart") + name);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(520, 360);
    m_tableView->setObjectName(QStringLiteral("tbl") + name);
    m_tableView->setModel(m_numbers);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->verticalHeader()->hide();
    // Every number whole, the last column taking the room left.
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setMinimumWidth(360);
    ExportMenu::attach(m_tableView);

    // The action is parented to the chart view, and the view's ActionsContextMenu policy lists it
    // on a right click over the chart.
    auto *png = new QAction(PngText, m_chartView);
    png->setObjectName(QStringLiteral("actPng") + name);
    m_chartView->addAction(png);
    m_chartView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(png, &QAction::triggered, this, &ChartPanel::savePng);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_chartView, 3);
    layout->addWidget(m_tableView, 2);
}

void ChartPanel::setFigures(QChart *chart, TableExport::Table numbers)
{
    // QChartView releases the chart it replaces rather than deleting it, so the old one is fetched
    // first and deleted after the new one is set. On the first call old is null and the delete
    // does nothing.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
    m_numbers->setTable(std::move(numbers));
}

const TableExport::Table &ChartPanel::numbers() const
{
    return m_numbers->table();
}

bool ChartPanel::savePng()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // When the platform reports no pictures folder, the suggested file goes into the home folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The suggested file name is the chart's title, or else the panel's own object name,
    // panel<name>, when no chart or an untitled chart is shown.
    const QString title = m_chartView->chart() ? m_chartView->chart()->title() : QString();
    QString path = Dialogs::instance().fileName(Dialogs::FileUse::Save, PngText,
                                                QDir(folder).filePath((title.isEmpty() ? objectName() : title) + ".png"),
                                                QStringLiteral("PNG resmi (*.png)"));
    if (path.isEmpty())
        return false;
    // A name typed without the extension gets one. A name ending in ".PNG" is kept as typed, since
    // the check ignores case.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    return runAction([&] {
        ReplacingFile file(path);
        // grab() renders the view at its on-screen size. A failed save throws before commit() is
        // reached.
        if (!m_chartView->grab().save(file.temporaryPath(), "PNG"))
            throw AppError(ReplacingFile::failure(path, QString()));
        file.commit();
    });
}
