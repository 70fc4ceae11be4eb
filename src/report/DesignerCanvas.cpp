/*
 * Edits a report template in a QGraphicsView, with scene units in millimetres. rebuild discards
 * the scene and lays out the page sheet, the margin frame, and each band as a caption strip over
 * its area, stacked down the page, with one ObjectItem per template object placed at its band's
 * origin plus its offset. Items never change the template themselves. Grip resizes, mouse drags,
 * arrow keys, Delete and field drops become DesignerDocument calls, and the document's changed
 * signal rebuilds everything. Selection flows both ways, scene to document through takeSelection
 * and back through showSelection, and m_rebuilding keeps those from feeding each other and
 * switches off snapping during programmatic placement.
 */
#include "DesignerCanvas.h"

#include "PreparedReport.h"

#include <QGraphicsObject>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

const double GripSize = 1.6;    // mm, the resize handle at an object's bottom-right corner
const double LineHitHeight = 1; // mm, how tall a horizontal line is for the mouse
const int MoveKey = 1;          // undo merge keys of arrow-key moves and resizes
const int ResizeKey = 2;

// Example: a band with name "Rows" and dataset "rates" gets the kind caption followed by ": Rows
// (rates)".
QString bandCaption(const ReportBand &band)
{
    QString caption = bandKindCaption(band.kind);
    if (!band.name.isEmpty())
        caption += QStringLiteral(": ") + band.name;
    if (!band.dataset.isEmpty())
        caption += QStringLiteral(" (") + band.dataset + QLatin1Char(')');
    return caption;
}

} // namespace

// One object of the template on the canvas. It draws itself the way a prepared
// page draws it, so the canvas shows what prints.
class ObjectItem : public QGraphicsObject
{
public:
    // The copy's geometry is moved to the origin so it draws in item coordinates, and its size is
    // kept apart in m_size so a resize in progress can change it. The ref's indexes stay
    // meaningful only until the next rebuild, which replaces every item.
    ObjectItem(DesignerCanvas *canvas, const ObjectRef &ref, const ReportObject &object)
        : m_canvas(canvas), m_ref(ref), m_object(object), m_size(object.geometry.size())
    {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        m_object.geometry.moveTo(0, 0);
        if (m_object.kind == ObjectKind::Text)
            setToolTip(m_object.text);
    }

    const ObjectRef &ref() const { return m_ref; }
    QSizeF size() const { return m_size; }
    QPointF dragStart() const { return m_dragStart; }
    // The canvas calls this on each press for every selected item; itemChange snaps movement
    // relative to this point.
    void startDrag() { m_dragStart = pos(); }

