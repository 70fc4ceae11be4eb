/*
 * Builds a year's trip and amount figures from one grouped query over tPuantaj, limited to the
 * firms assigned to the user. statement() writes the SQL and adds a price column to the selection
 * and the GROUP BY only when its flag is set. read() runs that SQL through the caller's dataset
 * and folds each result row into twelve monthly totals and into Shares per project and per
 * vehicle. A group's amount is its trips times its price, so a price column left out of the result
 * gives zero amounts. Projects and vehicles are ranked once in read(), and the top-vehicle getters
 * slice or re-rank that ranked vehicle list.
 */
#include "YearFigures.h"

#include "Dataset.h"
#include "LookUp.h"
#include "Period.h"
#include "TurkishCollation.h"

#include <QHash>

#include <algorithm>

namespace {

// The row's trips as the timesheet counts them: the day cells, an empty one as 0.
QString tripsOfRow()
{
    // Produces "COALESCE(G1, 0)+COALESCE(G2, 0)+...+COALESCE(G31, 0)", so an empty day cell adds 0
    // instead of turning the row's whole sum null.
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days << QStringLiteral("COALESCE(G%1, 0)").arg(day);
    return days.join(QLatin1Char('+'));
}

// Adds one grouped row's figures to a running Share; the callers set the Share's name themselves.
void add(YearFigures::Share &share, Currency trips, Currency firm, Currency owner)
{
    share.trips = share.trips + trips;
    share.firmAmount = share.firmAmount + firm;
    share.ownerAmount = share.ownerAmount + owner;
}

// The pointer-to-member `by` picks the sort key, trips or ownerAmount. The hash is taken by value,
// so sorting works on a copy.
QVector<YearFigures::Share> ranked(QHash<QString, YearFigures::Share> shares,
                                   Currency YearFigures::Share::*by)
{
    QVector<YearFigures::Share> list(shares.cbegin(), shares.cend());
    // Largest first, with ties ordered by Turkish collation of the name: two vehicles with 40
    // trips each come out in plate order.
    std::sort(list.begin(), list.end(), [by](const YearFigures::Share &a, const YearFigures::Share &b) {
        if (a.*by != b.*by)
            return a.*by > b.*by;
        return TurkishCollation::compare(a.name, b.name) < 0;
    });
    return list;
}

} // namespace

QStringList YearFigures::statement(const Query &query)
{
    // The day cells are summed once per row; a price the user may not see is never
    // read. Rows of one price are summed together and their amount is taken from
    // the trips, as a timesheet row's total is.
    QStringList grouped{QStringLiteral("DONEM_AY"), QStringLiteral("PROJE_ADI"), QStringLiteral("ARAC_PLAKA")};
    // Grouping by a price keeps rows with different prices in separate groups, so read() can
    // multiply each group's trips by its single price. A price the user may not see is neither
    // selected nor grouped, so read() finds no such field and gives zero amounts.
    if (query.firmPrices)
        grouped << QStringLiteral("FIRMA_TUTAR");
    if (query.ownerPrices)
        grouped << QStringLiteral("ARABACI_TUTAR");
    // SEFER is the group's summed day cells. The firm filter casts the user's assigned firm
    // numbers to text so they can be compared with FIRMA_KIMLIK.
    QStringList sql{QStringLiteral("SELECT %1, SUM(%2) AS SEFER").arg(grouped.join(QStringLiteral(", ")), tripsOfRow()),
                    QStringLiteral("FROM tPuantaj"),
                    QStringLiteral("WHERE DONEM_YIL = :YIL"),
                    QStringLiteral("AND FIRMA_KIMLIK IN (SELECT CAST(FirmaNo AS VARCHAR(50)) FROM KullaniciFirmalar"
                                   " WHERE KullaniciNo = :KULLANICI)")};
    // An empty firmKey means all of the user's firms; then :FIRMA appears neither here nor in the
    // values bound by read().
    if (!query.firmKey.isEmpty())
        sql << QStringLiteral("AND FIRMA_KIMLIK = :FIRMA");
    sql << QStringLiteral("GROUP BY ") + grouped.join(QStringLiteral(", "));
    return sql;
}

