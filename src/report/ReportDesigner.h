#pragma once

#include "DesignerDocument.h"

#include <QDialog>
#include <QKeySequence>

class DesignerCanvas;
class DesignerProperties;
class QAction;
class QComboBox;
class QTreeWidget;
class Report;

// The report designer, opened modally on a report object: the template the
// object holds (the one loaded last, or the firm layout) on a page at its real
// size, a toolbar to add, arrange, copy and delete objects, the report's datasets
// and variables to drag onto bands, a property panel, undo/redo, a preview over
// the report's current data, and saving to the template's file ("Farklı Kaydet"
// to another). The firm layout is saved as Report::firmLayoutFile() and used from
// then on; "Varsayılan düzene dön" brings the built-in one back. A template with
// an expression that does not compile is not saved.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);

    DesignerDocument *document() { return m_document; }
    DesignerCanvas *canvas() { return m_canvas; }
    // The file the next "Kaydet" writes (empty: asks, as "Farklı Kaydet").
    QString filePath() const { return m_path; }

    bool SpeedKaydetClick();
    bool SpeedFarkliKaydetClick();
    void SpeedOnizleClick();
    void SpeedVarsayilanClick();
    void addObject(ObjectKind kind);

    void reject() override;

private:
    QAction *addAction(const QString &name, const QString &caption, const QString &toolTip,
                       const QKeySequence &shortcut = QKeySequence());
    void buildToolBars(class QToolBar *bar, class QToolBar *arrangeBar);
    void fillDataTree();
    void updateState();
    bool saveTo(const QString &path);
    // Copies the template's image files beside a copy saved into `folder`.
    void copyImageFiles(const QString &folder) const;
    bool mayClose();

    Report &m_report;
    QString m_path;
    QString m_loadedFolder; // where the template was read from; its image files are there
    bool m_firmLayout;
    DesignerDocument *m_document;
    DesignerCanvas *m_canvas;
    DesignerProperties *m_properties;
    QTreeWidget *m_dataTree;
    QComboBox *ComYakinlastir;
};

// Opens the designer on the program's report object (the button of the user accounts screen).
void openReportDesigner(QWidget *parent);
