/*
 * Keeps the report template under design, its selection, its current band and a private clipboard,
 * and turns each change into a TemplateChange pushed on the undo stack. Operations build a
 * modified copy of the template and hand it over with the selections before and after.
 * QUndoStack::push calls redo() at once, which goes through restore(). Apart from reset(),
 * restore() is therefore where the template and selection are replaced and where changed() and
 * selectionChanged() are emitted. Objects are addressed by band and index pairs, so operations
 * that remove objects remove the highest indices first to keep the other references valid.
 */
#include "DesignerDocument.h"

#include <QUndoCommand>

#include <cmath>

// One undo step: the whole template and selection before and after the change.
// Templates are a few hundred objects at most, so a copy is cheaper than
// reasoning about inverse operations.
class TemplateChange : public QUndoCommand
{
public:
    // Both templates and both selections are taken by value and moved in, so the command owns full
    // copies that later edits cannot alter.
    TemplateChange(DesignerDocument *document, const QString &text, ReportTemplate before, ReportTemplate after,
                   QVector<ObjectRef> selectionBefore, QVector<ObjectRef> selectionAfter, int mergeKey)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter)),
          m_mergeKey(mergeKey)
    {
    }

    void undo() override { m_document->restore(m_before, m_selectionBefore); }
    // QUndoStack::push calls redo() immediately, so this is also the moment a new change first
    // reaches the document.
    void redo() override { m_document->restore(m_after, m_selectionAfter); }
    // A non-negative key lets QUndoStack offer the next command with the same id to mergeWith().
    // The value -1 turns merging off.
    int id() const override { return m_mergeKey; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The stack offers only commands whose id equals this one. In this file only
        // TemplateChange commands are pushed, so the cast is not checked.
        const auto *next = static_cast<const TemplateChange *>(other);
        // A step absorbs the next one only if that one starts from the selection this one ended
        // with. Moving object A with the arrows and then object B starts a new step, even under
        // the same key.
        if (next->m_selectionBefore != m_selectionAfter)
            return false;
        // The merged step keeps its own before state, so one undo returns to where the first arrow
        // press began.
        m_after = next->m_after;
        m_selectionAfter = next->m_selectionAfter;
        return true;
    }

private:
    DesignerDocument *m_document;
    ReportTemplate m_before;
    ReportTemplate m_after;
    QVector<ObjectRef> m_selectionBefore;
    QVector<ObjectRef> m_selectionAfter;
    int m_mergeKey;
};

namespace {

const double MinimumSize = 1.0; // mm: an object never shrinks below this

// Base of generated object names. The final return covers values outside the four enumerators.
QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Metin");
    case ObjectKind::Line:
        return QStringLiteral("Cizgi");
    case ObjectKind::Rectangle:
        return QStringLiteral("Kutu");
    case ObjectKind::Image:
        return QStringLiteral("Resim");
    }
    return QStringLiteral("Nesne");
}

// "Metin1", "Metin2"...: the first name of the kind no object of the template bears.
QString freeName(const ReportTemplate &reportTemplate, ObjectKind kind)
{
    const QString base = kindName(kind);
    // The loop ends because a template holds finitely many objects. Names are compared without
    // case: with Metin1 and metin3 present, the result is Metin2.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        bool taken = false;
        for (const ReportBand &band : reportTemplate.bands)
            for (const ReportObject &object : band.objects)
                taken = taken || object.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!taken)
            return name;
    }
}

} // namespace

// Returns an empty string for a value outside the nine band kinds.
QString bandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("Rapor Başlığı");
    case BandKind::PageHeader:
        return QStringLiteral("Sayfa Başlığı");
    case BandKind::ColumnHeader:
        return QStringLiteral("Sütun Başlığı");
    case BandKind::DataHeader:
        return QStringLiteral("Veri Başlığı");
    case BandKind::MasterData:
        return QStringLiteral("Ana Veri");
    case BandKind::DataFooter:
        return QStringLiteral("Veri Altlığı");
    case BandKind::ColumnFooter:
        return QStringLiteral("Sütun Altlığı");
    case BandKind::PageFooter:
        return QStringLiteral("Sayfa Altlığı");
    case BandKind::ReportSummary:
        return QStringLiteral("Rapor Özeti");
    }
    return QString();
}

DesignerDocument::DesignerDocument(const ReportTemplate &reportTemplate, QObject *parent)
    : QObject(parent), m_template(reportTemplate)
{
}

DesignerDocument::~DesignerDocument()
{
    // The stack signals its clean state while it is destroyed: no one may read
    // this half-destroyed document then.
    m_undo.disconnect();
}

