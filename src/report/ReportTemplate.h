#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

// The template of one printout: page set-up, variables and bands of objects,
// every length in millimetres. Plain values: the designer edits them, the XML
// reader and writer (TemplateXml.h) turn them into files and back, the report
// object (Report.h) lays them out into pages.

// Which sides of an object (or of the page) carry a frame line.
struct FrameSides
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    bool any() const { return left || top || right || bottom; }
    static FrameSides all() { return {true, true, true, true}; }
    bool operator==(const FrameSides &) const = default;
};

struct ReportFrame
{
    FrameSides sides;
    double width = 0.2;          // mm
    QColor color = Qt::black;
    bool operator==(const ReportFrame &) const = default;
};

enum class ObjectKind { Text, Line, Rectangle, Image };

// One object of a band. Which properties count depends on the kind:
// - Text: everything but the image fields. `text` mixes literal text with
//   [expressions] (see Report.h); `displayFormat` applies to each expression.
// - Line: drawn from the geometry's top-left to its bottom-right corner (a zero
//   height gives a horizontal line) with the frame's width and colour.
// - Rectangle: frame and fill.
// - Image: a picture (PNG/JPEG bytes carried in the template, or a file name
//   looked up beside the template), scaled into the geometry.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;                // unique in the template for text objects that code fills
    QRectF geometry;             // mm, relative to the band's top-left corner

    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor textColor = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    // "" (numbers in the general format, dates as dates, text as it is),
    // "money" (1.234,50 TL), "number" (general: 3,5), "number:N" (grouped,
    // N decimals: 1.234,50 for N = 2), "date" (31.12.2026).
    QString displayFormat;

    ReportFrame frame;           // text and rectangle: border; line: its pen
    QColor fill;                 // invalid: no fill

    QString imageFile;
    QByteArray imageData;
    bool keepAspect = true;

    bool operator==(const ReportObject &) const = default;
};

// Bands in the order a report is built. ColumnHeader and ColumnFooter repeat on
// every page (the footer right under the page's last data line); a DataHeader
// prints before the rows of the MasterData band that follows it (again on every
// page those rows continue on when `repeatOnEveryPage` is set) and a DataFooter
// after them.
enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    DataHeader,
    MasterData,
    DataFooter,
    ColumnFooter,
    PageFooter,
    ReportSummary,
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;                // SUM(expression, <name>) sums over this band's rows
    double height = 5;           // mm
    QString dataset;             // MasterData: the report name of the dataset it walks
    bool repeatOnEveryPage = false; // DataHeader only
    QVector<ReportObject> objects;

    bool operator==(const ReportBand &) const = default;
};

struct ReportPageSetup
{
    QString paper = QStringLiteral("A4"); // A3, A4, A5, Letter
    bool landscape = false;
    double leftMargin = 10;      // mm
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    ReportFrame frame;           // around the printable area; no sides: no frame

    QSizeF paperSize() const;    // mm, orientation applied; A4 for an unknown paper
    QRectF printableArea() const;
    bool operator==(const ReportPageSetup &) const = default;
};

// A variable of the template: its value is its expression, evaluated where it is used.
struct ReportVariable
{
    QString name;
    QString expression;
    bool operator==(const ReportVariable &) const = default;
};

struct ReportTemplate
{
    QString name;                // the report's title, used for document and file names
    ReportPageSetup page;
    QVector<ReportVariable> variables;
    QVector<ReportBand> bands;   // in any order; the layout takes them by kind, data bands in this order

    ReportObject *findObject(const QString &objectName);
    const ReportBand *findBand(const QString &bandName) const;
    bool operator==(const ReportTemplate &) const = default;
};

const char *bandKindName(BandKind kind);               // "pageHeader", "masterData", ...
bool bandKindFromName(const QString &name, BandKind *kind);
// In a text object's text, the index of the ']' closing the expression whose '[' stands
// at `open` (a ']' inside quotes belongs to the expression); text.size() when none does.
qsizetype expressionEnd(const QString &text, qsizetype open);
