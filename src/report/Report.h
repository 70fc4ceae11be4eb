#pragma once

#include "PreparedReport.h"
#include "ReportLayout.h"
#include "ReportError.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class Dataset;
class QPrinter;

// The report object of the program: one template, the variables and datasets a
// printing operation hands to it, and the pages prepared from them.
//
// Texts of a template mix literal text with expressions in square brackets:
//   [FIELD]                     field of the band's dataset (outside a data band:
//                               of the first data band's dataset)
//   [frxPuantajDB."FIELD"]      field of a dataset by its report name
//   [KDVOrani]                  variable (set by the program, or of the template)
//   [G1 + G2 * 2]               arithmetic (muParser: + - * / ^, ( ), a ? b : c,
//                               comparisons, min(), max(), abs(), ROUND(x, n))
//   [SUM(TOPLAM_TUR, Detay)]    running sum of an expression over the rows of the
//                               data band named "Detay" printed so far (never reset
//                               per page); COUNT(Detay) counts them
//   [Page] [TotalPages] [Date]  page number, page count, today
//   [[                          a literal "["
// A field, a variable or a dataset's name is looked up ignoring letter case;
// variables win over fields of the same name. Decimals in expressions take a
// point (0.25). Every arithmetic result is snapped to Currency (ten-thousandths)
// after evaluation; ROUND(x, 2) rounds half away from zero to kuruş. Expressions
// are compiled once per prepared template, never per row.
//
// Fields read in headers and footers come from the dataset's current row of the
// run: its first row before its data band starts, then the row last printed.
class Report : public QObject
{
    Q_OBJECT
public:
    // Holds the built-in firm timesheet layout until a template is loaded.
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // --- template ----------------------------------------------------------------
    // The layout of the firm timesheet printout: the program's built-in one, or
    // the copy the designer saved as firmLayoutFile() when that file exists. Reads
    // the dataset "frxPuantajDB"; its text object "Memo_FirmaUnvani" carries the
    // firm line. No template loaded by a printing operation replaces it.
    void loadFirmLayout();
    // True while the template is the firm layout (built-in or its saved copy).
    bool isFirmLayout() const { return m_firmLayout; }
    // Where the designer keeps a changed firm layout: "PuantajFirma.xml" in the
    // user's template folder. Removing the file brings the built-in layout back.
    static QString firmLayoutFile();
    // The built-in firm layout as the program carries it.
    static ReportTemplate builtInFirmLayout();
    // Empties the report, then reads the template file. A missing file is no error:
    // the report then prepares one page naming the file it looked for. A file that
    // cannot be read or is not a valid template throws ReportError naming the file
    // and the line, and leaves the report empty.
    void loadFromFile(const QString &path);
    // Uses a template made in code or by the designer.
    void setTemplate(const ReportTemplate &reportTemplate, const QString &fileName = QString());

    const ReportTemplate &reportTemplate() const { return m_template; }
    ReportTemplate &reportTemplate() { return m_template; }
    // The file last loaded (empty for the built-in layout or a template set in code).
    QString fileName() const { return m_fileName; }
    // True after loadFromFile() found no file.
    bool templateMissing() const { return m_missing; }

    // A text object of the template by name; nullptr when there is none. Setting
    // its `text` replaces the whole text for the next preparation.
    ReportObject *findObject(const QString &name);
    // Sets the whole text of a text object to `text` shown as it stands (a "[" in
    // it starts no expression). Returns false when there is no such object.
    bool setLiteralText(const QString &name, const QString &text);

    // --- variables -------------------------------------------------------------
    // Sets a report variable from an expression text ("18", "7", "G1 * 2"). The
    // variables stay until cleared or another template is loaded.
    void setVariable(const QString &name, const QString &expression);
    void clearVariables();