    QRectF boundingRect() const override
    {
        // A line thinner than LineHitHeight gets a hit area that tall, centred on it; a 0 mm line
        // spans -0.5 to 0.5, plus 0.3 mm on each side for outline pens.
        const double height = qMax(m_size.height(), LineHitHeight);
        const double top = m_object.kind == ObjectKind::Line && m_size.height() < LineHitHeight ? -LineHitHeight / 2 : 0;
        return QRectF(0, top, m_size.width(), height).adjusted(-0.3, -0.3, 0.3, 0.3);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The item draws through the same drawPreparedPage path as printing, using a one-item page
        // at scale 1, with the live m_size so a resize shows as it happens.
        PreparedPage page;
        ReportObject drawn = m_object;
        drawn.geometry.setSize(m_size);
        page.items.append({drawn, QString()});
        drawPreparedPage(*painter, page, 1.0);
        if (m_object.kind != ObjectKind::Line && !m_object.frame.sides.any()) {
            // Frameless objects get a faint outline so they can be found on the page.
            painter->setPen(QPen(QColor(0, 0, 0, 60), 0, Qt::DotLine));
            painter->drawRect(QRectF(QPointF(0, 0), m_size));
        }
        if (isSelected()) {
            painter->setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(QPointF(0, 0), m_size));
            painter->fillRect(gripRect(), QColor(0, 120, 215));
        }
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // If snap rounds to whole millimetres, an object at x 10.3 dragged by 3.8 lands at 14.3,
        // not 14. During rebuild, m_dragStart is still (0,0), so snapping there would shift
        // off-grid objects; the flag skips it.
        if (change == ItemPositionChange && !m_canvas->m_rebuilding) {
            // Snap the distance moved, so objects off the grid keep their offsets.
            const QPointF moved = value.toPointF() - m_dragStart;
            return m_dragStart + QPointF(m_canvas->m_document->snap(moved.x()), m_canvas->m_document->snap(moved.y()));
        }
        return QGraphicsObject::itemChange(change, value);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // The grip is drawn only on selected items, so resizing starts only on one of those.
        // Accepting the event keeps the view from also starting a move or rubber band.
        if (event->button() == Qt::LeftButton && isSelected() && gripRect().contains(event->pos())) {
            m_resizing = true;
            m_resizeStart = m_size;
            m_pressAt = event->scenePos();
            event->accept();
            return;
        }
        // Shift adds to or takes from the selection, as Ctrl does in Qt's views.
        if (event->modifiers() & Qt::ShiftModifier)
            event->setModifiers(event->modifiers() | Qt::ControlModifier);
        QGraphicsObject::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!m_resizing) {
            QGraphicsObject::mouseMoveEvent(event);
            return;
        }
        // The new size is the starting size plus the snapped mouse travel since the press. Width
        // stays at least 1 mm, and height at least 1 mm except for lines, which may be 0 mm tall.
        const QPointF moved = event->scenePos() - m_pressAt;
        const DesignerDocument *document = m_canvas->m_document;
        // This must precede the change of m_size, because boundingRect depends on it.
        prepareGeometryChange();
        m_size = QSizeF(qMax(1.0, m_resizeStart.width() + document->snap(moved.x())),
                        qMax(m_object.kind == ObjectKind::Line ? 0.0 : 1.0,
                             m_resizeStart.height() + document->snap(moved.y())));
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!m_resizing) {
            QGraphicsObject::mouseReleaseEvent(event);
            return;
        }
        m_resizing = false;
        // Copies are taken because a rebuild set off by the document's changed signal deletes this
        // item, and the lambda must not read its members.
        const QSizeF size = m_size;
        const ObjectRef ref = m_ref;
        m_canvas->m_document->edit(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
            t.bands[ref.band].objects[ref.object].geometry.setSize(size);
        });
    }

private:
    QRectF gripRect() const
    {
        const double grip = GripSize;
        // The grip is centred on the bottom-right corner, half of it outside the object.
        return QRectF(m_size.width() - grip / 2, m_size.height() - grip / 2, grip, grip);
    }

    DesignerCanvas *m_canvas;
    ObjectRef m_ref;
    ReportObject m_object;
    QSizeF m_size;
    QPointF m_dragStart;
    bool m_resizing = false;
    QSizeF m_resizeStart;
    QPointF m_pressAt;
};

DesignerCanvas::DesignerCanvas(DesignerDocument *document, QWidget *parent)
    : QGraphicsView(parent), m_document(document), m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("TasarimSayfasi"));
    setScene(m_scene);
    setDragMode(RubberBandDrag);
    setAcceptDrops(true);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(QColor(0x5a, 0x64, 0x6e));
    setFocusPolicy(Qt::StrongFocus);
    connect(m_document, &DesignerDocument::changed, this, &DesignerCanvas::rebuild);
    connect(m_document, &DesignerDocument::selectionChanged, this, &DesignerCanvas::showSelection);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DesignerCanvas::takeSelection);
    rebuild();
    // Zoom is set after the first rebuild and converts millimetres to pixels using the widget's
    // logical DPI.
    setZoom(100);
}

DesignerCanvas::~DesignerCanvas()
{
    // The scene deselects its items while it is destroyed; the document may be gone by then.
    m_scene->disconnect(this);
}

void DesignerCanvas::setZoom(int percent)
{
    // Example: at 96 DPI and 100 %, one millimetre is 96 / 25.4 ≈ 3.78 pixels.
    m_zoom = qBound(10, percent, 800);
    const double pixelsPerMm = logicalDpiX() / 25.4 * m_zoom / 100.0;
    setTransform(QTransform::fromScale(pixelsPerMm, pixelsPerMm));
}

QPointF DesignerCanvas::bandOrigin(int band) const
{
    // A band index out of range gives the origin (0,0) instead of failing.
    if (band < 0 || band >= m_bandTops.size())
        return QPointF();
    return QPointF(m_bandLeft, m_bandTops[band]);
}

