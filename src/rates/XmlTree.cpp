/*
 * Reads XML in one streaming pass into a flat tree and serves read-only node handles over it.
 * TreeBuilder takes QXmlStreamReader tokens and appends a Node record for each, in document order,
 * to XmlTreeData's vector, linking it to its parent and to the parent's previous last child. Names
 * are stored once in a shared list, and every text and attribute value is appended to one buffer,
 * so nodes hold only offsets. An XmlNode is a tree pointer, an index and an attribute flag: with
 * the flag set the index points into the attribute vector, otherwise into the nodes.
 */
#include "XmlTree.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace {

enum class Kind : quint8 { Document, Element, Text, CData, Comment, Instruction };

// Links are indexes into the nodes vector, with -1 for none; the document node's parent stays -1.
struct Node
{
    Kind kind;
    int parent = -1;
    int firstChild = -1;
    int lastChild = -1;
    int nextSibling = -1;
    int name = -1;       // element or instruction target: index into the names
    int textStart = 0;   // text, comment or instruction data: a piece of the text buffer
    int textLength = 0;
    // An element's attributes are one contiguous run of the attribute vector, because startElement
    // pushes them all before any child is read.
    int firstAttribute = 0;
    int attributeCount = 0;
};

struct Attribute
{
    int owner;
    int name;
    int valueStart;
    int valueLength;
};

} // namespace

struct XmlTreeData
{
    // Index 0 is therefore always the document node, which XmlDocument::node and the builder's
    // starting m_current of 0 both depend on.
    XmlTreeData() { nodes.push_back({Kind::Document}); }

    std::vector<Node> nodes; // the document node first
    std::vector<Attribute> attributes;
    QStringList names;
    QString text;

    QString piece(int start, int length) const { return text.mid(start, length); }
};

namespace {

// Reads the whole document in one pass, appending nodes in document order.
class TreeBuilder
{
public:
    explicit TreeBuilder(XmlTreeData &tree) : m_tree(tree) {}

    // With namespace processing off, qualifiedName keeps any prefix and no URIs are resolved, so
    // lookups compare names exactly as written.
    void read(QXmlStreamReader &reader)
    {
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: startElement(reader); break;
            case QXmlStreamReader::EndElement:
                // Closing an element returns to its parent, and the depth falls so the limit
                // counts only open elements.
                m_current = m_tree.nodes[m_current].parent;
                --m_depth;
                break;
            case QXmlStreamReader::Characters:
                // CDATA is tested first, so a CDATA section of spaces is kept while a plain
                // whitespace run between tags is dropped.
                if (reader.isCDATA())
                    addText(Kind::CData, reader.text());
                else if (!reader.isWhitespace())
                    addText(Kind::Text, reader.text());
                break;
            case QXmlStreamReader::EntityReference: addText(Kind::Text, reader.text()); break;
            case QXmlStreamReader::Comment: addText(Kind::Comment, reader.text()); break;
            case QXmlStreamReader::ProcessingInstruction: {
                const int node = addText(Kind::Instruction, reader.processingInstructionData());
                m_tree.nodes[node].name = nameIndex(reader.processingInstructionTarget());
                break;
            }
            default: break; // declaration, DTD, end of document
            }
        }
        // A parse error ends the loop through atEnd, and only then is it turned into an exception;
        // the partly built tree is discarded with its document.
        if (reader.hasError())
            fail(reader, reader.errorString());
    }

private:
    [[noreturn]] static void fail(const QXmlStreamReader &reader, const QString &message)
    {
        // The parser's message is extended with the line and column where reading stopped.
        throw XmlReadError(QStringLiteral("%1 (satır %2, sütun %3)")
                               .arg(message)
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber()));
    }

    void startElement(QXmlStreamReader &reader)
    {
        // The count rises before the node is added, so with MaxDepth 64 the root is depth 1 and a
        // 65th nested element throws.
        if (++m_depth > XmlDocument::MaxDepth)
            fail(reader, QStringLiteral("Öğeler %1 düzeyden daha derin iç içe geçmiş").arg(XmlDocument::MaxDepth));
        const int node = addNode(Kind::Element);
        Node &element = m_tree.nodes[node];
        element.name = nameIndex(reader.qualifiedName());
        const QXmlStreamAttributes attributes = reader.attributes();
        element.firstAttribute = int(m_tree.attributes.size());
        element.attributeCount = int(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes) {
            const int start = int(m_tree.text.size());
            m_tree.text += attribute.value();
            m_tree.attributes.push_back({node, nameIndex(attribute.qualifiedName()), start, int(attribute.value().size())});
        }
        m_current = node;
    }

    int addText(Kind kind, QStringView text)
    {
        // The reader may hand over one text in several pieces; they make one node.
        const int last = m_tree.nodes[m_current].lastChild;
        // A new text piece merges with the previous sibling only when that sibling is text and its
        // piece ends at the end of the buffer, meaning nothing was appended since. For example,
        // "a", "&" and "b" delivered separately become one node "a&b". Comment, CDATA and
        // instruction pieces always get their own nodes.
        if (kind == Kind::Text && last >= 0 && m_tree.nodes[last].kind == Kind::Text
            && m_tree.nodes[last].textStart + m_tree.nodes[last].textLength == m_tree.text.size()) {
            m_tree.text += text;
            m_tree.nodes[last].textLength += int(text.size());
            return last;
        }
        const int node = addNode(kind);
        m_tree.nodes[node].textStart = int(m_tree.text.size());
        m_tree.nodes[node].textLength = int(text.size());
        m_tree.text += text;
        return node;
    }

    int addNode(Kind kind)
    {
        // The parent reference is taken only after push_back, because growing the vector can move
        // every Node and would leave an earlier reference dangling.
        const int node = int(m_tree.nodes.size());
        Node added{kind};
        added.parent = m_current;
        m_tree.nodes.push_back(added);
        Node &parent = m_tree.nodes[m_current];
        if (parent.lastChild >= 0)
            m_tree.nodes[parent.lastChild].nextSibling = node;
        else
            parent.firstChild = node;
        parent.lastChild = node;
        return node;
    }

    // Each distinct name is stored once; the hash exists only while building.
    int nameIndex(QStringView name)
    {
        const QString key = name.toString();
        const auto found = m_names.constFind(key);
        if (found != m_names.constEnd())
            return *found;
        const int index = int(m_tree.names.size());
        m_tree.names << key;
        m_names.insert(key, index);
        return index;
    }

    XmlTreeData &m_tree;
    QHash<QString, int> m_names;
    int m_current = 0;
    int m_depth = 0;
};

} // namespace

