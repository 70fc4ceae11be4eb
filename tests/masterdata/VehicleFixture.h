#pragma once

#include "ScreenFixture.h"
#include "TAracKayit.h"
#include "TAracKayitEkle.h"

#include <QTemporaryDir>

// A few vehicles on a fresh screen-test database, the user settings in a private
// folder, and the vehicle list driven as a user drives it.
//
// Vehicles, in insertion order (KIMLIK 1-6):
//   34DEF34  Nuri Bey    Aktif  kasko none,        sigorta 2027-01-01, muayene 2026-04-15 (31 days)
//   34ABC12  Kemal Usta  Aktif  kasko 2026-03-10 (ended 5 days ago), sigorta 2026-03-15 (today),
//                               muayene 2026-04-14 (30 days)
//   06XYZ99  Selim Ağa   Aktif  all three 2027-06-30
//   35KL001  Pasif Bey   Pasif  kasko 2025-12-31 (ended, but the vehicle is not active)
//   34A%B1, 34A_B2       Aktif  no dates (plates holding LIKE wildcards)
class VehicleFixture : public ScreenFixture
{
public:
    static inline const QStringList Plates{"34DEF34", "34ABC12", "06XYZ99", "35KL001", "34A%B1", "34A_B2"};

    explicit VehicleFixture(bool withVehicles = true);

    // Creates the list and shows it, as the main window does.
    TAracKayit *open(bool needingAttention = false);
    TAracKayit *list() const { return static_cast<TAracKayit *>(screenWidget()); }
    QLineEdit *searchBox() const { return find<QLineEdit>(QStringLiteral("EditPlaka")); }

    // Presses a list button that opens the editor, lets `drive` work on the shown
    // editor and returns the editor's result code.
    int withEditor(const QString &listButton, const std::function<void(TAracKayitEkle *)> &drive)
    {
        return throughDialog<TAracKayitEkle>(listButton, drive);
    }

    QVariant cell(int row, const QString &field, int role) const;
    int rowOf(const QString &plate) const;

    int count(const QString &where = QString()) { return countRows(where); }

    void setSetting(const QString &key, const QVariant &value);

private:
    QTemporaryDir m_settingsFolder;
};