int DesignerCanvas::bandAt(const QPointF &scenePoint) const
{
    const ReportTemplate &t = m_document->reportTemplate();
    // The 1 mm gap between bands, and anything above or below them, belongs to no band and gives
    // -1.
    for (int b = 0; b < m_bandTops.size(); ++b) {
        // A band takes the point from its caption strip down to its bottom edge.
        if (scenePoint.y() >= m_bandTops[b] - CaptionHeight && scenePoint.y() < m_bandTops[b] + t.bands[b].height)
            return b;
    }
    return -1;
}

void DesignerCanvas::rebuild()
{
    // Clearing the scene deselects items and fires selectionChanged; the flag keeps that empty
    // selection from reaching the document.
    m_rebuilding = true;
    m_scene->clear();
    const ReportTemplate &t = m_document->reportTemplate();
    const ReportPageSetup &page = t.page;
    const QSizeF paper = page.paperSize();
    m_bandLeft = page.leftMargin;
    m_bandWidth = page.printableArea().width();

    m_bandTops.clear();
    // m_bandTops are the tops of the band areas, below each caption. With a top margin of 10,
    // CaptionHeight 4 and bands 20 and 30 mm tall, the tops are 14 and 39 and y ends at 70, after
    // a 1 mm gap below each band.
    double y = page.topMargin;
    for (const ReportBand &band : t.bands) {
        m_bandTops.append(y + CaptionHeight);
        y += CaptionHeight + band.height + 1;
    }
    // A template taller than the paper stretches the white sheet instead of clipping.
    const double pageHeight = qMax(paper.height(), y + page.bottomMargin);

    auto *sheet = m_scene->addRect(QRectF(0, 0, paper.width(), pageHeight), QPen(Qt::NoPen), Qt::white);
    // Z values stack the sheet, then the margin frame, then the band strips and areas, all below
    // the objects at 0.
    sheet->setZValue(-3);
    QPen marginPen(QColor(150, 150, 150), 0, Qt::DashLine);
    m_scene->addRect(page.printableArea(), marginPen)->setZValue(-2);

    QFont captionFont;
    captionFont.setPixelSize(3); // scene units are mm: a 3 mm caption
    for (int b = 0; b < t.bands.size(); ++b) {
        const ReportBand &band = t.bands[b];
        const double top = m_bandTops[b];
        // The current band is highlighted only while no object is selected.
        const bool current = b == m_document->currentBand() && m_document->selection().isEmpty();
        auto *strip = m_scene->addRect(QRectF(m_bandLeft, top - CaptionHeight, m_bandWidth, CaptionHeight),
                                       QPen(Qt::NoPen), current ? QColor(0, 120, 215) : QColor(0xd6, 0xe4, 0xf0));
        strip->setZValue(-1);
        auto *caption = m_scene->addSimpleText(bandCaption(band), captionFont);
        caption->setBrush(current ? Qt::white : QColor(0x1a, 0x2a, 0x3a));
        caption->setPos(m_bandLeft + 1, top - CaptionHeight + 0.3);
        caption->setZValue(-1);
        auto *area = m_scene->addRect(QRectF(m_bandLeft, top, m_bandWidth, band.height),
                                      QPen(QColor(0xb0, 0xc4, 0xd8), 0), QColor(0xfb, 0xfd, 0xff));
        area->setZValue(-1);
        for (int o = 0; o < band.objects.size(); ++o) {
            auto *item = new ObjectItem(this, {b, o}, band.objects[o]);
            item->setPos(QPointF(m_bandLeft, top) + band.objects[o].geometry.topLeft());
            m_scene->addItem(item);
        }
    }
    // The scene rectangle leaves a 5 mm border around the sheet.
    m_scene->setSceneRect(QRectF(-5, -5, paper.width() + 10, pageHeight + 10));
    m_rebuilding = false;
    // Freshly created items start unselected, so the document's selection is applied to them
    // again.
    showSelection();
}

void DesignerCanvas::showSelection()
{
    // setSelected fires the scene's selectionChanged, and the flag stops takeSelection from
    // writing it back.
    m_rebuilding = true;
    const QVector<ObjectRef> &selection = m_document->selection();
    for (QGraphicsItem *item : m_scene->items())
        if (auto *object = dynamic_cast<ObjectItem *>(item))
            object->setSelected(selection.contains(object->ref()));
    m_rebuilding = false;
}

