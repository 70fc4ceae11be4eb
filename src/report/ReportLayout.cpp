/*
 * Turns a report template and its open datasets into prepared pages of placed objects. LayoutRun
 * first compiles every bracketed expression in text objects and variables into CompiledExpression
 * entries. Each name becomes a dataset field, a variable, the page number, the total page count,
 * today's date, or a SUM/COUNT aggregate slot, so faults surface before any page exists. run()
 * then walks the bands in template order, evaluating texts as each band is placed, breaking pages
 * with headers and footers around data rows, and finally fills in the total page count and picture
 * bytes. check() compiles the same text with unknown names tolerated and collects faults per band
 * and object instead of stopping at the first one.
 */
#include "ReportLayout.h"

#include "Currency.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "Errors.h"
#include "ReportError.h"
#include "ReportImages.h"
#include "ReportLimits.h"
#include "TextFit.h"
#include "TurkishFormat.h"

#include <QDate>
#include <QDir>

#include <muParser.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Replaced by the page count once every page is laid out.
const QString TotalPagesMark = QStringLiteral("\x01TotalPages\x01");

// The muParser function ROUND(value, decimals). The decimals are rounded to the nearest integer
// and clamped to 0..4, so 2.6 gives 3 places, 7 gives 4 and -1 gives 0. The value is then rounded
// half-up through Currency and DisplayFormat.
double roundTo(double value, double decimals)
{
    // Infinite, NaN and huge values skip rounding and come back unchanged, so the conversion to
    // Currency is never asked to hold them.
    if (!std::isfinite(value) || std::fabs(value) >= 9e14)
        return value; // left for the caller's range check
    const int places = int(std::lround(decimals));
    return DisplayFormat::roundHalfUp(Currency::fromDouble(value), qBound(0, places, 4)).toDouble();
}

// Everything an expression can name, resolved at compile time.
struct Reference
{
    // Field is the default kind, so a name left unresolved in check mode becomes a Field reference
    // with source and field still -1.
    enum Kind { Field, Variable, Page, TotalPages, Today, Aggregate };
    Kind kind = Field;
    int source = -1;   // dataset slot, variable slot or aggregate slot
    int field = -1;    // Field: field index of the dataset
};

class LayoutRun;

// One [ ... ] expression: a single reference handed on as it is (text, number,
// date), or arithmetic compiled once into a muParser over slots the run fills.
class CompiledExpression
{
public:
    QString text;                      // as written, for messages
    std::vector<Reference> references; // slot i of the parser is references[i]
    // Present only when the expression is not a single reference. values[i] is bound to the parser
    // variable "_ri", and evaluate() writes each reference's number there before Eval().
    std::unique_ptr<mu::Parser> parser;
    std::unique_ptr<double[]> values;
    // True when the whole expression is one reference, e.g. [Customer.Name]. evaluate() then
    // returns that value untouched (text, date, number) instead of forcing it through the parser
    // as a number.
    bool singleReference = false;
};

// One piece of an object's text: literal characters, or an expression that is evaluated and
// formatted each time the object is placed.
struct Segment
{
    QString literal;
    int expression = -1; // index into LayoutRun::m_expressions, -1 for literal text
};

// The text of one object split at its [ ] expressions; textOf() joins the pieces in order.
struct CompiledText
{
    QVector<Segment> segments;
};

// A dataset used by the template, shared by every reference to it. row is the current row that
// Field references read. dataset is null only in check mode, for a name the input lacks.
struct DatasetSlot
{
    QString name;
    Dataset *dataset = nullptr;
    int row = 0;
};

// A variable is worked out once for each state of the run (row, page, sums):
// `value` holds the result of generation `generation`.
struct VariableSlot
{
    QString name;
    // Index into m_expressions, set once all variable slots exist.
    int expression = -1;
    // Set while this variable's expression is being evaluated, so a variable that reaches itself,
    // directly or through others, is caught instead of recursing.
    bool evaluating = false;
    // Starts at 0 while m_generation starts at 1 and only grows, so the first read always
    // evaluates.
    quint64 generation = 0;
    QVariant value;
};

// One SUM or COUNT in an expression. accumulate() adds to sum once for every row of the named
// MasterData band; COUNT adds 1 per row.
struct AggregateSlot
{
    int band = -1;       // index into the template's bands
    int expression = -1; // -1: COUNT
    Currency sum;
};

// One layout or one check of one template. It keeps references to the input, so the input must
// outlive the run, and input.reportTemplate is dereferenced on construction and must be set.
class LayoutRun
{
public:
    explicit LayoutRun(const ReportInput &input, bool namesUnchecked = false)
        : m_input(input), m_template(*input.reportTemplate), m_namesUnchecked(namesUnchecked)
    {
    }

