#include "TimesheetRuns.h"

#include "Dataset.h"
#include "Permissions.h"
#include "TDM.h"

namespace TimesheetRuns {

namespace {

// The columns a run writes: who, the mark, the date.
struct Stamp
{
    QString byField;
    QString markField;
    QString dateField;
};

// "Evet" in POnayYapiliyor while a run marks rows, so the edit guard lets approved rows
// be rewritten; emptied however the run ends.
class RunMark
{
public:
    explicit RunMark(TDM &dm) : m_dm(dm) { dm.POnayYapiliyor = Permissions::Yes; }
    ~RunMark() { m_dm.POnayYapiliyor.clear(); }
    RunMark(const RunMark &) = delete;
    RunMark &operator=(const RunMark &) = delete;

private:
    TDM &m_dm;
};

// The grids stop following the dataset while the run walks its rows.
class QuietWalk
{
public:
    explicit QuietWalk(Dataset &dataset) : m_dataset(dataset) { dataset.disableControls(); }
    ~QuietWalk() { m_dataset.enableControls(); }
    QuietWalk(const QuietWalk &) = delete;
    QuietWalk &operator=(const QuietWalk &) = delete;

private:
    Dataset &m_dataset;
};

void stampListedRows(TDM &dm, const QDate &today, const Stamp &stamp, const QString &rowCondition,
                     const std::function<bool(const Dataset &)> &eligible)
{
    Dataset &puantaj = *dm.PuantajDB;
    const QDateTime day(today, QTime(0, 0));
    QuietWalk quiet(puantaj);
    RunMark running(dm);
    Dataset::Batch batch(puantaj, rowCondition);
    const Dataset::Stamp values =
        puantaj.stampOf({{stamp.byField, dm.KGorunenAd}, {stamp.markField, Permissions::Yes}, {stamp.dateField, day}});
    for (puantaj.first(); !puantaj.eof(); puantaj.next()) {
        if (eligible(puantaj))
            batch.stamp(values);
    }
    batch.commit();
}

} // namespace

void approve(TDM &dm, const QDate &today)
{
    // Approved rows are stamped again: the run writes under no approval condition.
    stampListedRows(dm, today, {QStringLiteral("ONAYLAYAN"), QStringLiteral("ONAYLANDI_MI"), QStringLiteral("ONAY_TARIHI")},
                    QString(), [](const Dataset &) { return true; });
}

void pay(TDM &dm, const QDate &today, const std::function<void()> &notApproved)
{
    stampListedRows(dm, today, {QStringLiteral("ODEME_YAPAN"), QStringLiteral("ODENDI_MI"), QStringLiteral("ODEME_TARIHI")},
                    TDM::approvedRow(), [&](const Dataset &row) {
                        if (row.asString(QStringLiteral("ONAYLANDI_MI")) == Permissions::Yes)
                            return true;
                        notApproved();
                        return false;
                    });
}

} // namespace TimesheetRuns
