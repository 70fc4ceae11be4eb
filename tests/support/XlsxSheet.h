#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The first sheet of an .xlsx file as it is stored: each cell's kind, value and
// number format, read from the unpacked sheet, shared-string and style XML.
class XlsxSheet
{
public:
    struct Cell
    {
        QString type;   // the cell's t attribute: "" or "n" for numbers, "s"/"inlineStr"/"str" for texts
        QString value;  // the number as stored, or the text
        QString format; // the number format code of its style ("" for General)
        bool bold = false;
    };

    // Empty (and a test warning) when the file cannot be read.
    static XlsxSheet read(const QString &path);

    bool isValid() const { return m_valid; }
    bool has(const QString &reference) const { return m_cells.contains(reference); }
    Cell cell(const QString &reference) const { return m_cells.value(reference); }
    // Texts of the first row, left to right, up to the first empty cell.
    QStringList header() const;
    // "A1", "B7", … for a zero-based row and column.
    static QString reference(int row, int column);
    int lastRow() const { return m_lastRow; } // zero-based; -1 when empty
    // The raw sheet XML (freeze panes, column widths).
    const QString &xml() const { return m_xml; }

private:
    bool m_valid = false;
    QHash<QString, Cell> m_cells;
    int m_lastRow = -1;
    QString m_xml;
};
