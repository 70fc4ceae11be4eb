#include "Permissions.h"

namespace Permissions {

const QStringList &flagNames()
{
    static const QStringList names = {
        QStringLiteral("KAracListesi"),          QStringLiteral("KAracKayitEkle"),
        QStringLiteral("KAracKayitSil"),         QStringLiteral("KAracKayitDuzenle"),
        QStringLiteral("KFirmaListesi"),         QStringLiteral("KFirmaKayitEkle"),
        QStringLiteral("KFirmaKayitSil"),        QStringLiteral("KFirmaKayitDuzenle"),
        QStringLiteral("KFirmaProjeler"),        QStringLiteral("KPuantajListe"),
        QStringLiteral("KPuantajEkle"),          QStringLiteral("KPuantajDuzenle"),
        QStringLiteral("KPuantajSil"),           QStringLiteral("KPuantajArabaciFiyatiGor"),
        QStringLiteral("KPuantajFirmaFiyatiGor"), QStringLiteral("KPuantajFirmaYazdir"),
        QStringLiteral("KPuantajArabaciYazdir"), QStringLiteral("KPuantajOnay"),
        QStringLiteral("KNakitGirisCikisListe"), QStringLiteral("KNakitGirisCikisEkle"),
        QStringLiteral("KNakitGirisCikisSil"),   QStringLiteral("KNakitGirisCikisYazdir"),
        QStringLiteral("KAyarlar"),              QStringLiteral("KPuantajOdemeOnay")};
    return names;
}

} // namespace Permissions