    PreparedReport run();
    QVector<ExpressionFault> check();

private:
    // --- compiling -----------------------------------------------------------------
    void compileVariables();
    CompiledText compileText(const QString &text, int defaultDataset, const QString &where);
    int compileExpression(const QString &text, int defaultDataset, const QString &where);
    Reference resolve(const QString &name, const QString &field, bool qualified, int defaultDataset,
                      const QString &where);
    int datasetSlot(const QString &reportName, const QString &where);
    int defaultDatasetOf(const ReportBand &band);
    // Never returns: every compile and evaluation fault leaves through a ReportError that names
    // the place.
    [[noreturn]] void fail(const QString &where, const QString &message) const;
    void checkTemplateSize() const;

    // --- evaluating ----------------------------------------------------------------
    QVariant evaluate(int expression);
    QVariant referenceValue(const Reference &reference);
    double numberOf(const QVariant &value, const CompiledExpression &expression) const;
    QString textOf(const CompiledText &text, const QString &format);

    // --- laying out -----------------------------------------------------------------
    void newPage(bool first = false);
    void finishPage();
    void place(int band);
    // Whether a band of this height still fits above the room kept for the column and page
    // footers.
    bool fits(double height) const;
    void ensureRoom(double height);
    void walkDataBand(int band);
    void accumulate(int band);
    // Something an expression reads has changed: worked-out variables are stale.
    void stateChanged() { ++m_generation; }
    // Reads every picture the template names by file, keyed by that name, before any page is made.
    QHash<QString, QByteArray> readImages();
    void placeImages(const QHash<QString, QByteArray> &files);

    const ReportInput &m_input;
    const ReportTemplate &m_template;
    std::vector<CompiledExpression> m_expressions;
    // Indexed like m_template.bands and then band.objects; non-text objects hold an empty entry so
    // the indexes line up.
    QVector<QVector<CompiledText>> m_texts; // per band, per object
    QVector<DatasetSlot> m_datasets;
    QVector<VariableSlot> m_variables;
    QVector<AggregateSlot> m_aggregates;

    PreparedReport m_report;
    // The page's printable area; band objects are shifted by its left edge and by m_y.
    QRectF m_area;
    // Top of the next band on the current page.
    double m_y = 0;
    // Whether a band has been placed since the page's headers. ensureRoom() never breaks a page
    // that holds only headers, so a band taller than a page cannot loop forever.
    bool m_pageHasBody = false;
    // A DataHeader band with repeatOnEveryPage, placed again after each page break until its data
    // band ends.
    int m_repeatHeader = -1;
    QString m_placing; // the object being filled in, for messages
    // Bumped by stateChanged(); a variable whose generation equals it returns its cached value.
    quint64 m_generation = 1;
    int m_evaluationDepth = 0; // variables within variables while evaluating
    // Running totals for the whole report, checked in place() against ReportLimits.
    qint64 m_placedObjects = 0;
    qint64 m_characters = 0;
    const bool m_namesUnchecked; // check(): unknown names compile to empty references
    // The first band of each kind, or -1; set in run() before the first page is made.
    int m_pageHeader = -1, m_columnHeader = -1, m_columnFooter = -1, m_pageFooter = -1;
};

// Wraps the place and the message into one ReportError text, so callers and check() see one
// exception type.
[[noreturn]] void LayoutRun::fail(const QString &where, const QString &message) const
{
    throw ReportError(QStringLiteral("Rapor hazırlanamadı (%1): %2").arg(where, message));
}

// Templates made in code or by the designer meet the reader's limits here.
void LayoutRun::checkTemplateSize() const
{
    // An unnamed template is named by a fixed word in messages.
    const QString where = m_template.name.isEmpty() ? QStringLiteral("şablon") : m_template.name;
    if (m_template.bands.size() > ReportLimits::Bands)
        fail(where, QStringLiteral("çok fazla bant (en çok %1)").arg(ReportLimits::Bands));
    // The program's and the template's variables are counted together, before compileVariables()
    // drops template variables the program overrides.
    if (m_template.variables.size() + m_input.variables.size() > ReportLimits::Variables)
        fail(where, QStringLiteral("çok fazla değişken (en çok %1)").arg(ReportLimits::Variables));
    qsizetype objects = 0;
    for (const ReportBand &band : m_template.bands)
        objects += band.objects.size();
    if (objects > ReportLimits::Objects)
        fail(where, QStringLiteral("çok fazla nesne (en çok %1)").arg(ReportLimits::Objects));
}

// Looks first among the slots already in use, ignoring case, so every reference to a dataset
// shares one slot and one current row. Otherwise it looks the name up upper-cased in the input. A
// missing dataset fails, except in check mode where it gets a slot with no dataset; a closed
// dataset fails in both modes.
int LayoutRun::datasetSlot(const QString &reportName, const QString &where)
{
    for (int i = 0; i < m_datasets.size(); ++i)
        if (m_datasets[i].name.compare(reportName, Qt::CaseInsensitive) == 0)
            return i;
    Dataset *dataset = m_input.datasets.value(reportName.toUpper()).data();
    if (!dataset && m_namesUnchecked) {
        m_datasets.append({reportName, nullptr, 0});
        return int(m_datasets.size() - 1);
    }
    if (!dataset)
        fail(where, QStringLiteral("\"%1\" adında rapor veri kümesi yok").arg(reportName));
    if (!dataset->isOpen())
        fail(where, QStringLiteral("\"%1\" veri kümesi açık değil").arg(reportName));
    m_datasets.append({reportName, dataset, 0});
    return int(m_datasets.size() - 1);
}

