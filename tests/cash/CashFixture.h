#pragma once

#include "ScriptedDialogs.h"
#include "TNakitGirisCikis.h"
#include "TestDatabase.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

class DataGrid;
class TNakitGirisCikisEkle;

// Three vehicles and a handful of vouchers on a fresh database, a logged-in user
// holding every flag, today fixed to 15 March 2026, and the voucher list driven as
// a user drives it.
//
// Vehicles: "34ABC12" (Kemal Usta), "06XYZ99" (Selim Ağa), "34İK001" (İsmail Kaya).
// Vouchers: on 15 March 2026 "34ABC12" at 00:00 (150,50) and at 23:59:59 (1.000),
// and "34%_'X" (75); on 14 March "06XYZ99" (250); on 16 March "34İK001" (40).
class CashFixture
{
public:
    static inline const QDate Today{2026, 3, 15};
    static inline const QString UserName = QStringLiteral("Ayşe Yılmaz");
    static constexpr int SeededVouchers = 5;

    CashFixture();
    ~CashFixture();

    TestDatabase &db() { return *m_db; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    // Creates the list and shows it, as the main window does.
    TNakitGirisCikis *open();
    TNakitGirisCikis *screen() const { return m_screen; }
    static bool activate(QWidget *window);
    // Types text key by key, letters outside Latin-1 ("İ", "ş") included.
    static void type(QWidget *widget, const QString &text);
    DataGrid *grid() const;

    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_screen->findChild<T *>(name);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    // Presses a button of the list.
    void click(const QString &buttonName);
    // Chooses a day in a date picker of the list.
    void setDate(const QString &pickerName, const QDate &date);
    // Types into the plate filter, replacing what it held.
    void typePlate(const QString &text);

    // Presses "Ekle" and lets `drive` work on the entry screen it opens.
    void addVoucher(const std::function<void(TNakitGirisCikisEkle *)> &drive);

    // Text of a field in every listed row, in grid order.
    QStringList listed(const QString &field) const;
    QString shown(int row, const QString &field) const;

    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    int count(const QString &where = QString());

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<TNakitGirisCikis> m_screen;
};
