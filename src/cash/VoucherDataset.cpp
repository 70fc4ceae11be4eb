#include "VoucherDataset.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "TDM.h"
#include "TurkishFormat.h"

#include <QDateTime>

namespace VoucherDataset {

void open(const QDate &first, const QDate &last, const RowFilter &keep)
{
    Dataset &vouchers = *DM->NakitGirisCikisDB;
    vouchers.close();
    vouchers.setFiltered(false);
    vouchers.setParam(QStringLiteral("TAR1"), QDateTime(first, QTime(0, 0)));
    vouchers.setParam(QStringLiteral("TAR2"), QDateTime(last, QTime(23, 59, 59, 999)));
    if (keep) {
        vouchers.setFilter(keep);
        vouchers.setFiltered(true);
    }
    vouchers.open();
    vouchers.setDisplayFormat(QStringLiteral("TUTAR"), TurkishFormat::MoneyFormat);
}

void preview(const QString &templateFile)
{
    Dialogs::instance().message(QStringLiteral("Yazdırma bu sürümde kullanılamıyor: %1").arg(templateFile));
}

} // namespace VoucherDataset