bool XmlNode::isElement() const
{
    return m_tree && !m_attribute && m_tree->nodes[m_index].kind == Kind::Element;
}

bool XmlNode::isAttribute() const
{
    return m_tree && m_attribute;
}

QString XmlNode::nodeName() const
{
    if (!m_tree)
        return {};
    // For an attribute, m_index points into the attribute vector, not the nodes.
    if (m_attribute)
        return m_tree->names[m_tree->attributes[m_index].name];
    const Node &node = m_tree->nodes[m_index];
    switch (node.kind) {
    case Kind::Document: return QStringLiteral("#document");
    case Kind::Text: return QStringLiteral("#text");
    case Kind::CData: return QStringLiteral("#cdata-section");
    case Kind::Comment: return QStringLiteral("#comment");
    case Kind::Element:
    case Kind::Instruction: return m_tree->names[node.name];
    }
    return {};
}

QString XmlNode::nodeValue() const
{
    if (!m_tree)
        return {};
    if (m_attribute) {
        const Attribute &attribute = m_tree->attributes[m_index];
        return m_tree->piece(attribute.valueStart, attribute.valueLength);
    }
    const Node &node = m_tree->nodes[m_index];
    // Document and element nodes own no text piece, so their value is empty even when they contain
    // text children.
    if (node.kind == Kind::Document || node.kind == Kind::Element)
        return {};
    return m_tree->piece(node.textStart, node.textLength);
}

XmlNode XmlNode::parentNode() const
{
    if (!m_tree)
        return {};
    // An attribute's parent is null, as in the DOM.
    const int parent = m_attribute ? -1 : m_tree->nodes[m_index].parent;
    return parent < 0 ? XmlNode() : XmlNode(m_tree, parent, false);
}

XmlNode XmlNode::firstChild() const
{
    // Attributes are never linked into the child and sibling chains, so navigation from them
    // yields null.
    if (!m_tree || m_attribute)
        return {};
    const int child = m_tree->nodes[m_index].firstChild;
    return child < 0 ? XmlNode() : XmlNode(m_tree, child, false);
}

XmlNode XmlNode::nextSibling() const
{
    if (!m_tree || m_attribute)
        return {};
    const int sibling = m_tree->nodes[m_index].nextSibling;
    return sibling < 0 ? XmlNode() : XmlNode(m_tree, sibling, false);
}

XmlNode XmlNode::attributeNode(const QString &name) const
{
    if (!isElement())
        return {};
    const Node &node = m_tree->nodes[m_index];
    // This is a linear scan returning the first match, and the comparison is on the full written
    // name, so "x:Date" does not match "Date".
    for (int i = node.firstAttribute; i < node.firstAttribute + node.attributeCount; ++i)
        if (m_tree->names[m_tree->attributes[i].name] == name)
            return XmlNode(m_tree, i, true);
    return {};
}

XmlDocument::XmlDocument() : d(std::make_unique<XmlTreeData>()) {}
XmlDocument::XmlDocument(XmlDocument &&) noexcept = default;
XmlDocument &XmlDocument::operator=(XmlDocument &&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(const QByteArray &bytes)
{
    XmlDocument document;
    QXmlStreamReader reader(bytes);
    // The builder is a temporary. The tree lives on the heap behind the unique_ptr, so XmlNode
    // handles keep pointing at the same data after the document is moved out.
    TreeBuilder(*document.d).read(reader);
    return document;
}

XmlDocument XmlDocument::parse(const QString &text)
{
    XmlDocument document;
    QXmlStreamReader reader(text);
    TreeBuilder(*document.d).read(reader);
    return document;
}
