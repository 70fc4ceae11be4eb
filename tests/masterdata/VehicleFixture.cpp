/*
 * Gives the vehicle-list tests a fixture holding six vehicles and one route, with user settings
 * kept in a private temporary folder. The tests open the list through open(), find rows by plate
 * with rowOf() and read grid cells with cell().
 */
#include "VehicleFixture.h"

#include "DataGrid.h"
#include "UserSettings.h"

#include <QSettings>

// The base is given the list grid's object name and the ARACLAR table.
VehicleFixture::VehicleFixture(bool withVehicles)
    : ScreenFixture(QStringLiteral("cxGridYS_LISTEDBTableView1"), QStringLiteral("ARACLAR"))
{
    // This runs before any vehicle is inserted or any screen opens. User-scope settings files then
    // go into m_settingsFolder, which is removed with the fixture, so each fixture starts with no
    // stored setting.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    if (!withVehicles)
        return;
    // The rows are inserted in the order of Plates, so KIMLIK 1-6 and the unsearched list order
    // match it. The plates holding % and _ let the search tests check that these characters match
    // only themselves.
    exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, DURUMU, KASKO_BITIS_TARIHI, SIGORTA_BITIS_TARIHI,"
         " MUAYENE_BITIS_TARIHI, MARKA_MODEL) VALUES"
         " ('34DEF34', 'Nuri Bey', 'Aktif', NULL, '2027-01-01 00:00:00', '2026-04-15 00:00:00', 'Otokar Sultan'),"
         " ('34ABC12', 'Kemal Usta', 'Aktif', '2026-03-10 00:00:00', '2026-03-15 00:00:00',"
         "  '2026-04-14 00:00:00', 'Isuzu Turquoise'),"
         " ('06XYZ99', 'Selim Ağa', 'Aktif', '2027-06-30 00:00:00', '2027-06-30 00:00:00',"
         "  '2027-06-30 00:00:00', 'Ford Transit'),"
         " ('35KL001', 'Pasif Bey', 'Pasif', '2025-12-31 00:00:00', NULL, NULL, 'Fiat Doblo'),"
         " ('34A%B1', 'Yüzde Bey', 'Aktif', NULL, NULL, NULL, NULL),"
         " ('34A_B2', 'Alt Çizgi', 'Aktif', NULL, NULL, NULL, NULL)");
    // This route names 34ABC12 and holds a copy of its owner, so the delete test can check the
    // route is left as it was.
    exec("INSERT INTO GUZERGAHLAR (GUZERGAH, PLAKA, ARAC_SAHIBI) VALUES ('Sabah', '34ABC12', 'Kemal Usta')");
}

TAracKayit *VehicleFixture::open(bool needingAttention)
{
    auto *list = new TAracKayit();
    // The flag is set before the list is handed to adopt, so the list opens already narrowed to
    // vehicles needing attention.
    list->FBelgeUyari = needingAttention;
    adopt(list);
    return list;
}

QVariant VehicleFixture::cell(int row, const QString &field, int role) const
{
    return grid()->cellIndex(row, field).data(role);
}

int VehicleFixture::rowOf(const QString &plate) const
{
    // The row is the plate's position among the listed plates. An absent plate gives -1, and a
    // warning is logged before -1 is returned.
    const int row = int(listed(QStringLiteral("PLAKA")).indexOf(plate));
    if (row < 0)
        qWarning("no listed row for %s", qPrintable(plate));
    return row;
}

void VehicleFixture::setSetting(const QString &key, const QVariant &value)
{
    // The value is written under UserSettings' organisation and application names, so a screen
    // opened afterwards reads it.
    QSettings(UserSettings::Organisation, UserSettings::Application).setValue(key, value);
}
