/*
 * Reads a rate bulletin's XML: a date from the root's Date attribute, and one record per currency
 * element into a RecordSink. Stream and file overloads parse into an XmlDocument first, then hand
 * it to the document overloads. Nodes are found by a backslash-separated path walked recursively.
 * Each step is a name with an optional [n] or [*] index and an optional @attribute, and a name
 * matches with or without a namespace prefix.
 */
#include "TKurClass.h"

#include "RecordSink.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

namespace {

const QString RootPath = QStringLiteral("Tarih_Date");

QByteArray readFromStart(QIODevice &stream)
{
    // An already open device is used as is. A seekable one is rewound so that earlier reads do not
    // cut the bulletin short, while a sequential one is read from where it stands.
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw XmlReadError(stream.errorString());
    if (!stream.isSequential())
        stream.seek(0);
    return stream.readAll();
}

XmlDocument parseFile(const QString &fileName)
{
    QFile file(fileName);
    // An open failure becomes an XmlReadError naming the file and the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw XmlReadError(QStringLiteral("'%1' açılamadı: %2").arg(fileName, file.errorString()));
    return XmlDocument::parse(file.readAll());
}

QString localName(const QString &name)
{
    // Text after the first colon, e.g. "x:Currency" gives "Currency"; a name without a colon comes
    // back whole.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool matchesName(const XmlNode &node, const QString &name)
{
    const QString nodeName = node.nodeName();
    // A step "Currency" therefore finds both "Currency" and "x:Currency".
    return nodeName == name || localName(nodeName) == name;
}

XmlNode walk(const XmlNode &node, const QStringList &steps, int stepIndex)
{
    if (stepIndex >= steps.size())
        return node;
    const PathStep step = TKurClass::ParsePathStep(steps.at(stepIndex));
    XmlNode result;
    if (!step.name.isEmpty()) {
        if (step.index != PathStep::Index::None) {
            // The indexed child decides alone: no other child is tried when its walk fails.
            int count = 0;
            for (XmlNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
                if (!matchesName(child, step.name))
                    continue;
                if (step.index == PathStep::Index::FirstMatch || count == step.position) {
                    result = walk(child, steps, stepIndex + 1);
                    break;
                }
                ++count;
            }
        } else if (step.name == QLatin1String("..")) {
            result = walk(node.parentNode(), steps, stepIndex + 1);
        } else {
            // Without an index the matching children are tried in order until one walk succeeds,
            // so a later match can succeed where an earlier one failed.
            for (XmlNode child = node.firstChild(); !child.isNull() && result.isNull(); child = child.nextSibling()) {
                if (matchesName(child, step.name))
                    result = walk(child, steps, stepIndex + 1);
            }
        }
    } else if (!step.attribute.isEmpty()) {
        // A step that is only "@name" takes the attribute of the current node.
        result = node;
    }
    // The attribute is looked up on the node that the remaining steps reached; a missing attribute
    // gives a null node.
    if (!result.isNull() && !step.attribute.isEmpty())
        result = result.attributeNode(step.attribute);
    return result;
}

int parseWholeNumber(const QString &text)
{
    bool ok = false;
    // Base 10 only, so text such as "0x2" or "1.0" throws ConversionError.
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw ConversionError::notAnInteger(text);
    return number;
}

// en-US short date: month/day/year.
QDate parseUsDate(const QString &text)
{
    // One or two digits of month and day and four of year, with nothing around them; anything else
    // gives an invalid date.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // Captures are month, day, year; QDate rejects impossible days such as month 2, day 30,
    // leaving the date invalid.
    return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

bool TKurClass::LoadDate(QIODevice &stream, QDate &dateTarih)
{
    return LoadDate(XmlDocument::parse(readFromStart(stream)), dateTarih);
}

bool TKurClass::LoadDate(const QString &fileName, QDate &dateTarih)
{
    // This overload turns any AppError into false; the stream overload lets parse errors reach the
    // caller.
    try {
        return LoadDate(parseFile(fileName), dateTarih);
    } catch (const AppError &) {
        return false;
    }
}

bool TKurClass::LoadXmlInto(QIODevice &memoryStream, RecordSink &dataSet)
{
    return LoadXmlInto(XmlDocument::parse(readFromStart(memoryStream)), dataSet);
}

bool TKurClass::LoadXmlInto(const QString &fileName, RecordSink &dataSet)
{
    return LoadXmlInto(parseFile(fileName), dataSet);
}

XmlNode TKurClass::FindNodeByPath(const XmlNode &start, const QString &path)
{
    // An empty path or a null start returns the start itself.
    if (path.isEmpty() || start.isNull())
        return start;
    // Empty steps are dropped, so "\a\\b\" is the two steps a and b.
    const QStringList steps = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // A path may name its start node as its first step.
    const int first = !steps.isEmpty() && localName(start.nodeName()) == steps.first() ? 1 : 0;
    return walk(start, steps, first);
}

PathStep TKurClass::ParsePathStep(const QString &step)
{
    PathStep result;
    QString rest = step;
    // Everything after the first @ is the attribute and is taken off before brackets are sought:
    // "Currency[1]@Kod" gives name Currency, position 1, attribute Kod.
    const qsizetype at = step.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        result.attribute = step.mid(at + 1);
        rest = step.left(at);
    }
    const qsizetype open = rest.indexOf(QLatin1Char('['));
    if (open < 0) {
        result.name = rest;
        return result;
    }
    result.name = rest.left(open);
    const qsizetype close = rest.indexOf(QLatin1Char(']'), open + 1);
    // A missing ] takes the rest of the text as the index; anything but * must be a whole number,
    // or ConversionError is thrown.
    const QString indexText = close < 0 ? rest.mid(open + 1) : rest.mid(open + 1, close - open - 1);
    if (indexText == QLatin1String("*")) {
        result.index = PathStep::Index::FirstMatch;
    } else {
        result.index = PathStep::Index::Position;
        result.position = parseWholeNumber(indexText);
    }
    return result;
}

bool TKurClass::FindAttributeValue(const XmlNode &node, const QString &name, QString &value)
{
    const XmlNode attribute = node.attributeNode(name);
    if (attribute.isNull())
        return false;
    // An attribute that is present but empty still gives true, with an empty value.
    value = attribute.nodeValue();
    return true;
}

QString TKurClass::FirstChildText(const XmlNode &node)
{
    return node.firstChild().nodeValue();
}

bool TKurClass::FillRecordFromElement(const XmlNode &currency, RecordSink &dataSet)
{
    try {
        for (XmlNode child = currency.firstChild(); !child.isNull(); child = child.nextSibling()) {
            // Each child's name must be a field; when fieldByName throws AppError the whole record
            // is refused.
            const int field = dataSet.fieldByName(child.nodeName());
            const QString text = FirstChildText(child);
            // Empty text leaves the field null instead of setting it.
            if (!text.isEmpty())
                dataSet.setFieldText(field, text);
        }
        // Any AppError from the sink turns into false; other exceptions reach the caller.
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool TKurClass::LoadDate(const XmlDocument &document, QDate &dateTarih)
{
    const XmlNode root = FindNodeByPath(document.node(), RootPath);
    QString text;
    // A missing root, a missing Date attribute or text not in month/day/year form each give false,
    // with dateTarih left unchanged.
    if (root.isNull() || !FindAttributeValue(root, QStringLiteral("Date"), text))
        return false;
    const QDate date = parseUsDate(text);
    if (!date.isValid())
        return false;
    dateTarih = date;
    return true;
}

bool TKurClass::LoadXmlInto(const XmlDocument &document, RecordSink &dataSet)
{
    const XmlNode root = FindNodeByPath(document.node(), RootPath);
    // Without the root the sink is not even opened.
    if (root.isNull())
        return false;
    dataSet.open();
    for (XmlNode currency = root.firstChild(); !currency.isNull(); currency = currency.nextSibling()) {
        // Comments, processing instructions and stray text between currencies carry no currency.
        if (!currency.isElement())
            continue;
        dataSet.append();
        try {
            QString code;
            // A currency without CurrencyCode ends the whole load with false; records posted
            // before it stay in the sink.
            if (!FindAttributeValue(currency, QStringLiteral("CurrencyCode"), code)) {
                dataSet.cancel();
                return false;
            }
            dataSet.setFieldText(dataSet.fieldByName(QStringLiteral("CurrencyCode")), code);
            // A record refused by FillRecordFromElement is cancelled, and the load goes on with
            // the next currency.
            if (FillRecordFromElement(currency, dataSet))
                dataSet.post();
            else
                dataSet.cancel();
        } catch (...) {
            // Leave no half-filled record behind when the sink refuses the code or the post.
            dataSet.cancel();
            // The exception still reaches the caller once the pending record is dropped.
            throw;
        }
    }
    return true;
}
