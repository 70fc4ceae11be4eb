#pragma once

#include "Errors.h"

#include <QDate>
#include <QDomDocument>
#include <QDomNode>
#include <QString>

class QIODevice;
class RecordSink;

// The bulletin's bytes are not UTF-8 text, not well-formed XML, or its file cannot be opened.
class XmlReadError : public AppError
{
public:
    using AppError::AppError;
};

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

    // The bulletin's date from the root element's "Date" attribute (month/day/year).
    // Stream form: reads from the start, throws XmlReadError on bad UTF-8 or XML.
    // File form: any failure gives false.
    static bool LoadDate(QIODevice &stream, QDate &dateTarih);
    static bool LoadDate(const QString &fileName, QDate &dateTarih);

    // Opens `dataSet` and appends one record per currency element under the root.
    // False, with the sink untouched, when the root is not Tarih_Date; false, keeping
    // the records posted so far, at the first currency without a CurrencyCode.
    // A currency whose values do not fit the sink is left out. Throws XmlReadError
    // on bad UTF-8, bad XML or an unreadable file.
    static bool LoadXmlInto(QIODevice &memoryStream, RecordSink &dataSet);
    static bool LoadXmlInto(const QString &fileName, RecordSink &dataSet);

    // The node `path` selects from `start`; a null node when it selects nothing.
    // Throws ConversionError for an index that is neither "*" nor a whole number.
    static QDomNode FindNodeByPath(const QDomNode &start, const QString &path);
    static PathStep ParsePathStep(const QString &step);
    // Whether `node` has an attribute called exactly `name`; its value goes to `value`.
    static bool FindAttributeValue(const QDomNode &node, const QString &name, QString &value);
    // The value of the node's first child (an element's text); empty without children.
    static QString FirstChildText(const QDomNode &node);
    // Sets the sink's fields from the currency's child elements, by name; false when one fails.
    static bool FillRecordFromElement(const QDomNode &currency, RecordSink &dataSet);

private:
    static bool readDate(const QDomDocument &document, QDate &dateTarih);
    static bool loadRows(const QDomDocument &document, RecordSink &dataSet);
};
