/*
 * Builds and runs the timesheet's SQL on the data module's datasets. open rebuilds PuantajDB's
 * query from the selection and reopens it. addAllRoutes runs one insert-select through
 * KayitKopyalaDB that fills the month with the project's routes. Neither keeps state of its own,
 * and both close their dataset before changing its SQL or parameters.
 */
#include "TimesheetRows.h"

#include "Dataset.h"
#include "TDM.h"

namespace TimesheetRows {

void open(TDM &dm, const TimesheetSelection &selection)
{
    Dataset &puantaj = *dm.PuantajDB;
    puantaj.close();
    // Parameters of the previous selection are dropped, so a filter that is empty now binds
    // nothing left over from before.
    puantaj.clearParams();
    QStringList sql{QLatin1Char(' ') + dm.selectFrom(QStringLiteral("tPuantaj")) + QStringLiteral(" where PUANTAJ_KIMLIK>0")};
    // Each non-empty value adds a clause and a parameter named after its column. An empty value
    // adds neither, so an empty plate, for example, lists every plate.
    auto condition = [&](const QString &column, const QString &value) {
        if (value.isEmpty())
            return;
        sql << QStringLiteral(" AND %1=:%1").arg(column);
        puantaj.setParam(column, value);
    };
    condition(QStringLiteral("GUZERGAH"), selection.route);
    // A user whose firm does not resolve sees no firm's rows, rather than every firm's.
    if (selection.firmKey.isEmpty())
        sql << QStringLiteral(" AND 1=0");
    condition(QStringLiteral("FIRMA_KIMLIK"), selection.firmKey);
    condition(QStringLiteral("DONEM_AY"), selection.month);
    condition(QStringLiteral("DONEM_YIL"), selection.year);
    condition(QStringLiteral("ARAC_PLAKA"), selection.plate);
    condition(QStringLiteral("PROJE_ADI"), selection.project);
    puantaj.setSql(sql);
    puantaj.open();
}

void addAllRoutes(TDM &dm, const QString &firmKey, const QString &projectKey, const QString &month,
                  const QString &year)
{
    Dataset &copy = *dm.KayitKopyalaDB;
    copy.close();
    copy.setSql({QStringLiteral(
        " insert into  tPuantaj (PROJE_ADI, FIRMA_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, ARAC_PLAKA, ARABACI_TUTAR,"
        " FIRMA_TUTAR, EKLEYEN, PROJE_KIMLIK, FIRMA_KIMLIK, GUZERGAH_KIMLIK,ARAC_SAHIBI)"
        " SELECT PROJELER.PROJE_ADI,FIRMALAR.FIRMA_ADI,GUZERGAHLAR.GUZERGAH,:DONEM_AY,:DONEM_YIL,"
        "GUZERGAHLAR.PLAKA,GUZERGAHLAR.ARABACI,GUZERGAHLAR.FIRMA,:EKLEYEN,"
        "PROJELER.KIMLIK,FIRMALAR.KIMLIK,GUZERGAHLAR.KIMLIK,GUZERGAHLAR.ARAC_SAHIBI"
        " FROM GUZERGAHLAR "
        " LEFT OUTER JOIN FIRMALAR ON GUZERGAHLAR.FIRMA_KIMLIK = FIRMALAR.KIMLIK "
        " LEFT OUTER JOIN PROJELER ON GUZERGAHLAR.PROJE_KIMLIK = PROJELER.KIMLIK "
        " where FIRMALAR.KIMLIK=:FIRMA_KIMLIK  and PROJELER.KIMLIK=:PROJE_KIMLIK ")});
    copy.clearParams();
    copy.setParam(QStringLiteral("DONEM_AY"), month);
    copy.setParam(QStringLiteral("DONEM_YIL"), year);
    copy.setParam(QStringLiteral("EKLEYEN"), dm.KGorunenAd);
    copy.setParam(QStringLiteral("FIRMA_KIMLIK"), firmKey);
    copy.setParam(QStringLiteral("PROJE_KIMLIK"), projectKey);
    // Nothing in the statement skips routes the month already holds, so each call inserts them
    // again. The where clause on the joined KIMLIK columns also leaves out routes without a
    // matching firm or project.
    copy.execSql();
    copy.close();
}

} // namespace TimesheetRows
