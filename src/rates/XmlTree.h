#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct XmlTreeData;
class XmlDocument;

// The text is not well-formed XML, is nested too deeply, or its file cannot be opened.
class XmlReadError : public AppError
{
public:
    using AppError::AppError;
};

// A node of an XmlDocument: the document itself, an element, an attribute, a text
// (or CDATA) node, a comment or a processing instruction. A null node is none of them.
// A node is valid as long as its document lives.
class XmlNode
{
public:
    XmlNode() = default;

    bool isNull() const { return m_tree == nullptr; }
    bool isElement() const;
    bool isAttribute() const;

    // Element and attribute names as written (with their prefix); "#document", "#text",
    // "#cdata-section", "#comment", or a processing instruction's target for the others.
    QString nodeName() const;
    // An attribute's value, the text of a text, comment or processing instruction; else empty.
    QString nodeValue() const;

    XmlNode parentNode() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    // The element's attribute called exactly `name`; null for other nodes or no such attribute.
    XmlNode attributeNode(const QString &name) const;

    bool operator==(const XmlNode &) const = default;

private:
    friend class XmlDocument;
    XmlNode(const XmlTreeData *tree, int index, bool attribute) : m_tree(tree), m_index(index), m_attribute(attribute) {}

    const XmlTreeData *m_tree = nullptr;
    int m_index = 0;
    bool m_attribute = false;
};

// An XML document read in one pass into a compact tree: a few integers per node, names
// stored once, all text in one buffer, so a large document costs little more memory than
// its text and frees without recursion. Text of whitespace alone is dropped. Nesting
// deeper than MaxDepth elements is refused as soon as it is met. Prefixes are kept as
// part of the names; no namespaces are resolved.
class XmlDocument
{
public:
    static constexpr int MaxDepth = 64;

    XmlDocument();
    XmlDocument(XmlDocument &&) noexcept;
    XmlDocument &operator=(XmlDocument &&) noexcept;
    ~XmlDocument();

    // Bytes: the encoding comes from the byte-order mark or the XML declaration, UTF-8
    // without either. Text: already decoded, an encoding declaration is not looked at.
    // Both throw XmlReadError with the parser's message and the place of the fault.
    static XmlDocument parse(const QByteArray &bytes);
    static XmlDocument parse(const QString &text);

    // The document node, above the root element.
    XmlNode node() const { return XmlNode(d.get(), 0, false); }

private:
    std::unique_ptr<XmlTreeData> d;
};
