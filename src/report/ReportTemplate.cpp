/*
 * Provides the lookups behind the template model: paper sizes, the printable area, finding objects
 * and bands by name, band kind names and the scan for the end of a bracketed expression. The
 * kindNames table maps each BandKind to the name used in template files; bandKindName and
 * bandKindFromName both walk it, so a band kind is only written and read if it has a row here.
 */
#include "ReportTemplate.h"

#include <utility>

namespace {

struct KindName
{
    BandKind kind;
    const char *name;
};

constexpr KindName kindNames[] = {
    {BandKind::ReportTitle, "reportTitle"},   {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::DataHeader, "dataHeader"},
    {BandKind::MasterData, "masterData"},     {BandKind::DataFooter, "dataFooter"},
    {BandKind::ColumnFooter, "columnFooter"}, {BandKind::PageFooter, "pageFooter"},
    {BandKind::ReportSummary, "reportSummary"},
};

} // namespace

QSizeF ReportPageSetup::paperSize() const
{
    // An unknown paper name falls back to A4's 210 x 297 mm.
    QSizeF size(210, 297);
    if (paper == QLatin1String("A3"))
        size = QSizeF(297, 420);
    else if (paper == QLatin1String("A5"))
        size = QSizeF(148, 210);
    else if (paper == QLatin1String("Letter"))
        size = QSizeF(215.9, 279.4);
    // Landscape swaps the sides: A5 becomes 210 x 148.
    return landscape ? size.transposed() : size;
}

QRectF ReportPageSetup::printableArea() const
{
    const QSizeF size = paperSize();
    // A4 with 10 mm margins gives a 190 x 277 mm area starting at (10, 10).
    return QRectF(leftMargin, topMargin, size.width() - leftMargin - rightMargin,
                  size.height() - topMargin - bottomMargin);
}

ReportObject *ReportTemplate::findObject(const QString &objectName)
{
    // Names match case-insensitively and the first match across all bands wins.
    for (ReportBand &band : bands)
        for (ReportObject &object : band.objects)
            if (object.name.compare(objectName, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

const ReportBand *ReportTemplate::findBand(const QString &bandName) const
{
    for (const ReportBand &band : bands)
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    return nullptr;
}

const char *bandKindName(BandKind kind)
{
    for (const KindName &entry : kindNames)
        if (entry.kind == kind)
            return entry.name;
    // Returns an empty name for a value not in the table.
    return "";
}

bool bandKindFromName(const QString &name, BandKind *kind)
{
    // Unlike findObject and findBand, this compares case-sensitively: "MasterData" is not
    // accepted.
    for (const KindName &entry : kindNames)
        if (name == QLatin1String(entry.name)) {
            *kind = entry.kind;
            return true;
        }
    return false;
}

qsizetype expressionEnd(const QString &text, qsizetype open)
{
    bool quoted = false;
    for (qsizetype at = open + 1; at < text.size(); ++at) {
        // Each '"' toggles quoting, so in [A + "]"] the first ']' is skipped and the last one is
        // returned.
        if (text[at] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && text[at] == QLatin1Char(']'))
            return at;
    }
    // An unclosed expression runs to the end of the text.
    return text.size();
}
