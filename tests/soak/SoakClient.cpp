/*
 * Simulates one workstation in a soak run. Each client builds its own data module and connection,
 * then picks operations at random by weight until a deadline. It performs them through the same
 * datasets, grid models and helpers the screens use. Every operation goes through attempt, which
 * counts it, sorts a throw into a conflict or an error, and cancels any edit left open. Each write
 * is also recorded into m_model with the value as read before and the value written, and added
 * vouchers and rows are registered there, so the model holds what this client believes it changed.
 */
#include "SoakClient.h"

#include "Dataset.h"
#include "DatasetModel.h"
#include "Errors.h"
#include "MasterRecords.h"
#include "Permissions.h"
#include "RowWrite.h"
#include "SchemaKeys.h"
#include "TDM.h"
#include "TimesheetRows.h"
#include "TimesheetRuns.h"
#include "Today.h"
#include "VoucherDataset.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

const QStringList VehicleColumns{QStringLiteral("MARKA_MODEL"), QStringLiteral("ARAC_SAHIBI_TEL"),
                                 QStringLiteral("SURUCU1")};

// The month the workstations enter and delete vouchers in.
const QDate VoucherMonth(2026, 3, 1);

} // namespace

// The seed is offset by the client's index, so clients started from one seed follow different but
// repeatable sequences.
SoakClient::SoakClient(int index, const SoakWorld &world, quint32 seed)
    : m_index(index), m_world(world), m_random(seed + quint32(index) * 7919)
{
}

SoakClient::~SoakClient() = default;

void SoakClient::run(QDeadlineTimer deadline)
{
    // The data module and its connection belong to this thread from here on.
    m_dm = std::make_unique<TDM>(QStringLiteral("soak-%1").arg(m_index));
    m_dm->DB.setSettings(m_world.settings());
    // A failed open is tallied through attempt instead of leaving run.
    attempt([&] { m_dm->DB.open(); });
    // Edits go through these grid models' setData, as the screens' grids do.
    m_timesheet = std::make_unique<DatasetModel>(m_dm->PuantajDB);
    m_routes = std::make_unique<DatasetModel>(m_dm->GuzergahlarDB);
    // Starts with a sheet open so the first day-cell edit has rows to work on.
    openMonth();

    // How often each operation comes, out of 100.
    struct Share
    {
        int percent;
        void (SoakClient::*operation)();
    };
    // The shares add to 100. Each share is subtracted from the roll until the remainder is below
    // one: a roll of 70 leaves 56, 6, 4, 2 and 1 after the first five shares, then lands on
    // addVoucher.
    const Share shares[] = {
        {14, &SoakClient::openMonth},     {50, &SoakClient::typeDayCell},   {2, &SoakClient::approveMonth},
        {2, &SoakClient::payMonth},       {1, &SoakClient::addAllRoutes},   {8, &SoakClient::addVoucher},
        {5, &SoakClient::deleteVoucher},  {9, &SoakClient::editVehicle},    {9, &SoakClient::editRoutePrice},
    };
    while (!deadline.hasExpired()) {
        int roll = pick(100);
        for (const Share &share : shares) {
            if (roll < share.percent) {
                attempt([&] { (this->*share.operation)(); });
                break;
            }
            roll -= share.percent;
        }
    }
    // The models are dropped before the data module whose datasets they wrap.
    m_timesheet.reset();
    m_routes.reset();
    m_dm.reset();
}

// Only StaleRowError, SilentAbort and other AppError throws are caught; any other exception leaves
// attempt and run.
template <typename Operation> void SoakClient::attempt(Operation &&operation)
{
    ++m_tally.operations;
    try {
        operation();
    } catch (const StaleRowError &) {
        ++m_tally.conflicts;
    } catch (const SilentAbort &) {
        ++m_tally.conflicts; // an approved row refuses the edit, as on the screen
    } catch (const AppError &e) {
        ++m_tally.errors;
        // Only the first five error texts are kept, so a long run does not keep growing the list.
        if (m_tally.errorTexts.size() < 5)
            m_tally.errorTexts << e.message();
    }
    // A write that failed leaves nothing half-typed for the next operation.
    for (Dataset *dataset : {m_dm->PuantajDB, m_dm->AraclarDB, m_dm->GuzergahlarDB, m_dm->NakitGirisCikisDB})
        if (dataset->isEditing())
            dataset->cancel();
}

// Key and values are turned to text with SoakModel::text, so before and after are stored in one
// form whatever the variant type.
void SoakClient::recordWrite(const QString &table, const QVariant &key, const QString &column, const QVariant &before,
                             const QVariant &after)
{
    m_model.addWrite({table, SoakModel::text(key), column, SoakModel::text(before), SoakModel::text(after)});
}

