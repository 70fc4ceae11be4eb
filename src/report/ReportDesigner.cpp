/*
 * Builds the modal template designer and keeps it in step with the Report it was opened on. The
 * constructor lays out two toolbars, a data tree, the canvas and the property panel around one
 * DesignerDocument holding the template being edited. The document's changed, clean-state and
 * selection signals all lead to updateState, which refreshes the title, the fault list and which
 * actions are enabled. The tree offers dataset fields, variables and page/date values as
 * expressions to drag or double-click onto a band. Saving first checks the template's expressions,
 * then copies image files, writes the XML and hands the result back to the Report.
 */
#include "ReportDesigner.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "DesignerCanvas.h"
#include "DesignerProperties.h"
#include "Dialogs.h"
#include "Report.h"
#include "ReportImages.h"
#include "ReportPreview.h"
#include "TemplateXml.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding the expression a tree item inserts; group and dataset headings carry
// none, so they can be neither dragged nor double-clicked in.
const int ExpressionRole = Qt::UserRole + 1;

// The data tree: dragging a field or a variable carries its expression.
class DataTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only the first dragged item counts. Returning nullptr for a heading cancels the drag, and
    // the expression travels both under the canvas's own MIME type and as plain text.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, ExpressionRole).toString().isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        const QString expression = items.first()->data(0, ExpressionRole).toString();
        data->setData(DesignerCanvas::FieldMimeType, expression.toUtf8());
        data->setText(expression);
        return data;
    }
    // Only the canvas's field type is advertised, so other drop targets are not offered this drag.
    QStringList mimeTypes() const override { return {DesignerCanvas::FieldMimeType}; }
};

// Builds the dataset-qualified field form the report resolves; for example, dataset "frxPuantajDB"
// and field "TUTAR" give [frxPuantajDB."TUTAR"].
QString fieldExpression(const QString &dataset, const QString &field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

} // namespace

