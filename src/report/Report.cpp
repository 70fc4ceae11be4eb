/*
 * Report holds one template together with named variables and datasets, turns them into a
 * PreparedReport through layOutReport and keeps the last result for preview, printing and PDF
 * export. Template loads go through resetTemplate, which clears variables and the cached pages but
 * keeps datasets. frxRAPOR hands out a single Report kept as a child of DM, and the free functions
 * find template files among the user's, the program's and the installed Formlar folders and write
 * prepared pages to a PDF or a printer.
 */
#include "Report.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "TDM.h"
#include "TemplateXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

const QString FirmLayoutResource = QStringLiteral(":/report/PuantajFirma.xml");

// QPageSize takes the portrait size, so a landscape page is passed transposed with landscape
// orientation: 297 × 210 mm becomes 210 × 297 landscape. A square page counts as portrait, and
// margins are zero.
QPageLayout pageLayoutFor(const QSizeF &size)
{
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

} // namespace

Report::Report(QObject *parent) : QObject(parent)
{
    loadFirmLayout();
}

Report::~Report() = default;

// Datasets are left in place, so they survive a change of template; m_firmLayout is reset here and
// only loadFirmLayout sets it again.
void Report::resetTemplate(const ReportTemplate &reportTemplate, const QString &fileName, bool missing)
{
    m_template = reportTemplate;
    m_fileName = fileName;
    m_missing = missing;
    m_firmLayout = false;
    m_variables.clear();
    m_variableNames.clear();
    m_prepared = PreparedReport();
}

QString Report::firmLayoutFile()
{
    return QDir(userTemplateFolder()).filePath(QStringLiteral("PuantajFirma.xml"));
}

ReportTemplate Report::builtInFirmLayout()
{
    return TemplateXml::readFile(FirmLayoutResource);
}

// The user's saved copy wins over the built-in resource; the resource gets an empty file name, so
// its template folder is empty.
void Report::loadFirmLayout()
{
    const QString saved = firmLayoutFile();
    if (QFileInfo::exists(saved))
        resetTemplate(TemplateXml::readFile(saved), saved, false);
    else
        resetTemplate(builtInFirmLayout(), QString(), false);
    m_firmLayout = true;
}

// A missing file leaves an empty template marked missing, and prepare then yields the single
// missing-template page.
void Report::loadFromFile(const QString &path)
{
    resetTemplate(ReportTemplate(), path, false);
    if (!QFileInfo::exists(path)) {
        m_missing = true;
        return;
    }
    m_template = TemplateXml::readFile(path);
}

void Report::setTemplate(const ReportTemplate &reportTemplate, const QString &fileName)
{
    resetTemplate(reportTemplate, fileName, false);
}

ReportObject *Report::findObject(const QString &name)
{
    // Only text objects are returned; an object of another kind with that name gives nullptr.
    ReportObject *object = m_template.findObject(name);
    return object && object->kind == ObjectKind::Text ? object : nullptr;
}

bool Report::setLiteralText(const QString &name, const QString &text)
{
    ReportObject *object = findObject(name);
    if (!object)
        return false;
    // Every '[' is doubled and ']' is left alone, so "a[1]" is stored as "a[[1]".
    object->text = QString(text).replace(QLatin1Char('['), QStringLiteral("[["));
    return true;
}

void Report::setVariable(const QString &name, const QString &expression)
{
    // Keys are upper-cased so names match case-insensitively; the last spelling given is the one
    // variableNames reports.
    m_variables.insert(name.toUpper(), expression);
    m_variableNames.insert(name.toUpper(), name);
}

void Report::clearVariables()
{
    m_variables.clear();
    m_variableNames.clear();
}

void Report::setDataset(const QString &reportName, Dataset *dataset)
{
    m_datasets.insert(reportName.toUpper(), dataset);
    m_datasetNames.insert(reportName.toUpper(), reportName);
}

void Report::clearDatasets()
{
    m_datasets.clear();
    m_datasetNames.clear();
}

Dataset *Report::dataset(const QString &reportName) const
{
    return m_datasets.value(reportName.toUpper()).data();
}

