#include "VoucherDataset.h"

#include "Dataset.h"
#include "Report.h"
#include "TDM.h"
#include "TurkishFormat.h"

#include <QDateTime>

namespace VoucherDataset {

void open(TDM &dm, const QDate &first, const QDate &last, const RowFilter &keep)
{
    Dataset &vouchers = *dm.NakitGirisCikisDB;
    vouchers.close();
    vouchers.setFiltered(false);
    vouchers.setParam(QStringLiteral("TAR1"), QDateTime(first, QTime(0, 0)));
    // The range ends before the next day's midnight: a server that rounds 23:59:59.999
    // up to midnight would otherwise list the next day's vouchers too.
    vouchers.setParam(QStringLiteral("TAR2"), QDateTime(last.addDays(1), QTime(0, 0)));
    if (keep) {
        vouchers.setFilter(keep);
        vouchers.setFiltered(true);
    }
    vouchers.open();
    vouchers.setDisplayFormat(QStringLiteral("TUTAR"), TurkishFormat::MoneyFormat);
}

void open(const QDate &first, const QDate &last, const RowFilter &keep)
{
    open(*DM, first, last, keep);
}

QVariant add(TDM &dm, FieldValues values)
{
    Dataset &vouchers = *dm.NakitGirisCikisDB;
    values.push_back({QStringLiteral("EKLEYEN"), dm.KGorunenAd});
    appendRow(vouchers, values);
    return vouchers.value(QStringLiteral("KIMLIK"));
}

void preview(const QString &templateFile)
{
    Report &report = frxRAPOR();
    report.loadFromFile(findTemplate(templateFile));
    report.clearDatasets();
    // Both report names of the voucher templates read the voucher dataset (the owner
    // statement binds its own voucher query under the first one when it prints).
    report.setDataset(QStringLiteral("frxNakitGirisCikisDB"), DM->NakitGirisCikisDB);
    report.setDataset(QStringLiteral("frxfrxNakitGirisCikisRapor"), DM->NakitGirisCikisDB);
    report.showPreview();
}

} // namespace VoucherDataset
