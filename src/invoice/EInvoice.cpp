/*
 * Computes an e-invoice's money figures and builds its lines from timesheet rows. linesOf() merges
 * rows into lines and prices each with lineAmount(). Invoice::totals() then sums the lines and
 * derives VAT, withholding and the payable amount, rounding each figure half up to kuruş.
 */
#include "EInvoice.h"

#include "Dataset.h"
#include "DisplayFormat.h"

#include <QHash>

namespace EInvoice {

namespace {

Currency percentOf(Currency value, int percent)
{
    // The percent becomes a Currency fraction before multiplying. For example, 20 on 1000.00 gives
    // 200.00, rounded half up to two decimals.
    return DisplayFormat::roundHalfUp(value * Currency::fromRaw(qint64(percent) * Currency::Scale / 100), 2);
}

Currency minus(Currency a, Currency b)
{
    return a + Currency::fromRaw(-b.raw());
}

} // namespace

QString Withholding::caption() const
{
    if (percent == 0)
        return QStringLiteral("Tevkifat yok");
    // Percent 50 is shown as "614 Servis Taşımacılığı Hizmeti (5/10)"; integer division drops any
    // odd units.
    return QStringLiteral("%1 %2 (%3/10)").arg(code, name).arg(percent / 10);
}

const QVector<Withholding> &withholdings()
{
    static const QVector<Withholding> list{
        {QStringLiteral("614"), QStringLiteral("Servis Taşımacılığı Hizmeti"), 50},
        {QString(), QString(), 0},
    };
    return list;
}

Currency lineAmount(Currency quantity, Currency price)
{
    return DisplayFormat::roundHalfUp(quantity * price, 2);
}

Totals Invoice::totals() const
{
    Totals t;
    for (const Line &line : lines)
        t.lineTotal = t.lineTotal + line.amount;
    t.vat = percentOf(t.lineTotal, vatPercent);
    // Withholding applies to the VAT, not the line total. With 1000.00 at 20% VAT and 50%
    // withheld: vat 200.00, withheld 100.00, taxInclusive 1200.00, payable 1100.00.
    t.withheld = withholds() ? percentOf(t.vat, withholding.percent) : Currency();
    t.taxInclusive = t.lineTotal + t.vat;
    t.payable = minus(t.taxInclusive, t.withheld);
    return t;
}

QString Invoice::periodNote() const
{
    return QStringLiteral("Dönem: %1 / %2").arg(month, year);
}

QVector<Line> linesOf(const Dataset &rows)
{
    QVector<Line> lines;
    QHash<QString, int> lineOfKey;
    const int route = rows.fieldIndex(QStringLiteral("GUZERGAH_KIMLIK"));
    const int routeName = rows.fieldIndex(QStringLiteral("GUZERGAH"));
    const int project = rows.fieldIndex(QStringLiteral("PROJE_ADI"));
    const int price = rows.fieldIndex(QStringLiteral("FIRMA_TUTAR"));
    const int trips = rows.fieldIndex(QStringLiteral("TOPLAM_TUR"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Currency rowPrice = Currency::fromDouble(rows.valueAt(row, price).toDouble());
        const Currency rowTrips = Currency::fromDouble(rows.valueAt(row, trips).toDouble());
        const QString routeKey = rows.textAt(row, route).trimmed();
        int index = -1;
        if (!routeKey.isEmpty()) {
            // The 0x1f separator keeps route and price apart, so rows of one route at two firm
            // prices become two lines.
            const QString key = routeKey + QLatin1Char('\x1f') + QString::number(rowPrice.raw());
            index = lineOfKey.value(key, -1);
            if (index < 0) {
                const QString projectName = rows.textAt(row, project).trimmed();
                const QString name = rows.textAt(row, routeName).trimmed();
                lines.append({projectName.isEmpty() ? name : name + QStringLiteral(" - ") + projectName, {}, rowPrice, {}});
                index = int(lines.size()) - 1;
                lineOfKey.insert(key, index);
            }
        } else {
            lines.append({rows.textAt(row, routeName).trimmed(), {}, rowPrice, {}});
            index = int(lines.size()) - 1;
        }
        lines[index].quantity = lines[index].quantity + rowTrips;
    }
    QVector<Line> billed;
    for (Line &line : lines) {
        // Lines whose trips add up to zero are dropped; only the lines kept get their amount
        // computed.
        if (line.quantity.raw() == 0)
            continue;
        line.amount = lineAmount(line.quantity, line.price);
        billed.append(line);
    }
    return billed;
}

} // namespace EInvoice
