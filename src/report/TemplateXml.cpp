/*
 * Converts a ReportTemplate to XML and back. Writer walks the template and emits a <report>
 * element holding one <page>, the <variable> elements and the <band> elements with their objects
 * nested inside, leaving out attributes that equal their defaults. Reader parses the same
 * structure strictly: unknown elements, attributes and values are rejected, the ReportLimits
 * bounds are enforced, and every failure throws a ReportError naming the file and line. Both sides
 * share the default instances below, so an omitted attribute reads back as the value that was left
 * out. readFile and writeFile wrap this for files; writeFile goes through QSaveFile, so a failed
 * write leaves an existing file as it was.
 */
#include "TemplateXml.h"

#include "ReportError.h"
#include "ReportLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The values the writer compares against and the reader falls back on; a default changed in
// ReportTemplate.h changes what a file that omits that attribute reads as.
const ReportObject defaultObject;
const ReportBand defaultBand;
const ReportPageSetup defaultPage;

// --- writing -------------------------------------------------------------------------

QString number(double value)
{
    // Shortest form that reads back to the same double, always with '.' as the decimal point: 0.1
    // is written as "0.1", 10 as "10".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString colorText(const QColor &color)
{
    // Opaque colours are written as "#rrggbb" and translucent ones as "#aarrggbb", both of which
    // QColor::fromString reads back.
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString sidesText(const FrameSides &sides)
{
    // Four sides collapse to "all"; otherwise the set sides are joined in left, top, right, bottom
    // order, e.g. "left bottom".
    if (sides == FrameSides::all())
        return QStringLiteral("all");
    QStringList names;
    if (sides.left)
        names << QStringLiteral("left");
    if (sides.top)
        names << QStringLiteral("top");
    if (sides.right)
        names << QStringLiteral("right");
    if (sides.bottom)
        names << QStringLiteral("bottom");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(' '));
}

QString horizontalText(Qt::Alignment alignment)
{
    // The first matching flag wins in the order center, right, justify; anything else, including
    // no horizontal flag, is written as "left".
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString verticalText(Qt::Alignment alignment)
{
    // Neither top nor bottom counts as "center", which is what the reader assumes when valign is
    // absent.
    if (alignment & Qt::AlignTop)
        return QStringLiteral("top");
    if (alignment & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

const char *elementName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return "text";
    case ObjectKind::Line: return "line";
    case ObjectKind::Rectangle: return "rect";
    case ObjectKind::Image: return "image";
    }
    // Fallback for a value outside the enum, which the switch does not cover.
    return "text";
}

// Attributes equal to their default are left out; the reader puts the default back.
class Writer
{
public:
    explicit Writer(QByteArray *out) : m_xml(out) { m_xml.setAutoFormatting(true); m_xml.setAutoFormattingIndent(2); }

    // Writes page, variables and bands in that order; the reader accepts them in any order but
    // needs a page. Version "1" is the only one the reader accepts.
    void write(const ReportTemplate &t)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        if (!t.name.isEmpty())
            m_xml.writeAttribute(QStringLiteral("name"), t.name);
        writePage(t.page);
        for (const ReportVariable &variable : t.variables) {
            m_xml.writeStartElement(QStringLiteral("variable"));
            m_xml.writeAttribute(QStringLiteral("name"), variable.name);
            // The expression is the element's text; the writer escapes it, and the reader's
            // elementText gives it back unchanged.
            m_xml.writeCharacters(variable.expression);
            m_xml.writeEndElement();
        }
        for (const ReportBand &band : t.bands)
            writeBand(band);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void attribute(const char *name, const QString &value) { m_xml.writeAttribute(QString::fromLatin1(name), value); }
    // Exact comparison is enough because number() round-trips, so a value read back from a file
    // equals the default exactly.
    void numberIfNot(const char *name, double value, double fallback)
    {
        if (value != fallback)
            attribute(name, number(value));
    }
    void flagIfNot(const char *name, bool value, bool fallback)
    {
        if (value != fallback)
            attribute(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Sides are written only when at least one is set; the reader treats a missing frame attribute
    // as no sides.
    void frame(const ReportFrame &frame)
    {
        if (frame.sides.any())
            attribute("frame", sidesText(frame.sides));
        numberIfNot("frameWidth", frame.width, ReportFrame().width);
        if (frame.color != ReportFrame().color)
            attribute("frameColor", colorText(frame.color));
    }

    void writePage(const ReportPageSetup &page)
    {
        // Attributes written next still go on this empty element. Unlike object attributes, the
        // margins are always written, even at their defaults.
        m_xml.writeEmptyElement(QStringLiteral("page"));
        attribute("paper", page.paper);
        attribute("orientation", page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        attribute("left", number(page.leftMargin));
        attribute("top", number(page.topMargin));
        attribute("right", number(page.rightMargin));
        attribute("bottom", number(page.bottomMargin));
        frame(page.frame);
    }

    void writeBand(const ReportBand &band)
    {
        m_xml.writeStartElement(QStringLiteral("band"));
        attribute("kind", QString::fromLatin1(bandKindName(band.kind)));
        if (!band.name.isEmpty())
            attribute("name", band.name);
        // Height is always written because the reader requires it.
        attribute("height", number(band.height));
        if (!band.dataset.isEmpty())
            attribute("dataset", band.dataset);
        flagIfNot("repeatOnEveryPage", band.repeatOnEveryPage, defaultBand.repeatOnEveryPage);
        for (const ReportObject &object : band.objects)
            writeObject(object);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &o)
    {
        const ReportObject &d = defaultObject;
        m_xml.writeStartElement(QString::fromLatin1(elementName(o.kind)));
        if (!o.name.isEmpty())
            attribute("name", o.name);
        // All four geometry values are always written; the reader requires each of them.
        attribute("x", number(o.geometry.x()));
        attribute("y", number(o.geometry.y()));
        attribute("width", number(o.geometry.width()));
        attribute("height", number(o.geometry.height()));
        if (o.kind == ObjectKind::Text) {
            if (o.fontFamily != d.fontFamily)
                attribute("font", o.fontFamily);
            numberIfNot("size", o.fontSize, d.fontSize);
            flagIfNot("bold", o.bold, d.bold);
            flagIfNot("italic", o.italic, d.italic);
            flagIfNot("underline", o.underline, d.underline);
            if (o.textColor != d.textColor)
                attribute("color", colorText(o.textColor));
            // Compares the written forms rather than the flags, so only differences the file can
            // express are written; the default left and vertical-centre alignment writes neither
            // attribute.
            if (horizontalText(o.alignment) != horizontalText(d.alignment))
                attribute("align", horizontalText(o.alignment));
            if (verticalText(o.alignment) != verticalText(d.alignment))
                attribute("valign", verticalText(o.alignment));
            flagIfNot("wrap", o.wordWrap, d.wordWrap);
            if (!o.displayFormat.isEmpty())
                attribute("format", o.displayFormat);
        }
        frame(o.frame);
        // An invalid fill colour means no fill and is left out; the reader defaults to an invalid
        // colour.
        if (o.fill.isValid())
            attribute("fill", colorText(o.fill));
        if (o.kind == ObjectKind::Image) {
            if (!o.imageFile.isEmpty())
                attribute("file", o.imageFile);
            flagIfNot("keepAspect", o.keepAspect, d.keepAspect);
            // Embedded image bytes go in as base64 text; a file name and embedded bytes can both
            // be present.
            if (!o.imageData.isEmpty())
                m_xml.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
        } else if (o.kind == ObjectKind::Text && !o.text.isEmpty()) {
            m_xml.writeCharacters(o.text);
        }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

// --- reading -------------------------------------------------------------------------

class Reader
{
public:
    // The size is taken from the whole buffer so read() can reject an oversized template before
    // parsing any of it.
    Reader(const QByteArray &xml, const QString &fileName) : m_xml(xml), m_fileName(fileName), m_bytes(xml.size()) {}

    ReportTemplate read()
    {
        ReportTemplate t;
        if (m_bytes > ReportLimits::TemplateFileBytes)
            fail(QStringLiteral("şablon dosyası çok büyük (en çok %1 MB)").arg(ReportLimits::TemplateFileBytes >> 20));
        if (!m_xml.readNextStartElement())
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("boş dosya"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("kök öğe <report> değil"));
        const QXmlStreamAttributes attributes = m_xml.attributes();
        checkAttributes(attributes, {"version", "name"});
        const QString version = attributes.value(QLatin1String("version")).toString();
        if (version != QLatin1String("1"))
            fail(QStringLiteral("desteklenmeyen sürüm \"%1\"").arg(version));
        t.name = attributes.value(QLatin1String("name")).toString();
        bool pageSeen = false;
        // readNextStartElement returns false at the end of <report> or on an error; the error case
        // is checked after the loop.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("page")) {
                // A second <page> replaces the first.
                t.page = readPage();
                pageSeen = true;
            } else if (name == QLatin1String("variable")) {
                ReportVariable variable;
                checkAttributes(m_xml.attributes(), {"name"});
                variable.name = m_xml.attributes().value(QLatin1String("name")).toString();
                if (variable.name.isEmpty())
                    fail(QStringLiteral("değişkenin adı yok"));
                variable.expression = elementText();
                t.variables << variable;
                // Checked after appending, so the 1001st variable fails.
                if (t.variables.size() > ReportLimits::Variables)
                    fail(QStringLiteral("çok fazla değişken (en çok %1)").arg(ReportLimits::Variables));
            } else if (name == QLatin1String("band")) {
                t.bands << readBand();
                if (t.bands.size() > ReportLimits::Bands)
                    fail(QStringLiteral("çok fazla bant (en çok %1)").arg(ReportLimits::Bands));
            } else {
                fail(QStringLiteral("bilinmeyen öğe <%1>").arg(name.toString()));
            }
        }
        // Without this, malformed XML after the last good element would end the loop silently and
        // return a partial template.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (!pageSeen)
            fail(QStringLiteral("<page> öğesi yok"));
        return t;
    }

private:
    // Never returns; the line number is wherever the reader stands, so it points at or near the
    // offending element.
    [[noreturn]] void fail(const QString &message) const
    {
        throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1, satır %2: %3")
                              .arg(m_fileName)
                              .arg(m_xml.lineNumber())
                              .arg(message));
    }

    // Any attribute missing from `known` fails, so a misspelt attribute is reported rather than
    // silently read as its default.
    void checkAttributes(const QXmlStreamAttributes &attributes, std::initializer_list<const char *> known) const
    {
        for (const QXmlStreamAttribute &attribute : attributes) {
            bool ok = false;
            for (const char *name : known)
                ok = ok || attribute.name() == QLatin1String(name);
            if (!ok)
                fail(QStringLiteral("<%1> öğesinde bilinmeyen nitelik \"%2\"")
                         .arg(m_xml.name().toString(), attribute.name().toString()));
        }
    }

    QString elementText()
    {
        // A child element inside the text is an error, so variable expressions and object texts
        // are plain text only; the call leaves the reader on the element's end.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return text;
    }

    // An absent attribute gives `fallback`, or fails when `required`. Text that does not parse,
    // infinity, NaN or a magnitude above LargestLength fails: "1e6" fails, "-5" passes here and
    // callers check signs. Parsing uses '.' only, so "2,5" fails.
    double numberAttribute(const QXmlStreamAttributes &attributes, const char *name, double fallback,
                           bool required = false) const
    {
        const QStringView text = attributes.value(QLatin1String(name));
        // isNull tells an absent attribute from an empty one; x="" is present and fails as not a
        // number.
        if (text.isNull()) {
            if (required)
                fail(QStringLiteral("<%1> öğesinde \"%2\" niteliği yok").arg(m_xml.name().toString(), QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("\"%1\" niteliği sayı değil: \"%2\"").arg(QLatin1String(name), text.toString()));
        if (std::fabs(value) > ReportLimits::LargestLength)
            fail(QStringLiteral("\"%1\" niteliği çok büyük: \"%2\"").arg(QLatin1String(name), text.toString()));
        return value;
    }

    // Only the exact words "true" and "false" are accepted; "1" or "True" fails.
    bool flagAttribute(const QXmlStreamAttributes &attributes, const char *name, bool fallback) const
    {
        const QStringView text = attributes.value(QLatin1String(name));
        if (text.isNull())
            return fallback;
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        fail(QStringLiteral("\"%1\" niteliği true ya da false olmalı: \"%2\"").arg(QLatin1String(name), text.toString()));
    }

    QColor colorAttribute(const QXmlStreamAttributes &attributes, const char *name, const QColor &fallback) const
    {
        const QStringView text = attributes.value(QLatin1String(name));
        if (text.isNull())
            return fallback;
        // Accepts the hex forms colorText writes as well as colour names; anything QColor cannot
        // read fails.
        const QColor color = QColor::fromString(text);
        if (!color.isValid())
            fail(QStringLiteral("\"%1\" niteliği renk değil: \"%2\"").arg(QLatin1String(name), text.toString()));
        return color;
    }

    ReportFrame frameAttributes(const QXmlStreamAttributes &attributes) const
    {
        ReportFrame frame;
        const QString sides = attributes.value(QLatin1String("frame")).toString();
        // Tokens add up: "left top" sets two sides, "none" adds nothing, "none left" gives left. A
        // missing attribute is an empty string and gives no sides.
        for (const QString &side : sides.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                frame.sides = FrameSides::all();
            else if (side == QLatin1String("left"))
                frame.sides.left = true;
            else if (side == QLatin1String("top"))
                frame.sides.top = true;
            else if (side == QLatin1String("right"))
                frame.sides.right = true;
            else if (side == QLatin1String("bottom"))
                frame.sides.bottom = true;
            else if (side != QLatin1String("none"))
                fail(QStringLiteral("bilinmeyen çerçeve kenarı \"%1\"").arg(side));
        }
        frame.width = numberAttribute(attributes, "frameWidth", frame.width);
        frame.color = colorAttribute(attributes, "frameColor", frame.color);
        return frame;
    }

    ReportPageSetup readPage()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        checkAttributes(a, {"paper", "orientation", "left", "top", "right", "bottom", "frame", "frameWidth", "frameColor"});
        ReportPageSetup page;
        if (a.hasAttribute(QLatin1String("paper")))
            page.paper = a.value(QLatin1String("paper")).toString();
        // Checked even when the attribute is absent (the default A4 passes); the match is
        // case-sensitive, so "a4" fails.
        if (!QStringList{"A3", "A4", "A5", "Letter"}.contains(page.paper))
            fail(QStringLiteral("bilinmeyen kağıt \"%1\"").arg(page.paper));
        const QStringView orientation = a.value(QLatin1String("orientation"));
        if (!orientation.isNull() && orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("yön portrait ya da landscape olmalı: \"%1\"").arg(orientation.toString()));
        // An absent orientation reads as portrait.
        page.landscape = orientation == QLatin1String("landscape");
        page.leftMargin = numberAttribute(a, "left", defaultPage.leftMargin);
        page.topMargin = numberAttribute(a, "top", defaultPage.topMargin);
        page.rightMargin = numberAttribute(a, "right", defaultPage.rightMargin);
        page.bottomMargin = numberAttribute(a, "bottom", defaultPage.bottomMargin);
        page.frame = frameAttributes(a);
        // Any content of <page> is skipped unread.
        m_xml.skipCurrentElement();
        return page;
    }

    ReportBand readBand()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        checkAttributes(a, {"kind", "name", "height", "dataset", "repeatOnEveryPage"});
        ReportBand band;
        const QString kind = a.value(QLatin1String("kind")).toString();
        // A missing kind is an empty string, which matches no kind and fails.
        if (!bandKindFromName(kind, &band.kind))
            fail(QStringLiteral("bilinmeyen bant türü \"%1\"").arg(kind));
        band.name = a.value(QLatin1String("name")).toString();
        // Height has no default: a band without it fails.
        band.height = numberAttribute(a, "height", 0, true);
        if (band.height < 0)
            fail(QStringLiteral("bant yüksekliği eksi olamaz"));
        band.dataset = a.value(QLatin1String("dataset")).toString();
        // A MasterData band must name the dataset it walks.
        if (band.kind == BandKind::MasterData && band.dataset.isEmpty())
            fail(QStringLiteral("veri bandının \"dataset\" niteliği yok"));
        band.repeatOnEveryPage = flagAttribute(a, "repeatOnEveryPage", defaultBand.repeatOnEveryPage);
        // Every child element of a band is read as an object.
        while (m_xml.readNextStartElement()) {
            band.objects << readObject();
            // m_objects counts across all bands, so the limit holds for the template as a whole.
            if (++m_objects > ReportLimits::Objects)
                fail(QStringLiteral("çok fazla nesne (en çok %1)").arg(ReportLimits::Objects));
        }
        // Stops a parse error inside the band from passing as the band's end.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return band;
    }

    ReportObject readObject()
    {
        ReportObject o;
        const auto element = m_xml.name();
        if (element == QLatin1String("text"))
            o.kind = ObjectKind::Text;
        else if (element == QLatin1String("line"))
            o.kind = ObjectKind::Line;
        else if (element == QLatin1String("rect"))
            o.kind = ObjectKind::Rectangle;
        else if (element == QLatin1String("image"))
            o.kind = ObjectKind::Image;
        else
            fail(QStringLiteral("bilinmeyen nesne <%1>").arg(element.toString()));

        const QXmlStreamAttributes a = m_xml.attributes();
        // Each kind has its own attribute list: line and rect share the plain list, so a text-only
        // attribute such as "font" on a rect fails.
        switch (o.kind) {
        case ObjectKind::Text:
            checkAttributes(a, {"name", "x", "y", "width", "height", "font", "size", "bold", "italic", "underline",
                                "color", "align", "valign", "wrap", "format", "frame", "frameWidth", "frameColor",
                                "fill"});
            break;
        case ObjectKind::Image:
            checkAttributes(a, {"name", "x", "y", "width", "height", "frame", "frameWidth", "frameColor", "fill",
                                "file", "keepAspect"});
            break;
        default:
            checkAttributes(a, {"name", "x", "y", "width", "height", "frame", "frameWidth", "frameColor", "fill"});
        }
        o.name = a.value(QLatin1String("name")).toString();
        // The four geometry values are each required and bounded by LargestLength.
        o.geometry = QRectF(numberAttribute(a, "x", 0, true), numberAttribute(a, "y", 0, true),
                            numberAttribute(a, "width", 0, true), numberAttribute(a, "height", 0, true));
        o.frame = frameAttributes(a);
        o.fill = colorAttribute(a, "fill", QColor());
        if (o.kind == ObjectKind::Text) {
            if (a.hasAttribute(QLatin1String("font")))
                o.fontFamily = a.value(QLatin1String("font")).toString();
            o.fontSize = numberAttribute(a, "size", o.fontSize);
            // Font size must lie in (0, LargestFontSize]: 0 and 501 both fail.
            if (o.fontSize <= 0)
                fail(QStringLiteral("yazı boyu sıfırdan büyük olmalı"));
            if (o.fontSize > ReportLimits::LargestFontSize)
                fail(QStringLiteral("yazı boyu en çok %1 punto olabilir").arg(ReportLimits::LargestFontSize));
            // These fallbacks match the defaults the writer compares against, so omitted flags
            // read back as written.
            o.bold = flagAttribute(a, "bold", false);
            o.italic = flagAttribute(a, "italic", false);
            o.underline = flagAttribute(a, "underline", false);
            o.textColor = colorAttribute(a, "color", o.textColor);
            o.alignment = alignment(a);
            o.wordWrap = flagAttribute(a, "wrap", false);
            o.displayFormat = a.value(QLatin1String("format")).toString();
            if (!validFormat(o.displayFormat))
                fail(QStringLiteral("bilinmeyen biçim \"%1\"").arg(o.displayFormat));
            // Read last: elementText consumes the element up to its end, and the attributes were
            // already copied into `a`.
            o.text = elementText();
        } else if (o.kind == ObjectKind::Image) {
            o.imageFile = a.value(QLatin1String("file")).toString();
            o.keepAspect = flagAttribute(a, "keepAspect", true);
            // fromBase64 skips characters it cannot use, so only non-empty text that decodes to no
            // bytes at all, such as "!!!", is rejected.
            const QString data = elementText().trimmed();
            o.imageData = QByteArray::fromBase64(data.toLatin1());
            if (!data.isEmpty() && o.imageData.isEmpty())
                fail(QStringLiteral("resim verisi base64 değil"));
        } else {
            // Line and rectangle content is read and discarded, but a child element inside them
            // still fails.
            elementText();
        }
        return o;
    }

    Qt::Alignment alignment(const QXmlStreamAttributes &a) const
    {
        Qt::Alignment result;
        const QStringView h = a.value(QLatin1String("align"));
        // Absent attributes give left and vertical centre, the writer's defaults.
        if (h.isNull() || h == QLatin1String("left"))
            result |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            result |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            result |= Qt::AlignRight;
        else if (h == QLatin1String("justify"))
            result |= Qt::AlignJustify;
        else
            fail(QStringLiteral("bilinmeyen hizalama \"%1\"").arg(h.toString()));
        const QStringView v = a.value(QLatin1String("valign"));
        if (v.isNull() || v == QLatin1String("center"))
            result |= Qt::AlignVCenter;
        else if (v == QLatin1String("top"))
            result |= Qt::AlignTop;
        else if (v == QLatin1String("bottom"))
            result |= Qt::AlignBottom;
        else
            fail(QStringLiteral("bilinmeyen dikey hizalama \"%1\"").arg(v.toString()));
        return result;
    }

    static bool validFormat(const QString &format)
    {
        // The empty format is accepted and means the general display.
        if (format.isEmpty() || format == QLatin1String("money") || format == QLatin1String("number")
            || format == QLatin1String("date"))
            return true;
        if (!format.startsWith(QLatin1String("number:")))
            return false;
        bool ok = false;
        // Skips the seven characters of "number:". "number:2" passes; "number:5", "number:-1" and
        // "number:" (toInt fails) do not.
        const int decimals = format.mid(7).toInt(&ok);
        return ok && decimals >= 0 && decimals <= 4;
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    qint64 m_bytes = 0;
    // Counts objects across every band of the template for the Objects limit.
    int m_objects = 0;
};

} // namespace

namespace TemplateXml {

ReportTemplate read(const QByteArray &xml, const QString &fileName)
{
    return Reader(xml, fileName).read();
}

ReportTemplate readFile(const QString &path)
{
    auto fail = [&](const QString &why) {
        return ReportError(QStringLiteral("Rapor şablonu okunamadı: %1, satır 0: %2").arg(path, why));
    };
    // A device or a named pipe is no template: reading it would never end or never start.
    const QFileInfo info(path);
    // Only an existing non-file is rejected here; a missing path goes on to open(), which fails
    // with its own error.
    if (info.exists() && !info.isFile())
        throw fail(QStringLiteral("düzenli bir dosya değil"));
    if (info.size() > ReportLimits::TemplateFileBytes)
        throw fail(QStringLiteral("şablon dosyası çok büyük (en çok %1 MB)").arg(ReportLimits::TemplateFileBytes >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file.errorString());
    // Reading at most one byte past the limit means a file that grew after the size check still
    // exceeds the limit and is rejected by Reader without being loaded whole.
    return read(file.read(ReportLimits::TemplateFileBytes + 1), path);
}

QByteArray write(const ReportTemplate &reportTemplate)
{
    QByteArray out;
    Writer(&out).write(reportTemplate);
    return out;
}

void writeFile(const ReportTemplate &reportTemplate, const QString &path)
{
    QSaveFile file(path);
    // Serialises the whole template first; QSaveFile replaces the target only on commit, and a
    // failure at any step gives the same message with the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(write(reportTemplate)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Rapor şablonu yazılamadı: %1: %2").arg(path, file.errorString()));
}

} // namespace TemplateXml
