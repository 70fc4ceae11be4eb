/*
 * Holds the fixed list of permission flag names and a lookup of the caption each flag shows on the
 * permission editor. The list fixes an order, while the captions sit in a hash keyed by the same
 * names. A flag added, renamed or removed must therefore change in both tables, or its caption
 * comes back empty. Both tables are function-local statics, built once on the first call.
 */
#include "Permissions.h"

#include <QHash>

namespace Permissions {

// Callers get a reference to the one static list, which stays valid for the rest of the program.
const QStringList &flagNames()
{
    // Twenty-four names, and each one has an entry in the caption table below.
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

QString caption(const QString &flag)
{
    // "Pauntaj" is how the captions have always been spelt; users know them so.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("KAracListesi"), QStringLiteral("Araç Listesi Görür")},
        {QStringLiteral("KAracKayitEkle"), QStringLiteral("Araç Kayıt Ekler")},
        {QStringLiteral("KAracKayitSil"), QStringLiteral("Araç Kayıt Siler")},
        {QStringLiteral("KAracKayitDuzenle"), QStringLiteral("Araç Kayıt Düzenler")},
        {QStringLiteral("KFirmaListesi"), QStringLiteral("Firma Listesi")},
        {QStringLiteral("KFirmaKayitEkle"), QStringLiteral("Firma Kayıt Ekler")},
        {QStringLiteral("KFirmaKayitSil"), QStringLiteral("Firma Kayıt Siler")},
        {QStringLiteral("KFirmaKayitDuzenle"), QStringLiteral("Firma Kayıt Düzenler")},
        {QStringLiteral("KFirmaProjeler"), QStringLiteral("Firma Proje İşlemleri")},
        {QStringLiteral("KPuantajListe"), QStringLiteral("Pauntaj Listeler")},
        {QStringLiteral("KPuantajEkle"), QStringLiteral("Puantaj Ekler")},
        {QStringLiteral("KPuantajDuzenle"), QStringLiteral("Pauntaj Düzenler")},
        {QStringLiteral("KPuantajSil"), QStringLiteral("Pauntaj Siler")},
        {QStringLiteral("KPuantajArabaciFiyatiGor"), QStringLiteral("Pauntaj Arabacı Fiyatı Görür")},
        {QStringLiteral("KPuantajFirmaFiyatiGor"), QStringLiteral("Pauntaj Firma Fiyatı Görür")},
        {QStringLiteral("KPuantajFirmaYazdir"), QStringLiteral("Pauntaj Firma Dökümü Alır")},
        {QStringLiteral("KPuantajArabaciYazdir"), QStringLiteral("Pauntaj Arabacı Dökümü Alır")},
        {QStringLiteral("KPuantajOnay"), QStringLiteral("Puantaj Onaylar")},
        {QStringLiteral("KNakitGirisCikisListe"), QStringLiteral("Nakit Giriş Çıkış Liste")},
        {QStringLiteral("KNakitGirisCikisEkle"), QStringLiteral("Nakit Giriş Çıkış Ekler")},
        {QStringLiteral("KNakitGirisCikisSil"), QStringLiteral("Nakit Giriş Çıkış Siler")},
        {QStringLiteral("KNakitGirisCikisYazdir"), QStringLiteral("Nakit Giriş Çıkış Döküm Alır")},
        {QStringLiteral("KAyarlar"), QStringLiteral("Ayarlar Girebilir")},
        {QStringLiteral("KPuantajOdemeOnay"), QStringLiteral("Puantaj Ödeme Onay")},
    };
    // QHash::value returns an empty QString for a name not in the table, so an unknown or misspelt
    // flag shows a blank caption rather than failing.
    return captions.value(flag);
}

} // namespace Permissions
