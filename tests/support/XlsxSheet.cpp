/*
 * Reads the first worksheet of an .xlsx file by having the external unzip tool print three XML
 * parts, then parses each with QXmlStreamReader. cellStyles() turns styles.xml into a list indexed
 * like a cell's s attribute, holding a format code and a bold flag. sharedStrings() turns
 * sharedStrings.xml into a list indexed like an s-typed cell's value. read() walks the sheet's c
 * elements, resolves both lookups, keys each cell by its reference and keeps the highest
 * zero-based row.
 */
#include "XlsxSheet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QVector>
#include <QtGlobal>

#include <algorithm>

namespace {

QByteArray unpacked(const QString &archive, const QString &member)
{
    // unzip -p writes the member to standard output. A failed start, a run over 30 seconds or a
    // nonzero exit gives an empty array: read() treats that as an unreadable sheet, and the
    // parsers turn it into empty lists.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    // Each si becomes one entry that joins all of its t texts, so rich text split into runs reads
    // as one string; its position in the list is the shared-string index.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("t") && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

struct Style
{
    QString format;
    bool bold = false;
};

QVector<Style> cellStyles(const QByteArray &xml)
{
    // Built-in formats a writer may name by number.
    QHash<int, QString> formats{{0, QString()}, {14, QStringLiteral("m/d/yy")}, {22, QStringLiteral("m/d/yy h:mm")}};
    // One flag per font element, in document order, so a fontId indexes it directly.
    QVector<bool> boldFonts;
    QVector<Style> styles;
    QXmlStreamReader reader(xml);
    // The container most recently opened among fonts, cellXfs and cellStyleXfs; it is not cleared
    // at their end tags, so it holds until the next of these opens.
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("numFmt")) {
            // Custom formats add ids and may replace a built-in. An id found in neither gives an
            // empty code, the same as General.
            formats.insert(reader.attributes().value(QLatin1String("numFmtId")).toInt(),
                           reader.attributes().value(QLatin1String("formatCode")).toString());
        } else if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs")
                   || name == QLatin1String("cellStyleXfs")) {
            section = name.toString();
        } else if (name == QLatin1String("font") && section == QLatin1String("fonts")) {
            boldFonts << false;
        } else if (name == QLatin1String("b") && section == QLatin1String("fonts") && !boldFonts.isEmpty()) {
            boldFonts.last() = true;
        } else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            const int font = reader.attributes().value(QLatin1String("fontId")).toInt();
            styles << Style{formats.value(reader.attributes().value(QLatin1String("numFmtId")).toInt()),
                            boldFonts.value(font, false)};
        }
    }
    return styles;
}

// Takes the trailing digits: "B7" gives 6, and a reference without digits gives -1.
int rowOf(const QString &reference)
{
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    return digits.match(reference).captured().toInt() - 1;
}

} // namespace

XlsxSheet XlsxSheet::read(const QString &path)
{
    XlsxSheet sheet;
    const QByteArray xml = unpacked(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xml.isEmpty()) {
        qWarning("XlsxSheet: cannot unpack %s", qPrintable(path));
        return sheet;
    }
    const QStringList strings = sharedStrings(unpacked(path, QStringLiteral("xl/sharedStrings.xml")));
    const QVector<Style> styles = cellStyles(unpacked(path, QStringLiteral("xl/styles.xml")));
    sheet.m_xml = QString::fromUtf8(xml);
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("c"))
            continue;
        const QString reference = reader.attributes().value(QLatin1String("r")).toString();
        Cell cell;
        cell.type = reader.attributes().value(QLatin1String("t")).toString();
        // A cell without s uses style 0; an index past the list gives a default Style, with no
        // format and not bold.
        const Style style = styles.value(reader.attributes().value(QLatin1String("s")).toInt());
        cell.format = style.format;
        cell.bold = style.bold;
        // Collects v text and inline t text up to this cell's end, so inlineStr cells get their
        // text too.
        while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")))
                cell.value += reader.readElementText();
        }
        if (cell.type == QLatin1String("s"))
            cell.value = strings.value(cell.value.toInt());
        sheet.m_cells.insert(reference, cell);
        sheet.m_lastRow = std::max(sheet.m_lastRow, rowOf(reference));
    }
    // Reflects parse errors in the sheet XML only, not in the shared-string or style parts.
    sheet.m_valid = !reader.hasError();
    return sheet;
}

QStringList XlsxSheet::header() const
{
    QStringList captions;
    // Stops at the first column with no c element; a cell that is present but has an empty value
    // is still taken.
    for (int column = 0; has(reference(0, column)); ++column)
        captions << cell(reference(0, column)).value;
    return captions;
}

QString XlsxSheet::reference(int row, int column)
{
    QString letters;
    // Bijective base 26. Column 0 gives c=1 and "A". Column 27 gives c=28, which yields 'B', then
    // c=1, which yields 'A', so "AB"; with row 6 the result is "AB7".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}
