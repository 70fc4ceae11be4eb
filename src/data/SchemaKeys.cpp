/*
 * Maps each known table name to the column whose value picks out one of its rows, for example
 * TPUANTAJ to PUANTAJ_KIMLIK.
 */
#include "SchemaKeys.h"

#include <QHash>

namespace SchemaKeys {

QString keyColumn(const QString &table)
{
    // Built once on first call and shared afterwards; the column names come back exactly as
    // written here, mixed case included.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("FIRMALAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("PROJELER"), QStringLiteral("KIMLIK")},
        {QStringLiteral("GUZERGAHLAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("ARACLAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("TPUANTAJ"), QStringLiteral("PUANTAJ_KIMLIK")},
        {QStringLiteral("NAKIT_HAREKET"), QStringLiteral("KIMLIK")},
        {QStringLiteral("KULLANICILAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("KULLANICIYETKILERI"), QStringLiteral("KullaniciNo")},
        {QStringLiteral("KULLANICIFIRMALAR"), QStringLiteral("Kimlik")},
        {QStringLiteral("GIRIS_LOGLAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("FIRMA_BILGILERI"), QStringLiteral("KIMLIK")},
        {QStringLiteral("FIRMA_VERGI"), QStringLiteral("FIRMA_KIMLIK")},
        {QStringLiteral("E_FATURALAR"), QStringLiteral("KIMLIK")},
        {QStringLiteral("E_FATURA_SATIRLARI"), QStringLiteral("KIMLIK")},
    };
    // Upper-casing lets any spelling match, so "araclar" gives KIMLIK; an unlisted table gets an
    // empty QString.
    return keys.value(table.toUpper());
}

} // namespace SchemaKeys