// A MasterData band with a dataset name uses its own dataset. Every other band, and a MasterData
// band with no name, uses the dataset of the first MasterData band. Returns -1 when the template
// has no MasterData band.
int LayoutRun::defaultDatasetOf(const ReportBand &band)
{
    const QString *name = &band.dataset;
    if (band.kind != BandKind::MasterData || name->isEmpty()) {
        name = nullptr;
        for (const ReportBand &other : m_template.bands)
            if (other.kind == BandKind::MasterData) {
                name = &other.dataset;
                break;
            }
    }
    if (!name)
        return -1;
    return datasetSlot(*name, band.name);
}

// Qualified names (dataset.field) always mean a field. Unqualified names are tried in a fixed
// order: variables, then Page, TotalPages and Date, then a field of the default dataset. A
// variable named "page" therefore hides the page number.
Reference LayoutRun::resolve(const QString &name, const QString &field, bool qualified, int defaultDataset,
                             const QString &where)
{
    Reference reference;
    if (qualified) {
        reference.source = datasetSlot(name, where);
        const Dataset *dataset = m_datasets[reference.source].dataset;
        // In check mode a slot without a dataset yields field -1, which is allowed through below.
        reference.field = dataset ? dataset->fieldIndex(field) : -1;
        if (reference.field < 0 && !m_namesUnchecked)
            fail(where, QStringLiteral("\"%1\" veri kümesinde \"%2\" alanı yok").arg(name, field));
        return reference;
    }
    for (int i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            reference.kind = Reference::Variable;
            reference.source = i;
            return reference;
        }
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
        reference.kind = Reference::Page;
        return reference;
    }
    if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
        reference.kind = Reference::TotalPages;
        return reference;
    }
    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        reference.kind = Reference::Today;
        return reference;
    }
    // The default dataset only supplies fields when the slot has a real dataset behind it.
    if (defaultDataset >= 0 && m_datasets[defaultDataset].dataset) {
        reference.source = defaultDataset;
        reference.field = m_datasets[defaultDataset].dataset->fieldIndex(name);
        if (reference.field >= 0)
            return reference;
    }
    // In check mode an unknown name compiles to an empty Field reference; check() never evaluates,
    // so it is never read.
    if (m_namesUnchecked)
        return reference;
    fail(where, QStringLiteral("\"%1\" bilinmeyen bir ad").arg(name));
}

