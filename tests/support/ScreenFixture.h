#pragma once

#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <memory>

class DataGrid;

// What every screen test starts from: a fresh database, the scripted Dialogs, today
// fixed to 15 March 2026 and user 7 "ayse" (shown as "Ayşe Yılmaz") logged in with
// every flag; then one screen, shown as the main window shows it, driven by the
// names of its controls.
class ScreenFixture
{
public:
    static inline const QDate Today{2026, 3, 15};
    static inline const QString UserName = QStringLiteral("Ayşe Yılmaz");

    ~ScreenFixture();

    TestDatabase &db() { return *m_db; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    // Makes a shown window the one taking the keyboard, as clicking on it does.
    static bool activate(QWidget *window);
    // Types text key by key, letters outside Latin-1 ("İ", "ş") included.
    static void type(QWidget *widget, const QString &text);

    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_screen->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    DataGrid *grid() const;
    // Presses a button of the screen.
    void click(const QString &buttonName);

    // Text of a field in every listed row, in grid order.
    QStringList listed(const QString &field) const;
    // What a cell of the grid shows.
    QString shown(int row, const QString &field) const;

    // One value from the database, through a connection of the test's own.
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }

protected:
    // The screen's grid is found by `gridName`; the rows of `table` are counted.
    ScreenFixture(const QString &gridName, const QString &table);

    // Creates the screen and shows it, as the main window does.
    template <typename Screen> Screen *showScreen()
    {
        auto *screen = new Screen();
        m_screen = screen;
        screen->show();
        activate(screen);
        return screen;
    }
    QWidget *screenWidget() const { return m_screen; }
    // Rows of the fixture's table, all or those matching `where`.
    int countRows(const QString &where);

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<QWidget> m_screen;
    QString m_gridName;
    QString m_table;
};