void SoakClient::openMonth()
{
    const SoakWorld::Sheet &sheet = m_world.sheets()[pick(int(m_world.sheets().size()))];
    TimesheetRows::open(*m_dm, {.firmKey = sheet.firmKey, .month = sheet.month, .year = sheet.year,
                                .project = sheet.project});
}

// A day cell typed into the grid and posted, on the rows as this workstation last read them.
void SoakClient::typeDayCell()
{
    Dataset &puantaj = *m_dm->PuantajDB;
    if (puantaj.isEmpty())
        return;
    const int row = pick(puantaj.rowCount());
    // Picks a random day column, from G1 to G28.
    const QString field = QStringLiteral("G%1").arg(1 + pick(28));
    puantaj.setCurrentRow(row);
    // The key and old value are read before setData changes the row.
    const QVariant key = puantaj.value(QStringLiteral("PUANTAJ_KIMLIK"));
    const QVariant before = puantaj.value(field);
    const qint64 trips = uniqueNumber();
    QElapsedTimer timer;
    timer.start();
    // The timing covers only the grid edit and the post.
    m_timesheet->setData(m_timesheet->index(row, puantaj.fieldIndex(field)), QString::number(trips), Qt::EditRole);
    puantaj.post();
    m_tally.dayCellMs << timer.nsecsElapsed() / 1e6;
    recordWrite(QStringLiteral("tPuantaj"), key, field, before, double(trips));
}

void SoakClient::approveMonth()
{
    Dataset &puantaj = *m_dm->PuantajDB;
    // Runs only when the open sheet's DONEM_AY is Mart, the month name the vouchers below are
    // stored under.
    if (puantaj.isEmpty() || puantaj.asString(QStringLiteral("DONEM_AY")) != QStringLiteral("Mart"))
        return;
    QVector<QPair<QVariant, QVariant>> rows; // key, approver as read
    for (int row = 0; row < puantaj.rowCount(); ++row)
        rows.append({puantaj.valueAt(row, puantaj.fieldIndex(QStringLiteral("PUANTAJ_KIMLIK"))),
                     puantaj.valueAt(row, puantaj.fieldIndex(QStringLiteral("ONAYLAYAN")))});
    // The approver name is made unique, so this approval's writes can be told apart from every
    // other. Each row as read is then recorded as now carrying it.
    m_dm->KGorunenAd = uniqueText("onay");
    TimesheetRuns::approve(*m_dm, Today::date());
    for (const auto &[key, before] : rows)
        recordWrite(QStringLiteral("tPuantaj"), key, QStringLiteral("ONAYLAYAN"), before, m_dm->KGorunenAd);
}

void SoakClient::payMonth()
{
    Dataset &puantaj = *m_dm->PuantajDB;
    if (puantaj.isEmpty() || puantaj.asString(QStringLiteral("DONEM_AY")) != QStringLiteral("Mart"))
        return;
    QVector<QPair<QVariant, QVariant>> rows; // approved rows: key, payer as read
    // Only rows read as approved (ONAYLANDI_MI equal to Permissions::Yes) are recorded as paid.
    for (int row = 0; row < puantaj.rowCount(); ++row)
        if (puantaj.textAt(row, puantaj.fieldIndex(QStringLiteral("ONAYLANDI_MI"))) == Permissions::Yes)
            rows.append({puantaj.valueAt(row, puantaj.fieldIndex(QStringLiteral("PUANTAJ_KIMLIK"))),
                         puantaj.valueAt(row, puantaj.fieldIndex(QStringLiteral("ODEME_YAPAN")))});
    m_dm->KGorunenAd = uniqueText("odeme");
    TimesheetRuns::pay(*m_dm, Today::date(), [] {});
    for (const auto &[key, before] : rows)
        recordWrite(QStringLiteral("tPuantaj"), key, QStringLiteral("ODEME_YAPAN"), before, m_dm->KGorunenAd);
}

void SoakClient::addAllRoutes()
{
    const SoakWorld::Sheet &sheet = m_world.sheets()[pick(int(m_world.sheets().size()))];
    m_dm->KGorunenAd = uniqueText("ekle");
    TimesheetRows::addAllRoutes(*m_dm, sheet.firmKey, sheet.projectKey, sheet.month, sheet.year);
    // Registers RoutesPerProject rows under the unique name set above, tying the rows expected
    // from this call to that name.
    m_model.addRows({m_dm->KGorunenAd, SoakWorld::RoutesPerProject});
}

// The voucher list of the month as the voucher screen reads it.
void SoakClient::openVouchers()
{
    // Spans from the first to the last day of VoucherMonth: 1 March 2026 plus a month, minus a
    // day, is 31 March.
    VoucherDataset::open(*m_dm, VoucherMonth, VoucherMonth.addMonths(1).addDays(-1));
}