// Rewrites the expression for muParser: every reference becomes a slot "_rN",
// SUM(expression, Band) and COUNT(Band) become aggregate slots.
int LayoutRun::compileExpression(const QString &text, int defaultDataset, const QString &where)
{
    // The expression count includes SUM's inner expressions, since they are compiled through this
    // same method.
    if (m_expressions.size() >= size_t(ReportLimits::Expressions))
        fail(where, QStringLiteral("şablonda çok fazla ifade var (en çok %1)").arg(ReportLimits::Expressions));
    if (text.size() > ReportLimits::ExpressionLength)
        fail(where, QStringLiteral("ifade çok uzun (en çok %1 karakter)").arg(ReportLimits::ExpressionLength));
    // Counts raw parentheses, including any inside a quoted field name. Only opening ones are
    // measured against the nesting limit.
    int parentheses = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('(') && ++parentheses > ReportLimits::NestingDepth)
            fail(where, QStringLiteral("ifadede çok fazla iç içe parantez var (en çok %1)").arg(ReportLimits::NestingDepth));
        if (c == QLatin1Char(')'))
            --parentheses;
    }
    CompiledExpression compiled;
    compiled.text = text;
    QString rewritten;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    auto skipSpaces = [&](qsizetype at) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        return at;
    };
    // The slot number is the reference's position, so "Qty * Price + 1" becomes "_r0 * _r1 + 1".
    auto addReference = [&](const Reference &reference) {
        rewritten += QStringLiteral("_r%1").arg(compiled.references.size());
        compiled.references.push_back(reference);
    };

    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        // Expressions carry no string literals: a quote may appear only around a field name after
        // a dot.
        if (c == QLatin1Char('"'))
            fail(where, QStringLiteral("ifadede tırnak yeri yanlış: [%1]").arg(text));
        // Operators, digits, spaces and parentheses are copied into the rewritten text unchanged.
        if (!isNameStart(c)) {
            rewritten += c;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const QString name = text.mid(at, end - at);
        qsizetype next = skipSpaces(end);
        // A name followed by a dot, spaces allowed, is dataset.field. The field is either quoted,
        // so it may hold spaces (Orders."Unit Price"), or a plain run of name characters.
        if (next < text.size() && text[next] == QLatin1Char('.')) {
            // dataset."FIELD" or dataset.FIELD
            next = skipSpaces(next + 1);
            QString field;
            if (next < text.size() && text[next] == QLatin1Char('"')) {
                const qsizetype close = text.indexOf(QLatin1Char('"'), next + 1);
                if (close < 0)
                    fail(where, QStringLiteral("kapanmayan tırnak: [%1]").arg(text));
                field = text.mid(next + 1, close - next - 1);
                next = close + 1;
            } else {
                qsizetype fieldEnd = next;
                while (fieldEnd < text.size() && isNameChar(text[fieldEnd]))
                    ++fieldEnd;
                field = text.mid(next, fieldEnd - next);
                next = fieldEnd;
            }
            addReference(resolve(name, field, true, defaultDataset, where));
            at = next;
            continue;
        }
        // A name whose next non-space character is '(' is a function call.
        const bool call = next < text.size() && text[next] == QLatin1Char('(');
        const QString upper = name.toUpper();
        // From the opening parenthesis, depth is tracked until it returns to 0; the last comma at
        // depth 1 separates the band name. In SUM(Qty*(Price+1), Lines) the inner expression is
        // "Qty*(Price+1)" and the band is "Lines". COUNT(Lines) has no comma, so the whole inside
        // is the band name.
        if (call && (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT"))) {
            int depth = 0;
            qsizetype close = next;
            qsizetype lastComma = -1;
            for (; close < text.size(); ++close) {
                if (text[close] == QLatin1Char('('))
                    ++depth;
                else if (text[close] == QLatin1Char(')') && --depth == 0)
                    break;
                else if (text[close] == QLatin1Char(',') && depth == 1)
                    lastComma = close;
            }
            if (close >= text.size())
                fail(where, QStringLiteral("kapanmayan parantez: [%1]").arg(text));
            const QString inner = text.mid(next + 1, close - next - 1);
            const QString bandName = (lastComma < 0 ? inner : text.mid(lastComma + 1, close - lastComma - 1)).trimmed();
            int band = -1;
            // Only MasterData bands qualify; if several share the name, the last one wins.
            for (int i = 0; i < m_template.bands.size(); ++i)
                if (m_template.bands[i].kind == BandKind::MasterData
                    && m_template.bands[i].name.compare(bandName, Qt::CaseInsensitive) == 0)
                    band = i;
            if (band < 0)
                fail(where, QStringLiteral("%1 için \"%2\" adında veri bandı yok").arg(upper, bandName));
            AggregateSlot aggregate;
            aggregate.band = band;
            if (upper == QLatin1String("SUM")) {
                if (lastComma < 0)
                    fail(where, QStringLiteral("SUM(ifade, bant) iki değer alır: [%1]").arg(text));
                // The inner expression is compiled with the summed band's own default dataset, so
                // its fields read that band's rows. It is stored before the outer expression.
                aggregate.expression = compileExpression(text.mid(next + 1, lastComma - next - 1),
                                                         defaultDatasetOf(m_template.bands[band]), where);
            } else if (lastComma >= 0) {
                fail(where, QStringLiteral("COUNT(bant) tek değer alır: [%1]").arg(text));
            }
            // COUNT keeps expression -1, which accumulate() treats as adding 1.
            m_aggregates.append(aggregate);
            Reference reference;
            reference.kind = Reference::Aggregate;
            reference.source = int(m_aggregates.size() - 1);
            addReference(reference);
            at = close + 1;
            continue;
        }
        // Any other call passes through by name; muParser rejects unknown functions in SetExpr or
        // Eval below.
        if (call) { // a muParser function: ROUND, min, max, abs...
            rewritten += name;
            at = end;
            continue;
        }
        addReference(resolve(name, QString(), false, defaultDataset, where));
        at = end;
    }

    // Only when the rewritten text is exactly "_r0" apart from surrounding spaces. "(_r0)" or "_r0
    // + 0" goes through the parser and yields a number.
    compiled.singleReference = compiled.references.size() == 1 && rewritten.trimmed() == QLatin1String("_r0");
    if (!compiled.singleReference) {
        // At least one element, so a constant expression such as "2*3" still has an array.
        compiled.values = std::make_unique<double[]>(std::max<size_t>(compiled.references.size(), 1));
        compiled.parser = std::make_unique<mu::Parser>();
        try {
            compiled.parser->DefineFun("ROUND", roundTo);
            // The parser keeps these addresses. They point into the heap array owned by the
            // unique_ptr, so moving `compiled` into m_expressions leaves them valid.
            for (size_t i = 0; i < compiled.references.size(); ++i)
                compiled.parser->DefineVar("_r" + std::to_string(i), &compiled.values[i]);
            compiled.parser->SetExpr(rewritten.toStdString());
            // Evaluating once with every slot at 0 makes syntax faults surface at compile time;
            // the result is discarded.
            compiled.parser->Eval(); // parses into byte code once, here
        } catch (const mu::Parser::exception_type &error) {
            fail(where, QStringLiteral("[%1]: %2").arg(text, QString::fromStdString(error.GetMsg())));
        }
    }
    m_expressions.push_back(std::move(compiled));
    return int(m_expressions.size() - 1);
}

