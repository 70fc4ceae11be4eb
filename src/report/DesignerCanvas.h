#pragma once

#include "DesignerDocument.h"

#include <QGraphicsView>
#include <QVector>

class QGraphicsScene;
class ObjectItem;

// The page of the template being designed, at its real size: the bands stacked in
// the template's order, each under a caption strip, with their objects. Scene
// units are millimetres. Objects are selected by click, rubber band or Shift-click,
// moved and resized with the mouse (snapped to the document's grid) and with the
// arrow keys (0.1 mm, Shift: 1 mm; with Ctrl the size changes); fields dragged from
// the designer's data tree become text objects where they are dropped.
class DesignerCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerDocument *document, QWidget *parent = nullptr);
    ~DesignerCanvas() override;

    // Percent of the real size (100: a millimetre on screen is a millimetre).
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // Where a band's top-left corner lies on the canvas, in mm; and which band a
    // canvas point falls in (-1: none).
    QPointF bandOrigin(int band) const;
    int bandAt(const QPointF &scenePoint) const;

    // Mime type of a dragged field: its expression as UTF-8 text.
    static inline const QString FieldMimeType = QStringLiteral("application/x-tavrelo-field");

    static constexpr double CaptionHeight = 4.0; // mm above each band

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ObjectItem;
    void rebuild();
    void showSelection();
    void takeSelection();
    void finishMouseDrag();
    QVector<ObjectItem *> selectedItems() const;

    DesignerDocument *m_document;
    QGraphicsScene *m_scene;
    QVector<double> m_bandTops;   // mm, top of each band's area
    double m_bandLeft = 0;
    double m_bandWidth = 0;
    int m_zoom = 100;
    bool m_rebuilding = false;
};