QStringList Report::datasetNames() const
{
    QStringList names;
    for (auto it = m_datasets.begin(); it != m_datasets.end(); ++it)
        if (it.value())
            names.append(m_datasetNames.value(it.key()));
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList Report::variableNames() const
{
    QStringList names = m_variableNames.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString Report::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (!m_template.name.isEmpty())
        return m_template.name;
    // Falls back from the set title to the template's name, then to the file's complete base name
    // (x.tr.xml gives x.tr), then to a fixed text.
    return m_fileName.isEmpty() ? QStringLiteral("Rapor") : QFileInfo(m_fileName).completeBaseName();
}

const PreparedReport &Report::prepare()
{
    PreparedReport prepared;
    if (m_missing) {
        prepared.pages.append(missingTemplatePage(m_fileName));
    } else {
        prepared = layOutReport(inputFor(m_template));
    }
    prepared.title = title();
    // The returned reference stays valid until the next prepare or template load replaces
    // m_prepared.
    m_prepared = std::move(prepared);
    return m_prepared;
}

ReportInput Report::inputFor(const ReportTemplate &reportTemplate) const
{
    ReportInput input;
    // The input points at the caller's template, so the template must outlive the input's use in
    // layOutReport or checkExpressions.
    input.reportTemplate = &reportTemplate;
    input.templateDir = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    input.variables = m_variables;
    input.variableNames = m_variableNames;
    input.datasets = m_datasets;
    return input;
}

PreparedReport Report::prepareTemplate(const ReportTemplate &reportTemplate) const
{
    // Lays out without touching m_prepared, so the cached pages stay as they were.
    PreparedReport prepared = layOutReport(inputFor(reportTemplate));
    prepared.title = reportTemplate.name.isEmpty() ? title() : reportTemplate.name;
    return prepared;
}

QVector<ExpressionFault> Report::checkTemplate(const ReportTemplate &reportTemplate) const
{
    return checkExpressions(inputFor(reportTemplate));
}

void Report::showPreview()
{
    // Re-prepares every time, so the preview shows the current variables and datasets.
    prepare();
    ReportPreview preview(m_prepared);
    Dialogs::instance().exec(&preview);
}

void Report::print(QPrinter &printer)
{
    // Reuses pages already prepared; variables set since then reach the printout only after
    // prepare() runs again.
    if (m_prepared.pages.isEmpty())
        prepare();
    printPages(m_prepared, printer);
}

void Report::exportPdf(const QString &path)
{
    if (m_prepared.pages.isEmpty())
        prepare();
    writePdf(m_prepared, path);
}

Report &frxRAPOR()
{
    // Throws AppError when DM is null. Otherwise the Report is looked up among DM's direct
    // children by object name, and it is created once, owned by DM, on first use.
    if (!DM)
        throw AppError(QStringLiteral("Veri modülü yok: rapor hazırlanamaz."));
    auto *report = DM->findChild<Report *>(QStringLiteral("frxRAPOR"), Qt::FindDirectChildrenOnly);
    if (!report) {
        report = new Report(DM);
        report->setObjectName(QStringLiteral("frxRAPOR"));
    }
    return *report;
}

QString userTemplateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("Formlar"));
}

QString savedTemplatePath(const QString &loadedFrom)
{
    if (loadedFrom.isEmpty())
        return {};
    const QFileInfo loaded(loadedFrom);
    const QString folder = loaded.absolutePath();
    // Templates loaded from the program's or the installed Formlar folder are saved under the user
    // folder with the same file name, and any other file is saved where it was loaded from. An
    // empty path gives an empty result.
    const bool programs = folder == QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Formlar"))
                          || folder == QDir(QStringLiteral(TAVRELO_DATA_DIR)).filePath(QStringLiteral("Formlar"));
    return programs ? QDir(userTemplateFolder()).filePath(loaded.fileName()) : loaded.absoluteFilePath();
}

QString findTemplate(const QString &fileName)
{
    const QString saved = QDir(userTemplateFolder()).filePath(fileName);
    if (QFileInfo::exists(saved))
        return saved;
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Formlar/") + fileName);
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    const QString installed = QDir(QStringLiteral(TAVRELO_DATA_DIR)).filePath(QStringLiteral("Formlar/") + fileName);
    if (QFileInfo::exists(installed))
        return installed;
    // When no copy exists, the path beside the program is returned even though the file is not
    // there.
    return besideProgram;
}

void writePdf(const PreparedReport &report, const QString &path)
{
    if (report.pages.isEmpty())
        throw ReportError(QStringLiteral("Yazdırılacak sayfa yok."));
    QPdfWriter writer(path);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Tavrelo"));
    // At 600 dpi, dotsPerMm is 600 / 25.4 ≈ 23.6. The layout is set before each newPage because
    // pages may differ in size and orientation.
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutFor(report.pages.first().size));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutFor(report.pages[i].size));
            writer.newPage();
        }
        drawPreparedPage(painter, report.pages[i], dotsPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
}

void printPages(const PreparedReport &report, QPrinter &printer)
{
    if (report.pages.isEmpty())
        throw ReportError(QStringLiteral("Yazdırılacak sayfa yok."));
    // Full-page mode puts the painter's origin at the paper's corner, matching the millimetre
    // positions of the items.
    printer.setFullPage(true);
    printer.setDocName(report.title);
    printer.setPageLayout(pageLayoutFor(report.pages.first().size));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Yazıcıya yazılamadı: %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    // The printer's page range is 1-based, with 0 meaning unset: from 2 to 9 on a five-page report
    // prints indexes 1 to 4.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? qMin(printer.toPage(), report.pageCount()) - 1 : report.pageCount() - 1;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        drawPreparedPage(painter, report.pages[i], dotsPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Yazıcıya yazılamadı: %1").arg(printer.printerName()));
}
