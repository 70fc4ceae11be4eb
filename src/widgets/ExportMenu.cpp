/*
 * Gives a table view an Excel export action and a CSV export action, with a shortcut and a context
 * menu that this object builds at the click point. It is parented to the view, so it lives as long
 * as the view does. An export asks the installed Dialogs service for a path, suggesting the window
 * title in the documents folder. Inside runAction it then reads the view into a table and writes
 * that table. One progress dialog covers the whole export: reading fills its first half and
 * writing its second, and both callbacks return false once Vazgeç is pressed.
 */
#include "ExportMenu.h"

#include "ActionRunner.h"
#include "Dialogs.h"
#include "TableExport.h"
#include "TableFiles.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>

namespace {

// This is the resolution of the progress bar; reading and writing each get ProgressSteps / 2 of
// it.
constexpr int ProgressSteps = 1000;
// Rows from which the progress window may appear (it shows only when the work takes a while).
constexpr int LongList = 2000;

struct FormatInfo
{
    QString suffix;
    QString filter;
};

FormatInfo infoOf(ExportMenu::Format format)
{
    if (format == ExportMenu::Format::Xlsx)
        return {QStringLiteral(".xlsx"), QStringLiteral("Excel çalışma kitabı (*.xlsx)")};
    return {QStringLiteral(".csv"), QStringLiteral("CSV dosyası (*.csv)")};
}

} // namespace

ExportMenu *ExportMenu::attach(QTableView *view)
{
    return new ExportMenu(view);
}

ExportMenu::ExportMenu(QTableView *view)
    : QObject(view), m_view(view), m_excel(new QAction(ExcelText, view)), m_csv(new QAction(CsvText, view))
{
    setObjectName(QStringLiteral("exportMenu"));
    m_excel->setObjectName(QStringLiteral("actExcelAktar"));
    m_excel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_excel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_excel->setShortcutVisibleInContextMenu(true);
    m_csv->setObjectName(QStringLiteral("actCsvKaydet"));
    view->addAction(m_excel);
    view->addAction(m_csv);
    connect(m_excel, &QAction::triggered, this, [this] { exportTo(Format::Xlsx); });
    connect(m_csv, &QAction::triggered, this, [this] { exportTo(Format::Csv); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ExportMenu::showMenu);
}

void ExportMenu::showMenu(const QPoint &position)
{
    QMenu menu(m_view);
    menu.addAction(m_excel);
    menu.addAction(m_csv);
    menu.exec(m_view->viewport()->mapToGlobal(position));
}

QString ExportMenu::suggestedPath(Format format) const
{
    QString name = m_view->window()->windowTitle().trimmed();
    // Characters that file names may not contain are removed, and a title made only of them falls
    // back to "Liste".
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + infoOf(format).suffix);
}

bool ExportMenu::exportTo(Format format)
{
    const FormatInfo info = infoOf(format);
    QString path = Dialogs::instance().fileName(Dialogs::FileUse::Save,
                                                format == Format::Xlsx ? ExcelText : CsvText,
                                                suggestedPath(format), info.filter);
    if (path.isEmpty())
        return false;
    // A name typed without the extension gets one: "rapor" becomes "rapor.xlsx", while
    // "rapor.XLSX" is kept as it is.
    if (!path.endsWith(info.suffix, Qt::CaseInsensitive))
        path += info.suffix;

    // A view without a model counts as zero rows, which keeps the progress window hidden.
    const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
    QProgressDialog progress(QStringLiteral("Liste yazılıyor..."), QStringLiteral("Vazgeç"), 0, ProgressSteps, m_view);
    progress.setWindowTitle(Dialogs::ApplicationTitle);
    progress.setWindowModality(Qt::WindowModal);
    // A list under LongList gets a one-hour minimum duration, so its progress window does not
    // appear in practice.
    progress.setMinimumDuration(rows >= LongList ? 300 : 1000 * 60 * 60);
    // When the value reaches the maximum, the dialog is neither hidden nor reset, so its cancel
    // state stays readable until the end.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Reading the rows is the first half of the work, writing them the second.
    auto half = [&progress](int offset) {
        return [&progress, offset](qint64 done, qint64 total) {
            // For example, writing 300 of 1200 rows at offset 500 gives 500 + 300 * 500 / 1200 =
            // 625, and a total of zero leaves the bar at the offset.
            progress.setValue(offset + int(total > 0 ? done * (ProgressSteps / 2) / total : 0));
            return !progress.wasCanceled();
        };
    };

    bool written = false;
    runAction([&] {
        TableExport::Table table;
        // When read returns false, nothing is written and written stays false.
        if (!TableExport::read(*m_view, table, half(0)))
            return;
        written = format == Format::Xlsx ? TableFiles::writeXlsx(table, path, half(ProgressSteps / 2))
                                         : TableFiles::writeCsv(table, path, half(ProgressSteps / 2));
    });
    return written;
}
