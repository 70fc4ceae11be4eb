#pragma once

#include "ReportTemplate.h"

#include <QObject>
#include <QPointF>
#include <QUndoStack>
#include <QVector>

#include <functional>

// The band kind as the designer names it ("Ana Veri", "Sayfa Başlığı", ...).
QString bandKindCaption(BandKind kind);

// One object of the template being designed: its band and its place in the band.
struct ObjectRef
{
    int band = -1;
    int object = -1;
    bool operator==(const ObjectRef &) const = default;
};

// The template the designer edits, with its selection and its undo history.
// Every change goes through edit(), which records the template before and after
// on the undo stack, so any change can be undone and redone; the widgets of the
// designer only show this document and call its operations.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(const ReportTemplate &reportTemplate, QObject *parent = nullptr);
    ~DesignerDocument() override;

    const ReportTemplate &reportTemplate() const { return m_template; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }
    // Starts over on another template with an empty history.
    void reset(const ReportTemplate &reportTemplate);

    // --- selection ---------------------------------------------------------------
    const QVector<ObjectRef> &selection() const { return m_selection; }
    void select(const QVector<ObjectRef> &objects);
    // The band whose properties are shown when no object is selected (-1: the page).
    int currentBand() const { return m_currentBand; }
    void setCurrentBand(int band);
    const ReportObject *object(const ObjectRef &ref) const;

    // --- changes (each one undo step) ---------------------------------------------
    // Applies `change` to a copy of the template and records it under `text`.
    // Changes with the same non-negative `mergeKey` in a row merge into one step
    // (arrow-key moves, for example).
    void edit(const QString &text, const std::function<void(ReportTemplate &)> &change, int mergeKey = -1);

    // A new object of `kind` in `band` at `position` (mm, band coordinates),
    // selected; `setup` may fill it in before it is added.
    ObjectRef addObject(int band, ObjectKind kind, const QPointF &position,
                        const std::function<void(ReportObject &)> &setup = {});
    // A text object showing `expression` (e.g. [frxPuantajDB."PLAKA"]) dropped on a band.
    ObjectRef addField(int band, const QString &expression, const QPointF &position);
    // Moves and resizes the selection by millimetres (snapped when snapping is on).
    void moveSelection(double dx, double dy, int mergeKey = -1);
    void resizeSelection(double dw, double dh, int mergeKey = -1);
    // Puts selected objects where the canvas left them after a mouse drag: new
    // geometries (band coordinates) and bands, in selection order.
    void placeSelection(const QVector<ObjectRef> &targets, const QVector<QRectF> &geometries);
    void deleteSelection();
    void copySelection();
    // Pastes the copied objects into the current band (or their own), 5 mm lower, selected.
    void paste();
    bool canPaste() const { return !m_clipboard.isEmpty(); }

    enum class Alignment { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
    // Aligns the selection on its first object.
    void alignSelection(Alignment alignment);
    // Gives the selection the width and/or height of its first object.
    void sameSize(bool width, bool height);

    // Changes every selected object (one undo step).
    void editSelection(const QString &text, const std::function<void(ReportObject &)> &change);

    // --- grid ----------------------------------------------------------------------
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    double snap(double mm) const;

    static constexpr double GridStep = 1.0; // mm

signals:
    void changed();
    void selectionChanged();

private:
    friend class TemplateChange;
    void restore(const ReportTemplate &reportTemplate, const QVector<ObjectRef> &selection);
    QVector<ObjectRef> validSelection(const QVector<ObjectRef> &objects) const;

    ReportTemplate m_template;
    QUndoStack m_undo;
    QVector<ObjectRef> m_selection;
    int m_currentBand = -1;
    bool m_snap = true;
    QVector<QPair<int, ReportObject>> m_clipboard; // band, object
};
