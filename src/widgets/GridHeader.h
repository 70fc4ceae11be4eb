#pragma once

#include <QHeaderView>

// The column header of a grid. Each caption is measured once, and measured again only
// when the captions, the sort mark, the font or the style change; the size hint (the
// largest caption) is worked out again only then or when the shown sections change, not
// after every column resize as QHeaderView does: a grid fitting its columns to new rows
// resizes many of them, and each new hint would measure every caption again.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // What the hint depends on besides the captions: the sections shown and the sort mark.
    QVector<bool> shownSections() const;
    void forgetHint();

    QList<QMetaObject::Connection> m_modelConnections;
    mutable QSize m_hint;
    mutable QVector<bool> m_hintSections;
    mutable bool m_hintSortIndicator = false;
    mutable QVector<QSize> m_captionSizes; // per section; invalid while not measured
    mutable bool m_captionsSortIndicator = false;
};
