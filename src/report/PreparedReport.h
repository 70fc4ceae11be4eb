#pragma once

#include "ReportTemplate.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

// One object placed on a prepared page: the template object's look, its page
// position (mm from the paper's top-left corner) and, for text, the final text.
struct PreparedItem
{
    ReportObject object;         // geometry is the page position; text is final
    QString band;                // name of the band it came from
};

struct PreparedPage
{
    QSizeF size;                 // mm
    QVector<PreparedItem> items;

    // Final texts of the text items, in placing order.
    QStringList texts() const;
    // The first text item whose text equals `text`; nullptr when none.
    const PreparedItem *findText(const QString &text) const;
    // Text items placed from the band named `band`, in placing order.
    QVector<const PreparedItem *> itemsOfBand(const QString &band) const;
};

// The pages of one report run. The preview, the printer and the PDF draw these
// same pages, so what the user sees is what prints.
struct PreparedReport
{
    QString title;               // document name
    QVector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Pages (0-based) holding a text item equal to `text`.
    QVector<int> pagesWith(const QString &text) const;
};

// Draws one prepared page on a painter whose device has `dotsPerMm` device
// pixels per millimetre, the page's top-left corner at the painter's origin.
void drawPreparedPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);
