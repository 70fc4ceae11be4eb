#pragma once

#include "SoakModel.h"
#include "SoakWorld.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <random>

class DatasetModel;
class TDM;

// One simulated workstation: a data module with its own connection, doing in random order
// what the office does all month through the program's own code below the screens, and
// recording what it was told succeeded.
class SoakClient
{
public:
    struct Tally
    {
        qint64 operations = 0;
        qint64 conflicts = 0;  // refused because another workstation changed or approved the row first
        qint64 errors = 0;     // any other failure
        QStringList errorTexts;
        QVector<double> dayCellMs; // how long each day-cell post took
    };

    SoakClient(int index, const SoakWorld &world, quint32 seed);
    ~SoakClient();

    // Works until the deadline; runs on a thread of its own.
    void run(QDeadlineTimer deadline);

    const Tally &tally() const { return m_tally; }
    const SoakModel &model() const { return m_model; }

private:
    template <typename Operation> void attempt(Operation &&operation);
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }
    // A number no other write of a cell uses, small enough for a row's totals: day cells,
    // prices in kuruş, stamps.
    qint64 uniqueNumber() { return qint64(m_index + 1) * 100'000 + ++m_sequence % 100'000; }
    QString uniqueText(const char *kind) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(uniqueNumber()); }
    void recordWrite(const QString &table, const QVariant &key, const QString &column, const QVariant &before,
                     const QVariant &after);

    void openMonth();
    void typeDayCell();
    void approveMonth();
    void payMonth();
    void addAllRoutes();
    void openVouchers();
    void addVoucher();
    void deleteVoucher();
    void editVehicle();
    void editRoutePrice();

    int m_index;
    const SoakWorld &m_world;
    std::mt19937 m_random;
    qint64 m_sequence = 0;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<DatasetModel> m_timesheet;
    std::unique_ptr<DatasetModel> m_routes;
    Tally m_tally;
    SoakModel m_model;
};