// Splits text at '[' into literal and expression segments. "[[" stands for one literal '[': "a[[b"
// gives the segments "a[" and "b".
CompiledText LayoutRun::compileText(const QString &text, int defaultDataset, const QString &where)
{
    CompiledText compiled;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        if (open < 0) {
            compiled.segments.append({text.mid(at), -1});
            break;
        }
        if (open + 1 < text.size() && text[open + 1] == QLatin1Char('[')) {
            compiled.segments.append({text.mid(at, open + 1 - at), -1});
            at = open + 2;
            continue;
        }
        if (open > at)
            compiled.segments.append({text.mid(at, open - at), -1});
        // Brackets nest: [a[1]] is not valid, but quotes may hold ']'.
        const qsizetype close = expressionEnd(text, open);
        // An end at or past the text's length means no closing bracket was found.
        if (close >= text.size())
            fail(where, QStringLiteral("kapanmayan köşeli parantez: %1").arg(text));
        compiled.segments.append({QString(), compileExpression(text.mid(open + 1, close - open - 1),
                                                               defaultDataset, where)});
        at = close + 1;
    }
    return compiled;
}

void LayoutRun::compileVariables()
{
    // Variables set by the program win over the template's own of the same name.
    QVector<QPair<QString, QString>> definitions;
    for (auto it = m_input.variables.begin(); it != m_input.variables.end(); ++it)
        definitions.append({m_input.variableNames.value(it.key(), it.key()), it.value()});
    for (const ReportVariable &variable : m_template.variables)
        if (!m_input.variables.contains(variable.name.toUpper()))
            definitions.append({variable.name, variable.expression});
    // Every slot exists before any expression is compiled, so a variable may name one defined
    // after it. A variable naming itself compiles, and is caught when evaluated.
    for (const auto &definition : definitions)
        m_variables.append({definition.first, -1, false, 0, QVariant()});
    // Variables read unqualified fields from the first MasterData band's dataset, whatever band
    // they are used in.
    const int defaultDataset = [&] {
        for (const ReportBand &band : m_template.bands)
            if (band.kind == BandKind::MasterData)
                return defaultDatasetOf(band);
        return -1;
    }();
    for (int i = 0; i < definitions.size(); ++i)
        m_variables[i].expression = compileExpression(definitions[i].second, defaultDataset, definitions[i].first);
}

QVariant LayoutRun::referenceValue(const Reference &reference)
{
    switch (reference.kind) {
    case Reference::Field: {
        const DatasetSlot &slot = m_datasets[reference.source];
        // A row outside the dataset, such as -1 after a data band with no rows, reads as an empty
        // value, which numberOf() turns into 0.
        if (slot.row < 0 || slot.row >= slot.dataset->rowCount())
            return QVariant();
        return slot.dataset->valueAt(slot.row, reference.field);
    }
    case Reference::Variable: {
        VariableSlot &variable = m_variables[reference.source];
        // Within one generation a variable is worked out once, however many objects read it.
        if (variable.generation == m_generation)
            return variable.value;
        if (variable.evaluating)
            fail(variable.name, QStringLiteral("değişken kendini kullanıyor"));
        if (m_evaluationDepth >= ReportLimits::NestingDepth)
            fail(variable.name, QStringLiteral("değişkenler çok derin iç içe (en çok %1)").arg(ReportLimits::NestingDepth));
        variable.evaluating = true;
        ++m_evaluationDepth;
        QVariant value;
        // The flag and the depth are restored before the fault travels on, so the variable is not
        // left marked as being evaluated.
        try {
            value = evaluate(variable.expression);
        } catch (...) {
            variable.evaluating = false;
            --m_evaluationDepth;
            throw;
        }
        variable.evaluating = false;
        --m_evaluationDepth;
        variable.value = value;
        variable.generation = m_generation;
        return value;
    }
    case Reference::Page:
        // Pages are appended as they are made, so the current count is the current page's number.
        return double(m_report.pages.size());
    case Reference::TotalPages:
        // A marker text replaced in run() once the page count is known.
        return TotalPagesMark;
    case Reference::Today:
        // Today's date at midnight, read again at every evaluation.
        return QDateTime(QDate::currentDate(), QTime(0, 0));
    case Reference::Aggregate:
        // The running sum so far; in its own band it already includes the current row, since
        // accumulate() runs before place().
        return m_aggregates[reference.source].sum.toDouble();
    }
    return QVariant();
}

// Invalid or null values give 0, anything QVariant converts gives that number, and empty text
// gives 0. Other text is parsed as a Turkish-formatted number, and a failure names the expression
// and the text.
double LayoutRun::numberOf(const QVariant &value, const CompiledExpression &expression) const
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    double number = value.toDouble(&ok);
    if (ok)
        return number;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    try {
        return TurkishFormat::parseNumber(text);
    } catch (const ConversionError &) {
        fail(m_placing, QStringLiteral("[%1]: \"%2\" bir sayı değil").arg(expression.text, text));
    }
}

