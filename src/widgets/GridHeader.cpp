/*
 * Measures each column caption once and keeps the header's size hint until something that changes
 * it happens, so resizing columns does not measure every caption again. sectionSizeFromContents
 * fills a per-section cache as sections are asked for, and sizeHint keeps its last result together
 * with the shown sections and the sort-mark state it was worked out for. forgetHint empties both
 * caches. It runs on a new model, on that model's header, reset, layout and column signals, and on
 * font, style, language and direction events.
 */
#include "GridHeader.h"

#include <QEvent>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As the header a table view makes for itself.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void GridHeader::setModel(QAbstractItemModel *model)
{
    // Setting the same model again keeps the connections and caches as they are.
    if (model == this->model())
        return;
    // Connections to the old model are dropped first, so its later signals no longer empty this
    // header's caches.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    forgetHint();
    if (!model)
        return;
    m_modelConnections = {
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridHeader::forgetHint),
        connect(model, &QAbstractItemModel::modelReset, this, &GridHeader::forgetHint),
        connect(model, &QAbstractItemModel::layoutChanged, this, &GridHeader::forgetHint),
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridHeader::forgetHint),
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridHeader::forgetHint),
        connect(model, &QAbstractItemModel::columnsMoved, this, &GridHeader::forgetHint),
    };
}

void GridHeader::forgetHint()
{
    m_hint = QSize();
    m_captionSizes.clear();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // The sort mark takes room beside a caption, so measurements taken with the other state are
    // dropped.
    if (isSortIndicatorShown() != m_captionsSortIndicator) {
        m_captionSizes.clear();
        m_captionsSortIndicator = isSortIndicatorShown();
    }
    if (logicalIndex < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Grows to at least count(), so one resize covers every section; new entries are invalid QSize
    // and count as not measured. Example: count 5, index 2 on an empty cache gives 5 entries.
    if (logicalIndex >= m_captionSizes.size())
        m_captionSizes.resize(std::max<qsizetype>(logicalIndex + 1, count()));
    QSize &size = m_captionSizes[logicalIndex];
    if (!size.isValid())
        size = QHeaderView::sectionSizeFromContents(logicalIndex);
    return size;
}

QVector<bool> GridHeader::shownSections() const
{
    QVector<bool> shown(count());
    for (int section = 0; section < count(); ++section)
        shown[section] = !isSectionHidden(section);
    return shown;
}

QSize GridHeader::sizeHint() const
{
    QVector<bool> sections = shownSections();
    // Hiding or showing a column changes the compared vector and forces a new hint; the base hint
    // measures through the cached caption sizes.
    if (!m_hint.isValid() || sections != m_hintSections || isSortIndicatorShown() != m_hintSortIndicator) {
        m_hint = QHeaderView::sizeHint();
        m_hintSections = std::move(sections);
        m_hintSortIndicator = isSortIndicatorShown();
    }
    return m_hint;
}

bool GridHeader::event(QEvent *event)
{
    // These events change how captions measure, so both caches are emptied before the base class
    // handles them.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
        forgetHint();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}
