#pragma once

#include "Currency.h"

#include <QString>
#include <QVector>

#include <array>

class Dataset;

// A year of the timesheet at a glance: trips and the two amounts per month, per
// project and per vehicle, over the rows of the firms the user is assigned to.
// An amount is read only when the user may see its price (the timesheet's two
// price flags); the trips and amounts follow the timesheet's row totals.
class YearFigures
{
public:
    struct Query
    {
        QString year;          // "2026"
        int userNumber = 0;    // KKunllaniciNo: the firms are this user's rows of KullaniciFirmalar
        QString firmKey;       // one of those firms (FIRMALAR.KIMLIK as text); empty for all of them
        bool firmPrices = false;
        bool ownerPrices = false;
    };

    // Trips and amounts of one project or vehicle over the year.
    struct Share
    {
        QString name;
        Currency trips;
        Currency firmAmount;
        Currency ownerAmount;
    };

    // Reads the year through `rows` (a dataset of the caller's own) in one statement.
    static YearFigures read(Dataset &rows, const Query &query);
    // The statement read() runs, with its named values :YIL, :KULLANICI and :FIRMA.
    static QStringList statement(const Query &query);

    bool firmPrices() const { return m_firmPrices; }
    bool ownerPrices() const { return m_ownerPrices; }

    // Months 1..12.
    Currency trips(int month) const { return m_trips[month - 1]; }
    Currency firmAmount(int month) const { return m_firmAmount[month - 1]; }
    Currency ownerAmount(int month) const { return m_ownerAmount[month - 1]; }
    Currency margin(int month) const;
    Currency totalTrips() const;

    // Projects by trips, most first (equal trips by name).
    const QVector<Share> &projects() const { return m_projects; }
    // Vehicles (plates) by trips, most first; and by owner amount, most first.
    QVector<Share> topVehiclesByTrips(int count) const;
    QVector<Share> topVehiclesByOwnerAmount(int count) const;

private:
    bool m_firmPrices = false;
    bool m_ownerPrices = false;
    std::array<Currency, 12> m_trips{};
    std::array<Currency, 12> m_firmAmount{};
    std::array<Currency, 12> m_ownerAmount{};
    QVector<Share> m_projects;
    QVector<Share> m_vehicles;
};