// m_firmLayout is read once here and decides the save target for the whole session. m_loadedFolder
// stays empty for the built-in layout or a template set in code, which turns copyImageFiles into a
// no-op.
ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_firmLayout(report.isFirmLayout())
{
    setObjectName(QStringLiteral("frxDesigner1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1280, 800);
    // Saving puts the user's copy in the user's template folder, searched first.
    m_path = m_firmLayout ? Report::firmLayoutFile() : savedTemplatePath(report.fileName());
    if (!report.fileName().isEmpty())
        m_loadedFolder = QFileInfo(report.fileName()).absolutePath();
    // The dialog owns the document; the report's own template changes only when a save hands the
    // result back through setTemplate or loadFirmLayout.
    m_document = new DesignerDocument(report.reportTemplate(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two rows, so every button shows at the default size: file and editing
    // commands above, arranging and viewing below.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("AracCubugu"));
    layout->addWidget(bar);
    auto *arrangeBar = new QToolBar(this);
    arrangeBar->setObjectName(QStringLiteral("DuzenCubugu"));
    layout->addWidget(arrangeBar);

    auto *splitter = new QSplitter(this);
    m_dataTree = new DataTree(splitter);
    m_dataTree->setObjectName(QStringLiteral("AgacVeri"));
    m_dataTree->setHeaderLabel(QStringLiteral("Veriler"));
    m_dataTree->setDragEnabled(true);
    // Drag-only, so nothing dropped from the canvas can land back in the tree.
    m_dataTree->setDragDropMode(QAbstractItemView::DragOnly);
    m_canvas = new DesignerCanvas(m_document, splitter);
    m_properties = new DesignerProperties(m_document, splitter);
    splitter->addWidget(m_dataTree);
    splitter->addWidget(m_canvas);
    splitter->addWidget(m_properties);
    // Index 1 is the canvas, so it takes any extra width when the dialog grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 760, 320});
    layout->addWidget(splitter, 1);

    // Must precede updateState, which finds the actions by object name and dereferences them;
    // fillDataTree also needs m_properties, created above.
    buildToolBars(bar, arrangeBar);
    fillDataTree();
    // A double-click places the field at the band's origin. qMax falls back to band 0 when no band
    // is current (currentBand() is -1).
    connect(m_dataTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString expression = item->data(0, ExpressionRole).toString();
        if (!expression.isEmpty())
            m_document->addField(qMax(0, m_document->currentBand()), expression, QPointF(0, 0));
    });
    // All three signals lead to one full refresh, so the title mark, faults and enabled actions
    // never lag behind an edit or an undo.
    connect(m_document, &DesignerDocument::changed, this, &ReportDesigner::updateState);
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateState);
    connect(m_document, &DesignerDocument::selectionChanged, this, &ReportDesigner::updateState);
    updateState();
}

// Registers the action on the dialog itself. That lets updateState find it with findChild, and
// with WindowShortcut its key works anywhere in the designer window.
QAction *ReportDesigner::addAction(const QString &name, const QString &caption, const QString &toolTip,
                                   const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(toolTip);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QWidget::addAction(action);
    return action;
}

void ReportDesigner::buildToolBars(QToolBar *bar, QToolBar *arrangeBar)
{
    // Wraps a handler so it runs through runAction, as saveTo does for its throwing steps; used
    // for preview, restoring defaults and adding objects, whose image reading can throw
    // ReportError.
    auto run = [](auto handler) { return [handler] { runAction(handler); }; };

    bar->addAction(addAction(QStringLiteral("actKaydet"), QStringLiteral("Kaydet"), QStringLiteral("Şablonu kaydet"),
                             QKeySequence::Save));
    // Save and Save As are not wrapped, because saveTo already runs its throwing part through
    // runAction and the bool result must come back.
    connect(findChild<QAction *>(QStringLiteral("actKaydet")), &QAction::triggered, this, [this] { SpeedKaydetClick(); });
    QAction *saveAs = addAction(QStringLiteral("actFarkliKaydet"), QStringLiteral("Farklı Kaydet"),
                                QStringLiteral("Şablonu başka bir dosyaya kaydet"));
    bar->addAction(saveAs);
    connect(saveAs, &QAction::triggered, this, [this] { SpeedFarkliKaydetClick(); });
    QAction *defaults = addAction(QStringLiteral("actVarsayilan"), QStringLiteral("Varsayılan düzene dön"),
                                  QStringLiteral("Firma puantaj dökümünü programın yerleşik düzenine döndür"));
    // Shown only for the firm layout; SpeedFarkliKaydetClick hides it once a copy under another
    // name makes the template an ordinary one.
    defaults->setVisible(m_firmLayout);
    bar->addAction(defaults);
    connect(defaults, &QAction::triggered, this, run([this] { SpeedVarsayilanClick(); }));
    QAction *preview = addAction(QStringLiteral("actOnizle"), QStringLiteral("Önizle"),
                                 QStringLiteral("Şablonu şimdiki verilerle önizle"), QKeySequence(Qt::Key_F5));
    bar->addAction(preview);
    connect(preview, &QAction::triggered, this, run([this] { SpeedOnizleClick(); }));
    bar->addSeparator();

    // The undo stack's own actions follow its state and command texts without help. They are added
    // to the dialog too, so their shortcuts work.
    QAction *undo = m_document->undoStack()->createUndoAction(this, QStringLiteral("Geri Al"));
    undo->setObjectName(QStringLiteral("actGeriAl"));
    undo->setShortcut(QKeySequence::Undo);
    QWidget::addAction(undo);
    bar->addAction(undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, QStringLiteral("Yinele"));
    redo->setObjectName(QStringLiteral("actYinele"));
    redo->setShortcut(QKeySequence::Redo);
    QWidget::addAction(redo);
    bar->addAction(redo);
    bar->addSeparator();

    // The tooltip reuses the lower-cased caption; for example, "Çizgi" gives "Seçili banda çizgi
    // ekle".
    const struct
    {
        const char *name;
        const char *caption;
        ObjectKind kind;
    } adders[] = {{"actMetin", "Metin", ObjectKind::Text},
                  {"actCizgi", "Çizgi", ObjectKind::Line},
                  {"actKutu", "Kutu", ObjectKind::Rectangle},
                  {"actResim", "Resim", ObjectKind::Image}};
    for (const auto &adder : adders) {
        QAction *action = addAction(QString::fromLatin1(adder.name), QString::fromUtf8(adder.caption),
                                    QStringLiteral("Seçili banda %1 ekle").arg(QString::fromUtf8(adder.caption).toLower()));
        bar->addAction(action);
        // Copied out of the array element so the lambda captures the kind by value and outlives
        // this function.
        const ObjectKind kind = adder.kind;
        connect(action, &QAction::triggered, this, run([this, kind] { addObject(kind); }));
    }
    bar->addSeparator();

    QAction *copy = addAction(QStringLiteral("actKopyala"), QStringLiteral("Kopyala"), QStringLiteral("Seçili nesneleri kopyala"),
                              QKeySequence::Copy);
    // updateState is called directly so that Paste's enabled state follows canPaste() right after
    // copying.
    connect(copy, &QAction::triggered, this, [this] {
        m_document->copySelection();
        updateState();
    });
    QAction *paste = addAction(QStringLiteral("actYapistir"), QStringLiteral("Yapıştır"),
                               QStringLiteral("Kopyalanan nesneleri seçili banda yapıştır"), QKeySequence::Paste);
    connect(paste, &QAction::triggered, m_document, &DesignerDocument::paste);
    QAction *remove = addAction(QStringLiteral("actSil"), QStringLiteral("Sil"), QStringLiteral("Seçili nesneleri sil"));
    connect(remove, &QAction::triggered, m_document, &DesignerDocument::deleteSelection);
    bar->addAction(copy);
    bar->addAction(paste);
    bar->addAction(remove);

    using A = DesignerDocument::Alignment;
    // Every alignment is relative to the first selected object, which is why updateState enables
    // these only with two or more selected.
    const struct
    {
        const char *name;
        const char *caption;
        const char *toolTip;
        A alignment;
    } aligners[] = {{"actSolaHizala", "Sol", "Sollarını ilk seçilene hizala", A::Left},
                    {"actSagaHizala", "Sağ", "Sağlarını ilk seçilene hizala", A::Right},
                    {"actUsteHizala", "Üst", "Üstlerini ilk seçilene hizala", A::Top},
                    {"actAltaHizala", "Alt", "Altlarını ilk seçilene hizala", A::Bottom},
                    {"actYatayOrtala", "Y.Orta", "Yatay ortalarını ilk seçilene hizala", A::HorizontalCentre},
                    {"actDikeyOrtala", "D.Orta", "Dikey ortalarını ilk seçilene hizala", A::VerticalCentre}};
    for (const auto &aligner : aligners) {
        QAction *action = addAction(QString::fromLatin1(aligner.name), QString::fromUtf8(aligner.caption),
                                    QString::fromUtf8(aligner.toolTip));
        arrangeBar->addAction(action);
        const A alignment = aligner.alignment;
        connect(action, &QAction::triggered, this, [this, alignment] { m_document->alignSelection(alignment); });
    }
    QAction *sameWidth = addAction(QStringLiteral("actAyniGenislik"), QStringLiteral("Aynı Genişlik"),
                                   QStringLiteral("İlk seçilenin genişliğini ver"));
    connect(sameWidth, &QAction::triggered, this, [this] { m_document->sameSize(true, false); });
    QAction *sameHeight = addAction(QStringLiteral("actAyniYukseklik"), QStringLiteral("Aynı Yükseklik"),
                                    QStringLiteral("İlk seçilenin yüksekliğini ver"));
    connect(sameHeight, &QAction::triggered, this, [this] { m_document->sameSize(false, true); });
    arrangeBar->addAction(sameWidth);
    arrangeBar->addAction(sameHeight);
    arrangeBar->addSeparator();

    QAction *grid = addAction(QStringLiteral("actIzgara"), QStringLiteral("Izgara"),
                              QStringLiteral("Nesneleri 1 mm ızgaraya yasla"));
    grid->setCheckable(true);
    // The check mark starts from the document's current snap setting, and toggling writes straight
    // back into the document.
    grid->setChecked(m_document->snapToGrid());
    connect(grid, &QAction::toggled, m_document, &DesignerDocument::setSnapToGrid);
    arrangeBar->addAction(grid);
    ComYakinlastir = new QComboBox(arrangeBar);
    ComYakinlastir->setObjectName(QStringLiteral("ComYakinlastir"));
    // The percent is kept as item data; "%%1" with 50 yields "%50", the percent sign in front.
    // activated fires only on a user choice, not on the setCurrentIndex below.
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        ComYakinlastir->addItem(QStringLiteral("%%1").arg(percent), percent);
    ComYakinlastir->setCurrentIndex(ComYakinlastir->findData(100));
    connect(ComYakinlastir, &QComboBox::activated, this,
            [this] { m_canvas->setZoom(ComYakinlastir->currentData().toInt()); });
    arrangeBar->addWidget(ComYakinlastir);
}

// Rebuilds three groups: datasets, variables and system values. A dataset named by a band but not
// bound gets a heading with no fields, since only a bound Dataset can list its field names.
void ReportDesigner::fillDataTree()
{
    m_dataTree->clear();
    auto *datasets = new QTreeWidgetItem(m_dataTree, {QStringLiteral("Veri kümeleri")});
    const QStringList names = m_report.datasetNames();
    // The template's own data bands name datasets too, bound or not yet.
    QStringList all = names;
    for (const ReportBand &band : m_document->reportTemplate().bands)
        if (!band.dataset.isEmpty() && !all.contains(band.dataset, Qt::CaseInsensitive))
            all.append(band.dataset);
    for (const QString &name : all) {
        auto *item = new QTreeWidgetItem(datasets, {name});
        // Returns nullptr for a name no printing operation has bound.
        if (Dataset *dataset = m_report.dataset(name)) {
            for (int f = 0; f < dataset->fieldCount(); ++f) {
                auto *field = new QTreeWidgetItem(item, {dataset->fieldName(f)});
                field->setData(0, ExpressionRole, fieldExpression(name, dataset->fieldName(f)));
            }
        }
    }
    auto *variables = new QTreeWidgetItem(m_dataTree, {QStringLiteral("Değişkenler")});
    QStringList variableNames = m_report.variableNames();
    // Template variables not already set by the program are added, again ignoring case; each
    // inserts as [Name].
    for (const ReportVariable &variable : m_document->reportTemplate().variables)
        if (!variableNames.contains(variable.name, Qt::CaseInsensitive))
            variableNames.append(variable.name);
    for (const QString &name : variableNames) {
        auto *item = new QTreeWidgetItem(variables, {name});
        item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(name));
    }
    auto *system = new QTreeWidgetItem(m_dataTree, {QStringLiteral("Sistem")});
    for (const char *name : {"Page", "TotalPages", "Date"}) {
        auto *item = new QTreeWidgetItem(system, {QString::fromLatin1(name)});
        item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(QString::fromLatin1(name)));
    }
    // Opens only the three groups; the field lists under each dataset stay collapsed.
    m_dataTree->expandToDepth(0);
    // The property panel gets the same merged list, unbound band datasets included.
    m_properties->setDatasetNames(all);
}