void DesignerCanvas::takeSelection()
{
    if (m_rebuilding)
        return;
    QVector<ObjectRef> refs;
    for (ObjectItem *item : selectedItems())
        refs.append(item->ref());
    // Keep the document's order (the first selected object anchors align commands).
    QVector<ObjectRef> ordered;
    for (const ObjectRef &ref : m_document->selection())
        if (refs.contains(ref))
            ordered.append(ref);
    // Newly selected objects follow, in the order the scene lists them.
    for (const ObjectRef &ref : refs)
        if (!ordered.contains(ref))
            ordered.append(ref);
    m_document->select(ordered);
}

QVector<ObjectItem *> DesignerCanvas::selectedItems() const
{
    QVector<ObjectItem *> items;
    for (QGraphicsItem *item : m_scene->selectedItems())
        if (auto *object = dynamic_cast<ObjectItem *>(item))
            items.append(object);
    return items;
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    // The base class updates the selection first, so the item just clicked also gets its drag
    // start recorded.
    QGraphicsView::mousePressEvent(event);
    for (ObjectItem *item : selectedItems())
        item->startDrag();
    // A click beside the objects makes the band under it the current one.
    if (event->button() == Qt::LeftButton && !dynamic_cast<ObjectItem *>(itemAt(event->position().toPoint()))) {
        const int band = bandAt(mapToScene(event->position().toPoint()));
        // The band highlight is drawn only by rebuild, so a rebuild is done only when the current
        // band or the highlight's visibility would change. A click in a gap sets the current band
        // to -1.
        if (band != m_document->currentBand() || !m_document->selection().isEmpty()) {
            m_document->setCurrentBand(band);
            rebuild();
        }
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        finishMouseDrag();
}

// After a drag, selected objects that moved go to the band under their top-left
// corner, at their new place in it.
void DesignerCanvas::finishMouseDrag()
{
    const QVector<ObjectItem *> items = selectedItems();
    bool moved = false;
    for (ObjectItem *item : items)
        moved = moved || item->pos() != item->dragStart();
    if (!moved)
        return;
    QVector<ObjectRef> order = m_document->selection();
    QVector<ObjectRef> targets;
    QVector<QRectF> geometries;
    // Walking the document's selection keeps targets and geometries in its order. If a selected
    // object has no item, the whole move is dropped.
    for (const ObjectRef &ref : order) {
        ObjectItem *item = nullptr;
        for (ObjectItem *candidate : items)
            if (candidate->ref() == ref)
                item = candidate;
        if (!item)
            return;
        // An object whose top-left corner lands in a gap or off the bands stays in its old band.
        int band = bandAt(item->pos());
        if (band < 0)
            band = ref.band;
        const QPointF inBand = item->pos() - bandOrigin(band);
        targets.append({band, -1});
        // The offset is rounded to 0.1 mm and clamped at 0, so (12.345, -2.0) becomes (12.3, 0).
        geometries.append(QRectF(QPointF(qMax(0.0, std::round(inBand.x() * 10) / 10),
                                         qMax(0.0, std::round(inBand.y() * 10) / 10)),
                                 item->size()));
    }
    m_document->placeSelection(targets, geometries);
    rebuild(); // also when nothing changed in the end: items go back where the template has them
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    // Arrows step 0.1 mm, or 1 mm with Shift, and Ctrl resizes instead of moving, so
    // Ctrl+Shift+Right widens the selection by 1 mm.
    const double step = event->modifiers() & Qt::ShiftModifier ? 1.0 : 0.1;
    const bool resize = event->modifiers() & Qt::ControlModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        m_document->deleteSelection();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (resize)
        m_document->resizeSelection(dx, dy, ResizeKey);
    else
        m_document->moveSelection(dx, dy, MoveKey);
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Both enter and move must accept the field format, or no drop arrives.
    if (event->mimeData()->hasFormat(FieldMimeType))
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(FieldMimeType))
        event->acceptProposedAction();
    else
        QGraphicsView::dragMoveEvent(event);
}

void DesignerCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(FieldMimeType)) {
        QGraphicsView::dropEvent(event);
        return;
    }
    const QPointF at = mapToScene(event->position().toPoint());
    const int band = bandAt(at);
    // A drop outside every band is ignored and left unaccepted.
    if (band < 0)
        return;
    const QString expression = QString::fromUtf8(event->mimeData()->data(FieldMimeType));
    // The offset from the band origin puts the new field's corner at the drop point.
    m_document->addField(band, expression, at - bandOrigin(band));
    event->acceptProposedAction();
}
