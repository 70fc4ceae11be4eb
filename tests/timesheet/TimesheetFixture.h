#pragma once

#include "ScriptedDialogs.h"
#include "TPuantaj.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QtTest>

#include <memory>

class DataGrid;

// A small firm/project/route/vehicle world on a fresh database, a logged-in user
// holding every timesheet flag, today fixed to 15 March 2026, and the timesheet
// screen driven as a user drives it.
//
// Firms: 1 "Anka Tekstil" and 2 "Bora Gıda" (assigned to user 7), 3 "Ceylan Lojistik".
// Projects of firm 1: 10 "Fabrika" (routes "Sabah", "Akşam"), 11 "Depo" (route "Gece"),
// 12 "Boş Proje" (no route); of firm 2: 20 "Merkez" (route "Merkez Servis").
// Timesheet rows of firm 1, Mart 2026: "Sabah" (Fabrika) 2 + 1,5 trips at 150/120 and
// "Gece" (Depo) 2 trips at 90/70; plus rows of firm 2, of Şubat 2026 and of Mart 2025.
class TimesheetFixture
{
public:
    static inline const QDate Today{2026, 3, 15};
    static inline const QString UserName = QStringLiteral("Ayşe Yılmaz");

    TimesheetFixture();
    ~TimesheetFixture();

    TestDatabase &db() { return *m_db; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    // Creates the screen and shows it, as the main window does.
    TPuantaj *open();
    TPuantaj *screen() const { return m_screen; }
    // Makes a shown window the one taking the keyboard, as clicking on it does.
    static bool activate(QWidget *window);
    DataGrid *grid() const;

    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_screen->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    QComboBox *combo(const QString &name) const { return find<QComboBox>(name); }
    QString label(const QString &name) const;
    QStringList items(const QString &comboName) const;

    // Chooses an item in the drop-down list with the mouse and lets the screen handle it.
    void choose(const QString &comboName, const QString &text);
    // Presses a toolbar button.
    void click(const QString &buttonName);

    // Text of a field in every listed row, in grid order.
    QStringList listed(const QString &field) const;
    // What a cell of the grid shows.
    QString shown(int row, const QString &field) const;
    // The grid row of a route (rows updated by SQL may come back in another order).
    int rowOf(const QString &route) const;
    QString shownFor(const QString &route, const QString &field) const { return shown(rowOf(route), field); }
    // How many times the screen has re-read its rows.
    int reloads() const { return m_reloads; }

    // One value from the database, through a connection of the test's own.
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    int count(const QString &where = QString());
    // A date column as "yyyy-MM-dd", the same on every backend.
    QString storedDate(const QString &sql);

    // Makes the next update (or insert) of a timesheet row whose route is `route`
    // fail in the database with the message "satır kilitli".
    void refuseWrites(const QString &operation, const QString &route);

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<TPuantaj> m_screen;
    int m_reloads = 0;
};