// The history is cleared first, so no undo step can bring back the previous template. The
// selection and current band are dropped because their indices refer to the old template.
void DesignerDocument::reset(const ReportTemplate &reportTemplate)
{
    m_undo.clear();
    m_template = reportTemplate;
    m_selection.clear();
    m_currentBand = -1;
    emit changed();
    emit selectionChanged();
}

// Returns null for any reference outside the current template. validSelection relies on this to
// drop stale entries.
const ReportObject *DesignerDocument::object(const ObjectRef &ref) const
{
    if (ref.band < 0 || ref.band >= m_template.bands.size())
        return nullptr;
    const ReportBand &band = m_template.bands[ref.band];
    if (ref.object < 0 || ref.object >= band.objects.size())
        return nullptr;
    return &band.objects[ref.object];
}

// Keeps the input order and drops out-of-range references and duplicates. The first remaining
// entry decides the current band in select() and restore().
QVector<ObjectRef> DesignerDocument::validSelection(const QVector<ObjectRef> &objects) const
{
    QVector<ObjectRef> valid;
    for (const ObjectRef &ref : objects)
        if (object(ref) && !valid.contains(ref))
            valid.append(ref);
    return valid;
}

// The current band follows the first selected object even when the selection itself is unchanged.
// Only a real change emits selectionChanged.
void DesignerDocument::select(const QVector<ObjectRef> &objects)
{
    const QVector<ObjectRef> valid = validSelection(objects);
    if (!valid.isEmpty())
        m_currentBand = valid.first().band;
    if (valid == m_selection)
        return;
    m_selection = valid;
    emit selectionChanged();
}

// Out-of-range values fall back to -1, the page. The selection is always cleared so that the
// band's own properties are shown.
void DesignerDocument::setCurrentBand(int band)
{
    m_currentBand = band >= 0 && band < m_template.bands.size() ? band : -1;
    m_selection.clear();
    emit selectionChanged();
}

// Reached from TemplateChange's undo and redo. A current band beyond the new band count falls back
// to -1, and references to objects that no longer exist are dropped before the selection is
// stored.
void DesignerDocument::restore(const ReportTemplate &reportTemplate, const QVector<ObjectRef> &selection)
{
    m_template = reportTemplate;
    if (m_currentBand >= m_template.bands.size())
        m_currentBand = -1;
    m_selection = validSelection(selection);
    if (!m_selection.isEmpty())
        m_currentBand = m_selection.first().band;
    emit changed();
    emit selectionChanged();
}

// Runs change on a copy. If the copy comes out equal to the current template, nothing is pushed,
// so edits that change nothing leave no empty undo steps. The current selection is recorded as
// both before and after.
void DesignerDocument::edit(const QString &text, const std::function<void(ReportTemplate &)> &change, int mergeKey)
{
    ReportTemplate after = m_template;
    change(after);
    if (after == m_template)
        return;
    m_undo.push(new TemplateChange(this, text, m_template, std::move(after), m_selection, m_selection, mergeKey));
}

// With snapping off, 12.34 mm becomes 12.3. With snapping on and the 1 mm grid, 12.34 becomes 12
// and 12.5 rounds away from zero to 13.
double DesignerDocument::snap(double mm) const
{
    if (!m_snap)
        return std::round(mm * 10) / 10; // the keyboard's finest step
    return std::round(mm / GridStep) * GridStep;
}

ObjectRef DesignerDocument::addObject(int band, ObjectKind kind, const QPointF &position,
                                      const std::function<void(ReportObject &)> &setup)
{
    if (band < 0 || band >= m_template.bands.size())
        return {};
    ReportObject object;
    object.kind = kind;
    object.name = freeName(m_template, kind);
    QSizeF size;
    // Default size per kind. A line is 30 mm wide and 0 high, and a new text shows its own
    // generated name until setup replaces it.
    switch (kind) {
    case ObjectKind::Text:
        size = QSizeF(30, 5);
        object.text = object.name;
        break;
    case ObjectKind::Line:
        size = QSizeF(30, 0);
        break;
    case ObjectKind::Rectangle:
        size = QSizeF(30, 10);
        object.frame.sides = FrameSides::all();
        break;
    case ObjectKind::Image:
        size = QSizeF(20, 20);
        break;
    }
    const double bandHeight = m_template.bands[band].height;
    const double x = qMax(0.0, snap(position.x()));
    // x is only kept at or above 0, while y is clamped so the object fits in the band. In an 8 mm
    // band a 5 mm text may start anywhere from 0 to 3 mm. A 20 mm image in that band is limited by
    // qMin to the band height, so it always lands at 0.
    const double y = qBound(0.0, snap(position.y()), qMax(0.0, bandHeight - qMin(size.height(), bandHeight)));
    object.geometry = QRectF(QPointF(x, y), size);
    // setup runs after name, size and position are set, so it may override any of them.
    if (setup)
        setup(object);
    ReportTemplate after = m_template;
    after.bands[band].objects.append(object);
    // The new object is appended, so its index is the last in its band. It becomes the whole
    // selection after the step, and the key -1 keeps the step from merging.
    const ObjectRef added{band, int(after.bands[band].objects.size() - 1)};
    m_undo.push(new TemplateChange(this, QStringLiteral("Nesne ekle"), m_template, std::move(after), m_selection,
                                   {added}, -1));
    return added;
}