// A voucher entered and saved, as the entry screen stores it.
void SoakClient::addVoucher()
{
    // The list is reopened when closed and now and then otherwise, so adds sometimes run against
    // an older read.
    if (!m_dm->NakitGirisCikisDB->isOpen() || chance(30))
        openVouchers();
    const QString number = uniqueText("fis");
    m_dm->KGorunenAd = QStringLiteral("Kasa %1").arg(m_index);
    // The amount is a unique number taken as hundredths. The date falls on one of the first 28
    // days of VoucherMonth, matching AY and YIL.
    const QVariant key = VoucherDataset::add(
        *m_dm, {{QStringLiteral("FIS_TURU"), QStringLiteral("Yakıt Fişi")},
                {QStringLiteral("PLAKA"), m_world.plates()[pick(int(m_world.plates().size()))]},
                {QStringLiteral("TUTAR"), double(uniqueNumber()) / 100},
                {QStringLiteral("ODEME_TURU"), QStringLiteral("Nakit")},
                {QStringLiteral("FIS_TARIHI"), QDateTime(VoucherMonth.addDays(pick(28)), QTime(0, 0))},
                {QStringLiteral("FIS_NO"), number},
                {QStringLiteral("AY"), QStringLiteral("Mart")},
                {QStringLiteral("YIL"), QStringLiteral("2026")}});
    // The key the add returns and the unique voucher number are registered together.
    m_model.addVoucher({key.toLongLong(), number});
}

// A voucher of the list as last read deleted, as the list screen deletes it; another
// workstation may have deleted it first.
void SoakClient::deleteVoucher()
{
    Dataset &vouchers = *m_dm->NakitGirisCikisDB;
    if (!vouchers.isOpen() || chance(50))
        openVouchers();
    if (vouchers.isEmpty())
        return;
    vouchers.setCurrentRow(pick(vouchers.rowCount()));
    const qint64 key = vouchers.value(QStringLiteral("KIMLIK")).toLongLong();
    vouchers.remove();
    // This is reached only when remove returns; a throw goes to attempt and leaves the model
    // unchanged.
    m_model.deleteVoucher(key);
}

// The vehicle editor's save: the changed boxes, written where the vehicle still holds what
// the editor showed, which is now and then an opening some time ago.
void SoakClient::editVehicle()
{
    Dataset &vehicle = *m_dm->AraclarDB;
    if (!vehicle.isOpen() || vehicle.isEmpty() || chance(50))
        MasterRecords::openVehicle(*m_dm, m_world.plates()[pick(int(m_world.plates().size()))]);
    FieldValues changes;
    QVector<QVariant> before;
    // Each column is changed on a toss. If the first two were passed over, the last is always
    // changed, so at least one column is written. before is filled in step with changes, so index
    // i pairs them.
    for (const QString &column : VehicleColumns)
        if (chance(50) || (column == VehicleColumns.last() && changes.isEmpty())) {
            changes.append({column, uniqueText("arac")});
            before << vehicle.value(column);
        }
    // The key is read before editRow, from the record as opened.
    const QVariant key = vehicle.value(QStringLiteral("KIMLIK"));
    editRow(vehicle, changes);
    for (int i = 0; i < changes.size(); ++i)
        recordWrite(QStringLiteral("ARACLAR"), key, changes[i].first, before[i], changes[i].second);
}

// A price cell of the route grid typed and posted, on the routes as last read.
void SoakClient::editRoutePrice()
{
    // Now and then, or when closed, the projects of a random firm are reopened and a random
    // project is made current; the route edit then works on whatever GuzergahlarDB holds.
    if (!m_dm->ProjelerDB->isOpen() || chance(30)) {
        MasterRecords::openProjects(*m_dm, m_world.firmKeys()[pick(int(m_world.firmKeys().size()))]);
        if (!m_dm->ProjelerDB->isEmpty())
            m_dm->ProjelerDB->setCurrentRow(pick(m_dm->ProjelerDB->rowCount()));
    }
    Dataset &routes = *m_dm->GuzergahlarDB;
    if (routes.isEmpty())
        return;
    const int row = pick(routes.rowCount());
    const QString field = chance(50) ? QStringLiteral("FIRMA") : QStringLiteral("ARABACI");
    routes.setCurrentRow(row);
    const QVariant key = routes.value(QStringLiteral("KIMLIK"));
    const QVariant before = routes.value(field);
    const qint64 cents = uniqueNumber();
    // The price is typed as units, a comma and two-digit cents: 12345 becomes "123,45" and 705
    // becomes "7,05". It is recorded as cents / 100.0, so 123.45.
    m_routes->setData(m_routes->index(row, routes.fieldIndex(field)),
                      QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')), Qt::EditRole);
    routes.post();
    recordWrite(QStringLiteral("GUZERGAHLAR"), key, field, before, cents / 100.0);
}