// A single reference is returned as it is. Otherwise each reference is turned into a number in its
// parser slot, and the byte code compiled in compileExpression() is run.
QVariant LayoutRun::evaluate(int index)
{
    CompiledExpression &expression = m_expressions[size_t(index)];
    if (expression.singleReference)
        return referenceValue(expression.references.front());
    for (size_t i = 0; i < expression.references.size(); ++i)
        expression.values[i] = numberOf(referenceValue(expression.references[i]), expression);
    double result = 0;
    try {
        result = expression.parser->Eval();
    } catch (const mu::Parser::exception_type &error) {
        fail(m_placing, QStringLiteral("[%1]: %2").arg(expression.text, QString::fromStdString(error.GetMsg())));
    }
    // Division by zero and similar results come out infinite or NaN from muParser and are refused
    // here.
    if (!std::isfinite(result))
        fail(m_placing, QStringLiteral("[%1]: sonuç bir sayı değil (sıfıra bölme?)").arg(expression.text));
    try {
        // Floating-point noise never reaches a figure: results are Currency values.
        return Currency::fromDouble(result).toDouble();
    } catch (const ConversionError &error) {
        fail(m_placing, QStringLiteral("[%1]: %2").arg(expression.text, error.message()));
    }
}

QString LayoutRun::textOf(const CompiledText &text, const QString &format)
{
    QString result;
    for (const Segment &segment : text.segments)
        result += segment.expression < 0 ? segment.literal : DisplayFormat::text(evaluate(segment.expression), format);
    return result;
}

// --- layout ----------------------------------------------------------------------------

bool LayoutRun::fits(double height) const
{
    // Room is kept for the column and page footers, which finishPage() places. With a printable
    // bottom of 800, footers of 20 and 30 and m_y at 700, a band of 50 fits and one of 50.1 does
    // not; the 1e-6 absorbs rounding at an exact fit.
    double reserve = 0;
    if (m_columnFooter >= 0)
        reserve += m_template.bands[m_columnFooter].height;
    if (m_pageFooter >= 0)
        reserve += m_template.bands[m_pageFooter].height;
    return m_y + height <= m_area.bottom() - reserve + 1e-6;
}

void LayoutRun::ensureRoom(double height)
{
    if (fits(height) || !m_pageHasBody)
        return; // a band taller than a whole page goes on a page of its own
    // The page break: footers close this page, the next page gets its headers, then the repeating
    // data header if a data band is running.
    finishPage();
    newPage();
    if (m_repeatHeader >= 0)
        place(m_repeatHeader);
}

// A page: its header, on the first page the report title, then the column headings.
void LayoutRun::newPage(bool first)
{
    // Checked before the page is appended, so the report stops at ReportLimits::Pages pages.
    if (m_report.pages.size() >= ReportLimits::Pages)
        throw ReportError(QStringLiteral("Rapor hazırlanamadı: rapor %1 sayfayı aşıyor. Daha az satırla yazdırın "
                                         "ya da şablonun bant yüksekliklerini düzeltin.")
                              .arg(ReportLimits::Pages));
    // [Page] changes with the new page, so cached variables must be worked out again.
    stateChanged(); // [Page] moves on
    PreparedPage page;
    page.size = m_template.page.paperSize();
    // The frame is the page's first item, so band objects are drawn over it.
    if (m_template.page.frame.sides.any()) {
        ReportObject frame;
        frame.kind = ObjectKind::Rectangle;
        frame.geometry = m_area;
        frame.frame = m_template.page.frame;
        page.items.append({frame, QString()});
    }
    m_report.pages.append(page);
    m_y = m_area.top();
    m_pageHasBody = false;
    if (m_pageHeader >= 0)
        place(m_pageHeader);
    if (first)
        for (int b = 0; b < m_template.bands.size(); ++b)
            if (m_template.bands[b].kind == BandKind::ReportTitle)
                place(b);
    if (m_columnHeader >= 0)
        place(m_columnHeader);
    // Headers and the title do not count as body, so ensureRoom() will not break a page that holds
    // nothing else.
    m_pageHasBody = false;
}

void LayoutRun::finishPage()
{
    // The column footer goes right after the last body band; fits() kept room for it and the page
    // footer.
    if (m_columnFooter >= 0)
        place(m_columnFooter);
    if (m_pageFooter >= 0) {
        // The page footer is pinned to the bottom of the printable area, wherever the body ended.
        m_y = m_area.bottom() - m_template.bands[m_pageFooter].height;
        place(m_pageFooter);
    }
}