ObjectRef DesignerDocument::addField(int band, const QString &expression, const QPointF &position)
{
    // Name, size and position come from addObject; only the text is replaced by the expression.
    return addObject(band, ObjectKind::Text, position, [&](ReportObject &object) { object.text = expression; });
}

void DesignerDocument::editSelection(const QString &text, const std::function<void(ReportObject &)> &change)
{
    if (m_selection.isEmpty())
        return;
    // Every selected object is changed inside one edit(), so the whole batch is a single undo
    // step. With the default key it never merges.
    const QVector<ObjectRef> selection = m_selection;
    edit(text, [&](ReportTemplate &t) {
        for (const ObjectRef &ref : selection)
            change(t.bands[ref.band].objects[ref.object]);
    });
}

void DesignerDocument::moveSelection(double dx, double dy, int mergeKey)
{
    if (m_selection.isEmpty())
        return;
    const QVector<ObjectRef> selection = m_selection;
    edit(QStringLiteral("Taşı"), [&](ReportTemplate &t) {
        for (const ObjectRef &ref : selection) {
            QRectF &g = t.bands[ref.band].objects[ref.object].geometry;
            // Each new coordinate is rounded to 0.1 mm and kept at or above 0, whatever
            // snapToGrid() says. An object at x 0.3 moved by -0.5 ends at 0.
            g.moveTo(qMax(0.0, std::round((g.x() + dx) * 10) / 10), qMax(0.0, std::round((g.y() + dy) * 10) / 10));
        }
    }, mergeKey);
}

void DesignerDocument::resizeSelection(double dw, double dh, int mergeKey)
{
    if (m_selection.isEmpty())
        return;
    const QVector<ObjectRef> selection = m_selection;
    edit(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
        for (const ObjectRef &ref : selection) {
            ReportObject &object = t.bands[ref.band].objects[ref.object];
            QRectF &g = object.geometry;
            // Lines may have zero height; everything else keeps at least MinimumSize on both axes.
            // A 1.2 mm wide object shrunk by 0.5 gives 0.7, which is raised to 1.0.
            const double minimumHeight = object.kind == ObjectKind::Line ? 0 : MinimumSize;
            g.setWidth(qMax(MinimumSize, std::round((g.width() + dw) * 10) / 10));
            g.setHeight(qMax(minimumHeight, std::round((g.height() + dh) * 10) / 10));
        }
    }, mergeKey);
}

