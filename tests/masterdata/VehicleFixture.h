#pragma once

#include "ScriptedDialogs.h"
#include "TAracKayit.h"
#include "TAracKayitEkle.h"
#include "TestDatabase.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

class DataGrid;
class QLineEdit;

// A fresh database with a few vehicles, a logged-in user holding every flag, today
// fixed to 15 March 2026, the user settings in a private folder, and the vehicle list
// driven as a user drives it.
//
// Vehicles, in insertion order (KIMLIK 1-6):
//   34DEF34  Nuri Bey    Aktif  kasko none,        sigorta 2027-01-01, muayene 2026-04-15 (31 days)
//   34ABC12  Kemal Usta  Aktif  kasko 2026-03-10 (ended 5 days ago), sigorta 2026-03-15 (today),
//                               muayene 2026-04-14 (30 days)
//   06XYZ99  Selim Ağa   Aktif  all three 2027-06-30
//   35KL001  Pasif Bey   Pasif  kasko 2025-12-31 (ended, but the vehicle is not active)
//   34A%B1, 34A_B2       Aktif  no dates (plates holding LIKE wildcards)
class VehicleFixture
{
public:
    static inline const QDate Today{2026, 3, 15};
    static inline const QStringList Plates{"34DEF34", "34ABC12", "06XYZ99", "35KL001", "34A%B1", "34A_B2"};

    explicit VehicleFixture(bool withVehicles = true);
    ~VehicleFixture();

    TestDatabase &db() { return *m_db; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    // Creates the list and shows it, as the main window does.
    TAracKayit *open(bool needingAttention = false);
    TAracKayit *list() const { return m_list; }
    DataGrid *grid() const;
    QLineEdit *searchBox() const;

    // Presses a button of a shown window.
    static void click(QWidget *window, const QString &buttonName);
    static bool activate(QWidget *window);

    // Presses a list button that opens the editor, lets `drive` work on the shown
    // editor and returns the editor's result code.
    int withEditor(const QString &listButton, const std::function<void(TAracKayitEkle *)> &drive);

    // Text of a field in every listed row, in grid order, as the grid shows it.
    QStringList listed(const QString &field) const;
    QString shown(int row, const QString &field) const;
    QVariant cell(int row, const QString &field, int role) const;
    int rowOf(const QString &plate) const;

    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    int count(const QString &where = QString());
    QString storedDate(const QString &sql) { return m_db->dateText(sql); }
    // Makes the next insert or update of ARACLAR fail in the database with "kayıt kilitli".
    void refuseWrites(const QString &operation);

    void setSetting(const QString &key, const QVariant &value);

private:
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
    QPointer<TAracKayit> m_list;
};
