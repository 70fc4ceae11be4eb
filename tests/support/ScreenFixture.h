#pragma once

#include "DataGrid.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

class QComboBox;

// What every screen test starts from: a fresh database, the scripted Dialogs, today
// fixed to 15 March 2026 and user 7 "ayse" (shown as "Ayşe Yılmaz") logged in with
// every flag; then one screen, shown as the main window shows it, driven by the
// names of its controls. The static helpers drive any window the same way.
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
    // Shows a window created by the test and makes it the active one.
    static void show(QWidget *window);
    // Types text key by key, letters outside Latin-1 ("İ", "ş") included.
    static void type(QWidget *widget, const QString &text);
    // Empties a box as a user does (select all, Backspace) and types the text.
    static void retype(QLineEdit *box, const QString &text);
    // The same for a box (or editable combo box) of a window, found by name.
    static void type(QWidget *window, const QString &boxName, const QString &text);

    template <typename T> static T *find(const QWidget *window, const QString &name)
    {
        T *widget = window->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    template <typename T> T *find(const QString &name) const { return find<T>(m_screen.data(), name); }
    static QLineEdit *box(const QWidget *window, const QString &name) { return find<QLineEdit>(window, name); }
    static DataGrid *grid(const QWidget *window, const QString &name) { return find<DataGrid>(window, name); }
    DataGrid *grid() const { return grid(m_screen, m_gridName); }
    // Presses a visible button of a window.
    static void click(const QWidget *window, const QString &buttonName);
    void click(const QString &buttonName) { click(m_screen, buttonName); }

    // Text of a field in every row of a grid, in grid order, as shown.
    static QStringList listed(const DataGrid *grid, const QString &field);
    QStringList listed(const QString &field) const { return listed(grid(), field); }
    // What a cell of the grid shows.
    QString shown(int row, const QString &field) const;
    static QStringList items(const QComboBox *combo);

    // One value from the database, through a connection of the test's own.
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    // A date column as "yyyy-MM-dd", the same on every backend.
    QString storedDate(const QString &sql) { return m_db->dateText(sql); }
    void exec(const QString &sql) { m_db->exec(sql); }

protected:
    // The screen's grid is found by `gridName`; the rows of `table` are counted.
    explicit ScreenFixture(const QString &gridName = QString(), const QString &table = QString());

    // Creates the screen and shows it, as the main window does.
    template <typename Screen> Screen *showScreen()
    {
        auto *screen = new Screen();
        adopt(screen);
        return screen;
    }
    // Shows a screen the fixture created, as the main window does; it is deleted with the fixture.
    void adopt(QWidget *screen)
    {
        m_screen = screen;
        show(screen);
    }
    QWidget *screenWidget() const { return m_screen; }
    // Rows of the fixture's table, all or those matching `where`.
    int countRows(const QString &where) { return m_db->count(m_table, where); }

    // Presses a button of the screen that opens a dialog, lets `drive` work on the shown
    // dialog and returns its result code (-1 when no such dialog opened).
    template <typename Dialog> int throughDialog(const QString &buttonName, std::function<void(Dialog *)> drive)
    {
        auto result = std::make_shared<int>(-1);
        m_dialogs->onExec([drive, result](QDialog *opened) -> int {
            auto *dialog = qobject_cast<Dialog *>(opened);
            if (!dialog || !activate(dialog))
                return QDialog::Rejected;
            drive(dialog);
            return *result = dialog->result();
        });
        click(buttonName);
        return *result;
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<QWidget> m_screen;
    QString m_gridName;
    QString m_table;
};