YearFigures YearFigures::read(Dataset &rows, const Query &query)
{
    QVariantHash values{{QStringLiteral("YIL"), query.year}, {QStringLiteral("KULLANICI"), query.userNumber}};
    if (!query.firmKey.isEmpty())
        values.insert(QStringLiteral("FIRMA"), query.firmKey);
    requery(rows, statement(query), values);

    YearFigures figures;
    figures.m_firmPrices = query.firmPrices;
    figures.m_ownerPrices = query.ownerPrices;
    // Maps each month name to 1..12 so the text in DONEM_AY can index the monthly arrays; an
    // unknown name gets 0 from value().
    QHash<QString, int> monthOf;
    for (int month = 1; month <= 12; ++month)
        monthOf.insert(Period::monthName(month), month);
    const int monthField = rows.fieldIndex(QStringLiteral("DONEM_AY"));
    const int projectField = rows.fieldIndex(QStringLiteral("PROJE_ADI"));
    const int plateField = rows.fieldIndex(QStringLiteral("ARAC_PLAKA"));
    const int tripsField = rows.fieldIndex(QStringLiteral("SEFER"));
    const int firmPriceField = rows.fieldIndex(QStringLiteral("FIRMA_TUTAR"));
    const int ownerPriceField = rows.fieldIndex(QStringLiteral("ARABACI_TUTAR"));
    // A group's amount is its trips times its price, e.g. 22 trips at 150.00 gives 3300.00. The
    // amount is zero when that price column was not selected.
    auto amount = [&rows](Currency trips, int row, int priceField) {
        return priceField < 0 ? Currency() : trips * Currency::fromDouble(rows.valueAt(row, priceField).toDouble());
    };
    QHash<QString, Share> projects;
    QHash<QString, Share> vehicles;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Currency trips = Currency::fromDouble(rows.valueAt(row, tripsField).toDouble());
        const Currency firm = amount(trips, row, firmPriceField);
        const Currency owner = amount(trips, row, ownerPriceField);
        // A row of a month that is not one of the twelve names counts for the year only.
        const int month = monthOf.value(rows.valueAt(row, monthField).toString().trimmed());
        if (month > 0) {
            figures.m_trips[month - 1] = figures.m_trips[month - 1] + trips;
            figures.m_firmAmount[month - 1] = figures.m_firmAmount[month - 1] + firm;
            figures.m_ownerAmount[month - 1] = figures.m_ownerAmount[month - 1] + owner;
        }
        const QString project = rows.valueAt(row, projectField).toString().trimmed();
        const QString plate = rows.valueAt(row, plateField).toString().trimmed();
        // operator[] inserts an empty Share the first time a name is seen. Groups that differ only
        // in month or price therefore add into one Share, and an empty name is a key of its own.
        Share &projectShare = projects[project];
        projectShare.name = project;
        add(projectShare, trips, firm, owner);
        Share &vehicleShare = vehicles[plate];
        vehicleShare.name = plate;
        add(vehicleShare, trips, firm, owner);
    }
    figures.m_projects = ranked(projects, &Share::trips);
    // topVehiclesByOwnerAmount re-ranks from this list, which is already ordered by trips.
    figures.m_vehicles = ranked(vehicles, &Share::trips);
    return figures;
}

Currency YearFigures::margin(int month) const
{
    // Subtracts the raw values, so the result can be negative, e.g. 3300.00 minus 2800.00 gives
    // 500.00. The month must be in 1..12.
    return Currency::fromRaw(firmAmount(month).raw() - ownerAmount(month).raw());
}

Currency YearFigures::totalTrips() const
{
    Currency total;
    // Only the twelve monthly values are summed, so a row whose month name was not recognised is
    // left out here even though it is in the project and vehicle Shares.
    for (Currency month : m_trips)
        total = total + month;
    return total;
}

QVector<YearFigures::Share> YearFigures::topVehiclesByTrips(int count) const
{
    // mid() returns at most `count` entries, fewer when there are fewer vehicles.
    return m_vehicles.mid(0, count);
}

QVector<YearFigures::Share> YearFigures::topVehiclesByOwnerAmount(int count) const
{
    // Without owner prices every owner amount is zero, so an empty list is returned instead of a
    // ranking that would fall back to names.
    if (!m_ownerPrices)
        return {};
    // Plates are unique in m_vehicles because they came from a hash; rebuilding the hash lets
    // ranked() be reused with ownerAmount as the key.
    QHash<QString, Share> byPlate;
    for (const Share &share : m_vehicles)
        byPlate.insert(share.name, share);
    return ranked(byPlate, &Share::ownerAmount).mid(0, count);
}
