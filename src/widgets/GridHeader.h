#pragma once

#include <QHeaderView>

// The column header of a grid. Its size hint (the largest caption) is worked out again
// only when the captions, the shown sections, the font or the style change, not after
// every column resize as QHeaderView does: a grid fitting its columns to new rows
// resizes many of them, and each new hint measures every caption.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    // What the hint depends on besides the captions: the sections shown and the sort mark.
    QVector<bool> shownSections() const;
    void forgetHint() { m_hint = QSize(); }

    QList<QMetaObject::Connection> m_modelConnections;
    mutable QSize m_hint;
    mutable QVector<bool> m_hintSections;
    mutable bool m_hintSortIndicator = false;
};
