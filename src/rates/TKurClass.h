#pragma once

#include "XmlTree.h"

#include <QDate>
#include <QString>

class QIODevice;
class RecordSink;

// One step of a node path: "name", "name[n]", "name[*]", "..", with an optional
// "@attr" at the end, or "@attr" alone.
struct PathStep
{
    enum class Index { None, Position, FirstMatch };

    QString name;
    Index index = Index::None;
    int position = 0;
    QString attribute; // empty when the step selects no attribute
};

// Reads the central bank's daily exchange-rate bulletin: its date, and one
// record per currency into a RecordSink. Holds no state.
//
// Paths are steps separated by backslashes. A step's name matches a child whose
// full name or local name (after the first ':') equals it exactly; without an
// index the search is depth first and backs out of children that lead nowhere.
class TKurClass
{
public:
    TKurClass() = delete;

    // The stream and file forms hand the bytes to the XML parser, which takes the
    // encoding from the byte-order mark or the XML declaration (UTF-8 without either).
    // A caller that reads both the date and the rows parses once and uses the
    // document forms.

    // The bulletin's date from the root element's "Date" attribute (month/day/year).
    // Stream form: reads from the start, throws XmlReadError on bad bytes or XML.
    // File form: any failure gives false.
    static bool LoadDate(const XmlDocument &document, QDate &dateTarih);
    static bool LoadDate(QIODevice &stream, QDate &dateTarih);
    static bool LoadDate(const QString &fileName, QDate &dateTarih);

    // Opens `dataSet` and appends one record per currency element under the root.
    // False, with the sink untouched, when the root is not Tarih_Date; false, keeping
    // the records posted so far, at the first currency without a CurrencyCode.
    // A currency whose values do not fit the sink is left out. Throws XmlReadError
    // on bad bytes, bad XML or an unreadable file.
    static bool LoadXmlInto(const XmlDocument &document, RecordSink &dataSet);
    static bool LoadXmlInto(QIODevice &memoryStream, RecordSink &dataSet);
    static bool LoadXmlInto(const QString &fileName, RecordSink &dataSet);

    // The node `path` selects from `start`; a null node when it selects nothing.
    // Throws ConversionError for an index that is neither "*" nor a whole number.
    static XmlNode FindNodeByPath(const XmlNode &start, const QString &path);
    static PathStep ParsePathStep(const QString &step);
    // Whether `node` has an attribute called exactly `name`; its value goes to `value`.
    static bool FindAttributeValue(const XmlNode &node, const QString &name, QString &value);
    // The value of the node's first child (an element's text); empty without children.
    static QString FirstChildText(const XmlNode &node);
    // Sets the sink's fields from the currency's child elements, by name; false when one fails.
    static bool FillRecordFromElement(const XmlNode &currency, RecordSink &dataSet);
};
