#pragma once

#include "ScreenFixture.h"
#include "TEkstraPuantaj.h"
#include "TPuantaj.h"

#include <QComboBox>
#include <QLabel>

// A small firm/project/route/vehicle world on a fresh screen-test database, and the
// timesheet screen driven as a user drives it.
//
// Firms: 1 "Anka Tekstil" and 2 "Bora Gıda" (assigned to user 7), 3 "Ceylan Lojistik".
// Projects of firm 1: 10 "Fabrika" (routes "Sabah", "Akşam"), 11 "Depo" (route "Gece"),
// 12 "Boş Proje" (no route); of firm 2: 20 "Merkez" (route "Merkez Servis").
// Timesheet rows of firm 1, Mart 2026: "Sabah" (Fabrika) 2 + 1,5 trips at 150/120 and
// "Gece" (Depo) 2 trips at 90/70; plus rows of firm 2, of Şubat 2026 and of Mart 2025.
class TimesheetFixture : public ScreenFixture
{
public:
    TimesheetFixture();

    // Creates the screen and shows it, as the main window does.
    TPuantaj *open();
    TPuantaj *screen() const { return static_cast<TPuantaj *>(screenWidget()); }
    // The extra entry for "Fabrika" of "Anka Tekstil", Mart 2026, handed over as the
    // timesheet screen hands it; not shown yet.
    static TEkstraPuantaj *newExtraEntry();

    QComboBox *combo(const QString &name) const { return find<QComboBox>(name); }
    QString label(const QString &name) const;
    QStringList items(const QString &comboName) const { return ScreenFixture::items(combo(comboName)); }

    // Chooses an item in the drop-down list with the mouse and lets the screen handle it.
    void choose(const QString &comboName, const QString &text);
    void chooseAt(const QString &comboName, int index);
    // The grid row of a route (rows updated by SQL may come back in another order).
    int rowOf(const QString &route) const;
    QString shownFor(const QString &route, const QString &field) const { return shown(rowOf(route), field); }
    // How many times the screen has re-read its rows.
    int reloads() const { return m_reloads; }

    int count(const QString &where = QString()) { return countRows(where); }

    // Makes the next update (or insert) of a timesheet row whose route is `route`
    // fail in the database with the message "satır kilitli".
    void refuseWrites(const QString &operation, const QString &route);

private:
    int m_reloads = 0;
};
