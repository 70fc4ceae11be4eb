#include "TKurClass.h"

#include "RecordSink.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString RootPath = QStringLiteral("Tarih_Date");

QString readUtf8FromStart(QIODevice &stream)
{
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw XmlReadError(stream.errorString());
    if (!stream.isSequential())
        stream.seek(0);
    const QByteArray bytes = stream.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw XmlReadError(QStringLiteral("The text is not valid UTF-8"));
    return text;
}

[[noreturn]] void throwParseError(const QString &message, int line, int column)
{
    throw XmlReadError(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
}

QDomDocument parseStream(QIODevice &stream)
{
    const QString text = readUtf8FromStart(stream);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, false, &message, &line, &column))
        throwParseError(message, line, column);
    return document;
}

// The file's own encoding declaration applies, as the parser reads the bytes itself.
QDomDocument parseFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw XmlReadError(QStringLiteral("Cannot open '%1': %2").arg(fileName, file.errorString()));
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, false, &message, &line, &column))
        throwParseError(message, line, column);
    return document;
}

QString localName(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool matchesName(const QDomNode &node, const QString &name)
{
    const QString nodeName = node.nodeName();
    return nodeName == name || localName(nodeName) == name;
}

QDomNode walk(const QDomNode &node, const QStringList &steps, int stepIndex)
{
    if (stepIndex >= steps.size())
        return node;
    const PathStep step = TKurClass::ParsePathStep(steps.at(stepIndex));
    QDomNode result;
    if (!step.name.isEmpty()) {
        if (step.index != PathStep::Index::None) {
            // The indexed child decides alone: no other child is tried when its walk fails.
            int count = 0;
            for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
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
            for (QDomNode child = node.firstChild(); !child.isNull() && result.isNull(); child = child.nextSibling()) {
                if (matchesName(child, step.name))
                    result = walk(child, steps, stepIndex + 1);
            }
        }
    } else if (!step.attribute.isEmpty()) {
        result = node;
    }
    if (!result.isNull() && !step.attribute.isEmpty())
        result = result.toElement().attributeNode(step.attribute);
    return result;
}

int parseWholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

// en-US short date: month/day/year.
QDate parseUsDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

bool TKurClass::LoadDate(QIODevice &stream, QDate &dateTarih)
{
    return readDate(parseStream(stream), dateTarih);
}

bool TKurClass::LoadDate(const QString &fileName, QDate &dateTarih)
{
    try {
        return readDate(parseFile(fileName), dateTarih);
    } catch (const AppError &) {
        return false;
    }
}

bool TKurClass::LoadXmlInto(QIODevice &memoryStream, RecordSink &dataSet)
{
    return loadRows(parseStream(memoryStream), dataSet);
}

bool TKurClass::LoadXmlInto(const QString &fileName, RecordSink &dataSet)
{
    return loadRows(parseFile(fileName), dataSet);
}

QDomNode TKurClass::FindNodeByPath(const QDomNode &start, const QString &path)
{
    if (path.isEmpty() || start.isNull())
        return start;
    const QStringList steps = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // A path may name its start node as its first step.
    const int first = !steps.isEmpty() && localName(start.nodeName()) == steps.first() ? 1 : 0;
    return walk(start, steps, first);
}

PathStep TKurClass::ParsePathStep(const QString &step)
{
    PathStep result;
    QString rest = step;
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
    const QString indexText = close < 0 ? rest.mid(open + 1) : rest.mid(open + 1, close - open - 1);
    if (indexText == QLatin1String("*")) {
        result.index = PathStep::Index::FirstMatch;
    } else {
        result.index = PathStep::Index::Position;
        result.position = parseWholeNumber(indexText);
    }
    return result;
}

bool TKurClass::FindAttributeValue(const QDomNode &node, const QString &name, QString &value)
{
    const QDomNode attribute = node.attributes().namedItem(name);
    if (attribute.isNull())
        return false;
    value = attribute.nodeValue();
    return true;
}

QString TKurClass::FirstChildText(const QDomNode &node)
{
    return node.firstChild().nodeValue();
}

bool TKurClass::FillRecordFromElement(const QDomNode &currency, RecordSink &dataSet)
{
    try {
        for (QDomNode child = currency.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const int field = dataSet.fieldByName(child.nodeName());
            const QString text = FirstChildText(child);
            if (!text.isEmpty())
                dataSet.setFieldText(field, text);
        }
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool TKurClass::readDate(const QDomDocument &document, QDate &dateTarih)
{
    const QDomNode root = FindNodeByPath(document, RootPath);
    QString text;
    if (root.isNull() || !FindAttributeValue(root, QStringLiteral("Date"), text))
        return false;
    const QDate date = parseUsDate(text);
    if (!date.isValid())
        return false;
    dateTarih = date;
    return true;
}

bool TKurClass::loadRows(const QDomDocument &document, RecordSink &dataSet)
{
    const QDomNode root = FindNodeByPath(document, RootPath);
    if (root.isNull())
        return false;
    dataSet.open();
    for (QDomNode currency = root.firstChild(); !currency.isNull(); currency = currency.nextSibling()) {
        // Comments, processing instructions and stray text between currencies carry no currency.
        if (!currency.isElement())
            continue;
        dataSet.append();
        try {
            QString code;
            if (!FindAttributeValue(currency, QStringLiteral("CurrencyCode"), code)) {
                dataSet.cancel();
                return false;
            }
            dataSet.setFieldText(dataSet.fieldByName(QStringLiteral("CurrencyCode")), code);
            if (FillRecordFromElement(currency, dataSet))
                dataSet.post();
            else
                dataSet.cancel();
        } catch (...) {
            // Leave no half-filled record behind when the sink refuses the code or the post.
            dataSet.cancel();
            throw;
        }
    }
    return true;
}