// Copies each object of the band onto the current page at m_y, filling text objects from their
// compiled texts, then moves m_y down by the band's height.
void LayoutRun::place(int bandIndex)
{
    const ReportBand &band = m_template.bands[bandIndex];
    PreparedPage &page = m_report.pages.last();
    const QVector<CompiledText> &texts = m_texts[bandIndex];
    for (int i = 0; i < band.objects.size(); ++i) {
        const ReportObject &object = band.objects[i];
        m_placing = object.name.isEmpty() ? band.name : object.name;
        PreparedItem item{object, band.name};
        // Object geometry is relative to its band; it is shifted to the area's left edge and the
        // current m_y.
        item.object.geometry.translate(m_area.left(), m_y);
        if (object.kind == ObjectKind::Text) {
            item.object.text = textOf(texts[i], object.displayFormat);
            // A text TextFit takes for a number gets the font size TextFit computes for it.
            if (TextFit::isNumberText(object, item.object.text))
                item.object.fontSize = TextFit::fittedSize(object, item.object.text);
            m_characters += item.object.text.size();
        }
        // Totals cover the whole report; this fault has no single place, so it is thrown directly
        // rather than through fail().
        if (++m_placedObjects > ReportLimits::PlacedObjects || m_characters > ReportLimits::PreparedCharacters)
            throw ReportError(QStringLiteral("Rapor hazırlanamadı: rapor çok büyük (en çok %1 nesne, %2 milyon karakter). "
                                             "Daha az satırla yazdırın.")
                                  .arg(ReportLimits::PlacedObjects)
                                  .arg(ReportLimits::PreparedCharacters / 1'000'000));
        page.items.append(std::move(item));
    }
    m_y += band.height;
    m_pageHasBody = true;
}

// Adds the current row's value to every aggregate on this band: 1 for COUNT, the inner
// expression's number for SUM.
void LayoutRun::accumulate(int band)
{
    m_placing = m_template.bands[band].name;
    for (AggregateSlot &aggregate : m_aggregates) {
        if (aggregate.band != band)
            continue;
        const Currency value = aggregate.expression < 0
                                   ? Currency::fromDouble(1)
                                   : Currency::fromDouble(numberOf(evaluate(aggregate.expression),
                                                                   m_expressions[size_t(aggregate.expression)]));
        try {
            // Currency addition may throw ConversionError, which becomes a fault naming the band.
            aggregate.sum = aggregate.sum + value;
        } catch (const ConversionError &error) {
            fail(m_template.bands[band].name, error.message());
        }
        // Variables reading a sum must see the new total.
        stateChanged();
    }
}

// For each row, the band is placed after making room and updating sums, so a page break's repeated
// header and the row's own SUM already see that row.
void LayoutRun::walkDataBand(int bandIndex)
{
    const ReportBand &band = m_template.bands[bandIndex];
    DatasetSlot &slot = m_datasets[datasetSlot(band.dataset, band.name)];
    // Outside check mode datasetSlot() either fails or returns a slot with a dataset, so
    // slot.dataset is set here.
    const int rows = slot.dataset->rowCount();
    for (int row = 0; row < rows; ++row) {
        slot.row = row;
        stateChanged();
        ensureRoom(band.height);
        accumulate(bandIndex);
        place(bandIndex);
    }
    // Footers and summaries after the band read the last row; with no rows this is -1, and field
    // references then read empty.
    slot.row = rows - 1;
    stateChanged();
    // A repeating data header only repeats while its own data band runs.
    m_repeatHeader = -1;
}

PreparedReport LayoutRun::run()
{
    m_area = m_template.page.printableArea();
    m_report.title = m_template.name;
    // Size limits come first, before any expression is compiled or any dataset looked up.
    checkTemplateSize();

    // Compile everything first: a fault is reported before any page is made.
    compileVariables();
    m_texts.resize(m_template.bands.size());
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands[b];
        const int defaultDataset = defaultDatasetOf(band);
        for (const ReportObject &object : band.objects) {
            const QString where = object.name.isEmpty() ? band.name : object.name;
            // Non-text objects get an empty entry so that m_texts[b][i] matches band.objects[i].
            m_texts[b].append(object.kind == ObjectKind::Text ? compileText(object.text, defaultDataset, where)
                                                              : CompiledText());
        }
    }

    auto firstOf = [&](BandKind kind) {
        for (int b = 0; b < m_template.bands.size(); ++b)
            if (m_template.bands[b].kind == kind)
                return b;
        return -1;
    };
    // Picture faults also stop the run before any page is made.
    const QHash<QString, QByteArray> images = readImages();
    m_pageHeader = firstOf(BandKind::PageHeader);
    m_columnHeader = firstOf(BandKind::ColumnHeader);
    m_columnFooter = firstOf(BandKind::ColumnFooter);
    m_pageFooter = firstOf(BandKind::PageFooter);

    // The first page also gets the ReportTitle bands.
    newPage(true);
    // DataHeader, MasterData and DataFooter bands are laid out in template order. Page and column
    // headers and footers are placed by newPage() and finishPage(), and titles and summaries are
    // handled separately.
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands[b];
        switch (band.kind) {
        case BandKind::DataHeader:
            ensureRoom(band.height);
            place(b);
            if (band.repeatOnEveryPage)
                m_repeatHeader = b;
            break;
        case BandKind::MasterData:
            walkDataBand(b);
            break;
        case BandKind::DataFooter:
            ensureRoom(band.height);
            place(b);
            break;
        default:
            break;
        }
    }
    // Every ReportSummary band follows all data bands, in template order.
    for (int b = 0; b < m_template.bands.size(); ++b) {
        if (m_template.bands[b].kind == BandKind::ReportSummary) {
            ensureRoom(m_template.bands[b].height);
            place(b);
        }
    }
    finishPage();

    // Every text holding the marker gets the final count, e.g. "7" for a seven-page report.
    const QString pageCount = QString::number(m_report.pages.size());
    for (PreparedPage &page : m_report.pages)
        for (PreparedItem &item : page.items)
            if (item.object.kind == ObjectKind::Text && item.object.text.contains(TotalPagesMark))
                item.object.text.replace(TotalPagesMark, pageCount);

    placeImages(images);
    // The result is moved out, so the run cannot hand over the same report twice.
    return std::move(m_report);
}