// The [*] placeholder shows the modified mark set by setWindowModified. Faults are recompiled from
// the whole template on every call, that is, after every edit.
void ReportDesigner::updateState()
{
    const QString shown = m_path.isEmpty() ? QStringLiteral("yeni şablon") : QDir::toNativeSeparators(m_path);
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1[*]").arg(shown));
    setWindowModified(m_document->isModified());
    m_properties->setFaults(m_report.checkTemplate(m_document->reportTemplate()));
    const int selected = int(m_document->selection().size());
    // Copy and Delete need at least one selected object; the arranging actions need two, since
    // they act relative to the first.
    for (const char *name : {"actKopyala", "actSil"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(selected > 0);
    for (const char *name : {"actSolaHizala", "actSagaHizala", "actUsteHizala", "actAltaHizala", "actYatayOrtala",
                             "actDikeyOrtala", "actAyniGenislik", "actAyniYukseklik"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(selected > 1);
    findChild<QAction *>(QStringLiteral("actYapistir"))->setEnabled(m_document->canPaste());
}

// With no band there is nowhere to put an object, so the user is told and nothing is added.
// Otherwise the current band is used, or band 0 when none is current.
void ReportDesigner::addObject(ObjectKind kind)
{
    const ReportTemplate &t = m_document->reportTemplate();
    if (t.bands.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Şablonda nesne eklenecek bant yok."));
        return;
    }
    const int band = m_document->currentBand() >= 0 ? m_document->currentBand() : 0;
    QByteArray image;
    if (kind == ObjectKind::Image) {
        QFileDialog dialog(this, QStringLiteral("Resim seç"));
        dialog.setNameFilter(QStringLiteral("Resimler (*.png *.jpg *.jpeg)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The Qt dialog and Dialogs::exec let tests script the choice. A cancel or an empty choice
        // adds nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (Dialogs::instance().exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        // May throw ReportError for a file that is not regular, too large or too many pixels; the
        // toolbar's run wrapper receives it.
        image = ReportImages::readChosenImage(dialog.selectedFiles().first());
    }
    // For every kind but Image the byte array stays empty.
    m_document->addObject(band, kind, QPointF(0, 0), [&](ReportObject &object) { object.imageData = image; });
}

// Works in two passes over the faults. Any fault other than a too-small box blocks the save: the
// object is selected, the message shown, and false returned. Only then are the box-size faults
// met, and the user is asked once, about the first of them.
bool ReportDesigner::saveTo(const QString &path)
{
    const QVector<ExpressionFault> faults = m_report.checkTemplate(m_document->reportTemplate());
    for (const ExpressionFault &fault : faults) {
        if (fault.boxTooSmall)
            continue;
        if (fault.band >= 0)
            m_document->select({{fault.band, fault.object}});
        Dialogs::instance().message(
            QStringLiteral("Şablonda hatalı bir ifade var; düzeltilmeden kaydedilemez.\n%1").arg(fault.message));
        return false;
    }
    // A narrow box still prints every digit, only smaller: the user may save it.
    for (const ExpressionFault &fault : faults) {
        if (fault.band >= 0)
            m_document->select({{fault.band, fault.object}});
        if (!Dialogs::instance().question(QStringLiteral("Rapor Tasarımı"),
                                          QStringLiteral("%1\nYine de kaydedilsin mi?").arg(fault.message),
                                          Dialogs::Icon::Warning))
            return false;
        break;
    }
    // Returns what runAction returns. Images are copied before the XML is written, so a failed
    // image copy leaves no template file. m_path and the saved mark change only after writeFile
    // succeeds.
    return runAction([&] {
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        copyImageFiles(folder);
        TemplateXml::writeFile(m_document->reportTemplate(), path);
        m_path = path;
        // The firm layout was written to firmLayoutFile(), so reloading it makes the report use
        // the saved copy; any other template is handed over with its new path.
        if (m_firmLayout)
            m_report.loadFirmLayout();
        else
            m_report.setTemplate(m_document->reportTemplate(), path);
        m_document->markSaved();
        updateState();
    });
}

// Nothing is copied when the template came from no file or is saved into the folder it was read
// from. A file already at the target is never overwritten, and a failed copy throws and stops the
// save.
void ReportDesigner::copyImageFiles(const QString &folder) const
{
    // An image file stays beside its template: saved elsewhere, the template takes its
    // pictures along. A path leading out of the template's folder is not followed.
    if (m_loadedFolder.isEmpty() || QDir(m_loadedFolder) == QDir(folder))
        return;
    for (const ReportBand &band : m_document->reportTemplate().bands)
        for (const ReportObject &object : band.objects) {
            if (object.imageFile.isEmpty())
                continue;
            const QString source = QDir::cleanPath(QDir(m_loadedFolder).filePath(object.imageFile));
            const QString target = QDir::cleanPath(QDir(folder).filePath(object.imageFile));
            // For example, "../logo.png" cleans to a path outside m_loadedFolder and is skipped.
            // Sources that are not regular files are skipped too.
            if (!source.startsWith(m_loadedFolder + QLatin1Char('/')) || !target.startsWith(folder + QLatin1Char('/'))
                || !QFileInfo(source).isFile() || QFileInfo::exists(target))
                continue;
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(source, target))
                throw ReportError(QStringLiteral("Resim kopyalanamadı: %1").arg(QDir::toNativeSeparators(source)));
        }
}

bool ReportDesigner::SpeedKaydetClick()
{
    // With no target path yet, Save behaves as Save As.
    return m_path.isEmpty() ? SpeedFarkliKaydetClick() : saveTo(m_path);
}

bool ReportDesigner::SpeedFarkliKaydetClick()
{
    // The Save As dialog starts in the folder of the current target, or in the user's template
    // folder for a new template.
    const QString folder = m_path.isEmpty() ? userTemplateFolder() : QFileInfo(m_path).absolutePath();
    QFileDialog dialog(this, QStringLiteral("Farklı Kaydet"), folder, QStringLiteral("Rapor şablonları (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension is saved with ".xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (Dialogs::instance().exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const bool wasFirm = m_firmLayout;
    // Cleared before saveTo so that it calls setTemplate rather than reloading the firm layout,
    // and restored if the save fails or is refused.
    m_firmLayout = false; // a copy under another name is an ordinary template
    if (!saveTo(dialog.selectedFiles().first())) {
        m_firmLayout = wasFirm;
        return false;
    }
    findChild<QAction *>(QStringLiteral("actVarsayilan"))->setVisible(false);
    return true;
}

void ReportDesigner::SpeedOnizleClick()
{
    // Lays out the unsaved document over the report's current variables and datasets, leaving the
    // report's own template and pages untouched. A compile or field error throws into the run
    // wrapper before any window opens.
    const PreparedReport prepared = m_report.prepareTemplate(m_document->reportTemplate());
    ReportPreview preview(prepared, this);
    Dialogs::instance().exec(&preview);
}

void ReportDesigner::SpeedVarsayilanClick()
{
    // Restoring defaults applies only to the firm layout.
    if (!m_firmLayout)
        return;
    if (!Dialogs::instance().question(
            QStringLiteral("UYARI!"),
            QStringLiteral("Firma puantaj dökümü programın yerleşik düzenine dönecek; kaydedilmiş düzen silinecek.\n"
                           "Onaylıyormusunuz?"),
            Dialogs::Icon::Information))
        return;
    const QString saved = Report::firmLayoutFile();
    // A missing saved file is fine. A failed removal throws before anything is reloaded, so the
    // document stays as it was.
    if (QFileInfo::exists(saved) && !QFile::remove(saved))
        throw ReportError(QStringLiteral("Kaydedilmiş düzen silinemedi: %1").arg(QDir::toNativeSeparators(saved)));
    // With the saved file gone, loadFirmLayout falls back to the built-in layout, and the document
    // is reset to it.
    m_report.loadFirmLayout();
    m_document->reset(m_report.reportTemplate());
    updateState();
}

// Closes at once when nothing changed, or when the user declines to save. Saving closes only if it
// succeeds; a cancelled Save As or a refused save keeps the designer open.
bool ReportDesigner::mayClose()
{
    if (!m_document->isModified())
        return true;
    if (!Dialogs::instance().question(QStringLiteral("Rapor Tasarımı"), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                      Dialogs::Icon::Question))
        return true;
    return SpeedKaydetClick();
}

// QDialog routes both Escape and the window's close button through reject, so either one asks
// about unsaved changes.
void ReportDesigner::reject()
{
    if (mayClose())
        QDialog::reject();
}

void openReportDesigner(QWidget *parent)
{
    // Opened on the program's single report, through Dialogs::exec so tests can script it.
    ReportDesigner designer(frxRAPOR(), parent);
    Dialogs::instance().exec(&designer);
}