void DesignerDocument::placeSelection(const QVector<ObjectRef> &targets, const QVector<QRectF> &geometries)
{
    // Both lists must match the selection one to one, or nothing happens.
    if (targets.size() != m_selection.size() || geometries.size() != m_selection.size())
        return;
    ReportTemplate after = m_template;
    // Objects leave their bands first (highest index first), then join their new ones.
    QVector<QPair<int, ReportObject>> moved;
    // Copies come from the unchanged template with their new geometry. Only each target's band is
    // used; its object index is ignored.
    for (int i = 0; i < m_selection.size(); ++i) {
        ReportObject object = m_template.bands[m_selection[i].band].objects[m_selection[i].object];
        object.geometry = geometries[i];
        moved.append({targets[i].band, object});
    }
    QVector<ObjectRef> removal = m_selection;
    // Sorted by band, then index, both descending, so removing one object never shifts the index
    // of another still to be removed. With objects 1 and 3 of one band selected, 3 goes first.
    std::sort(removal.begin(), removal.end(), [](const ObjectRef &a, const ObjectRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    for (const ObjectRef &ref : removal)
        after.bands[ref.band].objects.removeAt(ref.object);
    QVector<ObjectRef> selectionAfter;
    // Moved objects are appended to their target bands in selection order, and the new selection
    // points at those appended positions.
    for (const auto &[band, object] : moved) {
        after.bands[band].objects.append(object);
        selectionAfter.append({band, int(after.bands[band].objects.size() - 1)});
    }
    // Objects that stayed in their band keep their place in it (drawing order).
    bool sameBands = true;
    for (int i = 0; i < m_selection.size(); ++i)
        sameBands = sameBands && targets[i].band == m_selection[i].band;
    // When no object changes band, the remove-and-append result is discarded and only the
    // geometries are written in place. The selection indices then stay as they were.
    if (sameBands) {
        after = m_template;
        for (int i = 0; i < m_selection.size(); ++i)
            after.bands[m_selection[i].band].objects[m_selection[i].object].geometry = geometries[i];
        selectionAfter = m_selection;
    }
    // A drag that left every object where it was produces no undo step.
    if (after == m_template)
        return;
    m_undo.push(new TemplateChange(this, QStringLiteral("Taşı"), m_template, std::move(after), m_selection,
                                   selectionAfter, -1));
}

void DesignerDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    QVector<ObjectRef> removal = m_selection;
    // Same descending order as in placeSelection, for the same reason.
    std::sort(removal.begin(), removal.end(), [](const ObjectRef &a, const ObjectRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    ReportTemplate after = m_template;
    for (const ObjectRef &ref : removal)
        after.bands[ref.band].objects.removeAt(ref.object);
    // After a deletion the selection is empty.
    m_undo.push(new TemplateChange(this, QStringLiteral("Sil"), m_template, std::move(after), m_selection, {}, -1));
}

void DesignerDocument::copySelection()
{
    if (m_selection.isEmpty())
        return;
    m_clipboard.clear();
    // Each entry keeps a copy of the object and the band it came from. The template is not touched
    // and no undo step is made.
    for (const ObjectRef &ref : m_selection)
        m_clipboard.append({ref.band, *object(ref)});
}

void DesignerDocument::paste()
{
    // Nothing happens without copied objects or without a band to paste into.
    if (m_clipboard.isEmpty() || m_template.bands.isEmpty())
        return;
    ReportTemplate after = m_template;
    QVector<ObjectRef> pasted;
    for (auto [band, object] : m_clipboard) {
        // With no current band, each object goes back to its own band, clamped to the last band if
        // the template now has fewer.
        const int target = m_currentBand >= 0 ? m_currentBand : qMin(band, int(after.bands.size() - 1));
        // Each paste is 5 mm below the copied geometry, not below the previous paste, so repeated
        // pastes land on the same spot.
        object.geometry.translate(0, 5);
        if (!object.name.isEmpty())
            object.name = freeName(after, object.kind);
        after.bands[target].objects.append(object);
        pasted.append({target, int(after.bands[target].objects.size() - 1)});
    }
    m_undo.push(new TemplateChange(this, QStringLiteral("Yapıştır"), m_template, std::move(after), m_selection,
                                   pasted, -1));
}

void DesignerDocument::alignSelection(Alignment alignment)
{
    // Needs at least two objects. The first selected object is the anchor; it is edited along with
    // the rest but stays where it is.
    if (m_selection.size() < 2)
        return;
    const QRectF anchor = object(m_selection.first())->geometry;
    editSelection(QStringLiteral("Hizala"), [&](ReportObject &o) {
        QRectF &g = o.geometry;
        switch (alignment) {
        case Alignment::Left:
            g.moveLeft(anchor.left());
            break;
        case Alignment::Right:
            g.moveRight(anchor.right());
            break;
        case Alignment::Top:
            g.moveTop(anchor.top());
            break;
        case Alignment::Bottom:
            g.moveBottom(anchor.bottom());
            break;
        case Alignment::HorizontalCentre:
            // Centre alignment moves one axis only: each object keeps the other coordinate of its
            // own centre.
            g.moveCenter(QPointF(anchor.center().x(), g.center().y()));
            break;
        case Alignment::VerticalCentre:
            g.moveCenter(QPointF(g.center().x(), anchor.center().y()));
            break;
        }
    });
}

void DesignerDocument::sameSize(bool width, bool height)
{
    if (m_selection.size() < 2)
        return;
    // With both flags false the edit changes nothing, so edit() pushes no step.
    const QSizeF anchor = object(m_selection.first())->geometry.size();
    editSelection(QStringLiteral("Aynı boyut"), [&](ReportObject &o) {
        if (width)
            o.geometry.setWidth(anchor.width());
        if (height)
            o.geometry.setHeight(anchor.height());
    });
}
