#include "DatabaseSetup.h"

#include "ConnectionSettingsStore.h"
#include "Dialogs.h"
#include "Errors.h"
#include "TDM.h"

namespace DatabaseSetup {

void openConfiguredDatabase(TDM &dm)
{
    dm.DB.setSettings(ConnectionSettingsStore::load());
    dm.DB.open();
    if (dm.DB.hasSchema()) {
        dm.DB.upgradeSchema();
        return;
    }
    if (dm.DB.settings().kind != DatabaseKind::Embedded
        && !Dialogs::instance().question(QStringLiteral("Veritabanı"),
                                         QStringLiteral("Bağlanılan veritabanında program tabloları yok.\n"
                                                        "Tablolar şimdi oluşturulsun mu?"),
                                         Dialogs::Icon::Question))
        throw SilentAbort();
    dm.DB.applySchema();
}

bool hasAccounts(TDM &dm)
{
    Dataset &lookup = *dm.FiltreDB;
    lookup.close();
    lookup.setSql({QStringLiteral(" SELECT COUNT(*) AS ADET FROM KULLANICILAR")});
    lookup.open();
    return lookup.asDouble(QStringLiteral("ADET")) > 0;
}

} // namespace DatabaseSetup
