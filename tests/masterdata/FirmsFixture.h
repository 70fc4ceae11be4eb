#pragma once

#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QStringList>
#include <QtTest>

#include <memory>

class DataGrid;

// A fresh database, scripted dialogs and a logged-in user holding every flag, with
// the helpers the firm, project and route screen tests drive those screens by.
class FirmsFixture
{
public:
    // A text with quotes and SQL wildcards filling a 255-character column.
    static QString longText(const QString &start);

    FirmsFixture();

    TestDatabase &db() { return *m_db; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    void exec(const QString &sql) { m_db->exec(sql); }
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    int count(const QString &table, const QString &where = QString());

    // Makes every insert or update of a table fail in the database with "kayıt kilitli".
    void refuseWrites(const QString &table, const QString &operation);

    // Shows a screen created by the test and makes it the active window.
    static void show(QWidget *screen);

    template <typename T> static T *on(QWidget *screen, const QString &name)
    {
        T *widget = screen->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    static QLineEdit *box(QWidget *screen, const QString &name) { return on<QLineEdit>(screen, name); }
    static DataGrid *grid(QWidget *screen, const QString &name);
    static void click(QWidget *screen, const QString &buttonName);
    // Types into a box as a user does, after emptying it.
    static void type(QWidget *screen, const QString &boxName, const QString &text);
    // Text of a field in every row of a grid, as shown.
    static QStringList listed(DataGrid *grid, const QString &field);

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
};