// Pictures named by file are read before the layout, once per file, so every
// output draws the same bytes; pictures carried in the template are checked alike.
QHash<QString, QByteArray> LayoutRun::readImages()
{
    QHash<QString, QByteArray> files;
    for (const ReportBand &band : m_template.bands)
        for (const ReportObject &object : band.objects) {
            if (object.kind != ObjectKind::Image)
                continue;
            const QString where = object.name.isEmpty() ? band.name : object.name;
            try {
                // Embedded picture bytes are only checked. File-named pictures are read once per
                // distinct name as written, even when several objects use them.
                if (!object.imageData.isEmpty())
                    ReportImages::checkPixels(object.imageData, where);
                else if (!object.imageFile.isEmpty() && !files.contains(object.imageFile))
                    files.insert(object.imageFile, ReportImages::readTemplateImage(m_input.templateDir, object.imageFile));
            } catch (const ReportError &error) {
                // The picture's fault is thrown again with the object's name or band name as its
                // place.
                fail(where, error.message());
            }
        }
    return files;
}

// Gives each image item without embedded bytes the bytes read for its file name; a file that was
// not there gives empty bytes.
void LayoutRun::placeImages(const QHash<QString, QByteArray> &files)
{
    if (files.isEmpty())
        return;
    for (PreparedPage &page : m_report.pages)
        for (PreparedItem &item : page.items)
            if (item.object.kind == ObjectKind::Image && item.object.imageData.isEmpty() && !item.object.imageFile.isEmpty())
                item.object.imageData = files.value(item.object.imageFile);
}

QVector<ExpressionFault> LayoutRun::check()
{
    QVector<ExpressionFault> faults;
    try {
        checkTemplateSize();
    } catch (const ReportError &error) {
        // A template over the size limits stops the check with one fault that is tied to no band
        // or object.
        return {{-1, -1, error.message()}};
    }
    try {
        compileVariables();
    } catch (const ReportError &error) {
        // A variable fault is recorded and the texts are still checked; variable slots created
        // before the fault keep their names for resolve().
        faults.append({-1, -1, error.message()});
    }
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands[b];
        const int defaultDataset = defaultDatasetOf(band);
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject &object = band.objects[o];
            if (object.kind != ObjectKind::Text)
                continue;
            const QString where = object.name.isEmpty() ? band.name : object.name;
            try {
                // Only faults matter here: the compiled text is discarded and nothing is
                // evaluated, so unknown names pass as empty references.
                compileText(object.text, defaultDataset, where);
            } catch (const ReportError &error) {
                faults.append({b, o, error.message()});
                continue;
            }
            // The width warning is only considered for texts that compiled.
            if (TextFit::tooSmallForWidest(object))
                faults.append({b, o,
                               QStringLiteral("Kutu dar (%1): en büyük tutar \"%2\" %3 puntoda da sığmıyor; kutuyu genişletin.")
                                   .arg(where, TextFit::widestText(object))
                                   .arg(TextFit::SmallestNumberSize),
                               true});
        }
    }
    return faults;
}

} // namespace

PreparedReport layOutReport(const ReportInput &input)
{
    // Throws ReportError for any template, data or size fault.
    return LayoutRun(input).run();
}

QVector<ExpressionFault> checkExpressions(const ReportInput &input)
{
    // Names that no dataset or variable provides are tolerated here, so other faults in the
    // template are still found.
    return LayoutRun(input, true).check();
}

// A stand-alone page on default page setup stating that no template was found at the given path,
// shown with native separators in a bold, wrapped, top-left text box.
PreparedPage missingTemplatePage(const QString &path)
{
    ReportPageSetup setup;
    PreparedPage page;
    page.size = setup.paperSize();
    ReportObject text;
    text.geometry = QRectF(setup.leftMargin, setup.topMargin, setup.printableArea().width(), 30);
    text.fontSize = 12;
    text.bold = true;
    text.wordWrap = true;
    text.alignment = Qt::AlignLeft | Qt::AlignTop;
    text.text = QStringLiteral("Rapor şablonu bulunamadı:\n%1").arg(QDir::toNativeSeparators(path));
    page.items.append({text, QString()});
    return page;
}