    // --- datasets --------------------------------------------------------------
    // Offers a dataset to the templates under a report name. Each printing
    // operation binds what its template reads, after clearDatasets():
    //   firm printout:   PuantajDB as "frxPuantajDB";
    //   owner printout:  PuantajDB as "frxPuantajDB", NakitHareketRaporDB as
    //                    "frxNakitGirisCikisDB", AraclarRaporDB as "frxAraclarRaporDB";
    //   voucher and voucher-list prints: NakitGirisCikisDB as both
    //                    "frxNakitGirisCikisDB" and "frxfrxNakitGirisCikisRapor".
    // The report reads the rows the dataset holds (filter applied) when it prepares.
    void setDataset(const QString &reportName, Dataset *dataset);
    void clearDatasets();
    Dataset *dataset(const QString &reportName) const;
    // The report names of the bound datasets and the names of the variables set, sorted.
    QStringList datasetNames() const;
    QStringList variableNames() const;

    // --- output ----------------------------------------------------------------
    // The document name: print job name and default PDF file name ("<title>.pdf").
    // Defaults to the template's name.
    void setTitle(const QString &title) { m_title = title; }
    QString title() const;

    // Lays the template out into pages over the bound datasets. Throws
    // ReportError for an expression that does not compile or a dataset or field
    // that is not there; the pages stay as they were.
    const PreparedReport &prepare();
    // Lays out another template (the designer's copy) over this report's
    // variables and datasets, leaving the report's own template and pages as they are.
    PreparedReport prepareTemplate(const ReportTemplate &reportTemplate) const;
    // The expressions of a template that do not compile (names are not checked).
    QVector<ExpressionFault> checkTemplate(const ReportTemplate &reportTemplate) const;
    // The pages of the last preparation.
    const PreparedReport &prepared() const { return m_prepared; }

    // Prepares and opens the preview window modally, through Dialogs::exec (tests
    // drive it with ScriptedDialogs; its objectName is "RaporOnizleme").
    void showPreview();
    // The prepared pages to a printer or to a PDF file (preparing first when the
    // report was never prepared). Throws ReportError when the file or the printer
    // cannot be written.
    void print(QPrinter &printer);
    void exportPdf(const QString &path);

private:
    void resetTemplate(const ReportTemplate &reportTemplate, const QString &fileName, bool missing);
    ReportInput inputFor(const ReportTemplate &reportTemplate) const;

    ReportTemplate m_template;
    QString m_fileName;
    bool m_missing = false;
    bool m_firmLayout = false;
    QString m_title;
    QHash<QString, QString> m_variables;           // upper-case name -> expression
    QHash<QString, QString> m_variableNames;       // upper-case name -> name as set
    QHash<QString, QPointer<Dataset>> m_datasets;  // upper-case report name -> dataset
    QHash<QString, QString> m_datasetNames;        // upper-case report name -> name as set
    PreparedReport m_prepared;
};

// The one report object of the program (`frxRAPOR` of the data module). It is
// owned by the data module DM, created on first use as its child, so it lives and
// dies with DM; the data library itself knows nothing of reports.
Report &frxRAPOR();

// Where the designer saves templates: "Formlar" in the user's data folder, so an
// installed program's own templates stay as installed and a user's changes survive updates.
QString userTemplateFolder();
// Where the designer saves a template loaded from `loadedFrom`: the program's own
// templates (beside the program or installed) go to userTemplateFolder(), any other
// file is saved where it is.
QString savedTemplatePath(const QString &loadedFrom);

// Full path of a printout template: the user's saved copy (userTemplateFolder())
// when there, else "Formlar/<fileName>" beside the program file when there, else in
// the installed data folder (<prefix>/share/tavrelo/Formlar) when there, else the
// path beside the program (which a missing-template page names).
QString findTemplate(const QString &fileName);

// Writes the prepared pages of `report` into a PDF file; throws ReportError.
void writePdf(const PreparedReport &report, const QString &path);
// Draws the prepared pages on a printer (already set up); throws ReportError.
void printPages(const PreparedReport &report, QPrinter &printer);
