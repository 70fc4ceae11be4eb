/*
 * Decides when a vehicle's document end dates (three ARACLAR columns) need attention, both per
 * date in code and in SQL for counting. status compares one end date with today and the warning
 * days, describe words the same distance, and markFor colours a cell by status. attentionCondition
 * and attentionValues express the same rule as a WHERE clause over active vehicles, and
 * countNeedingAttention runs it with today's date. The warning days are read again from QSettings
 * on every warningDays call.
 */
#include "VehicleDocuments.h"

#include "Dataset.h"
#include "LookUp.h"
#include "Today.h"
#include "UserSettings.h"

#include <QSettings>

namespace VehicleDocuments {

const QVector<Document> &documents()
{
    // Built once on first call; its order is the order of the OR terms in attentionCondition.
    static const QVector<Document> list = {
        {QStringLiteral("KASKO_BITIS_TARIHI"), QStringLiteral("Kasko")},
        {QStringLiteral("SIGORTA_BITIS_TARIHI"), QStringLiteral("Trafik sigortası")},
        {QStringLiteral("MUAYENE_BITIS_TARIHI"), QStringLiteral("Muayene")},
    };
    return list;
}

int warningDays()
{
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    bool ok = false;
    // Read as trimmed text, so " 45 " gives 45, while "abc" or 4000 gives DefaultWarningDays.
    const int days = settings.value(WarningDaysSetting).toString().trimmed().toInt(&ok);
    return ok && days >= 0 && days <= 3650 ? days : DefaultWarningDays;
}

Status status(const QDateTime &end, const QDate &today, int warningDays)
{
    if (!end.isValid())
        return Status::Valid;
    // Only the date part counts, so the time of day of the end makes no difference. With 30
    // warning days, an end 30 days ahead is EndsSoon and one 31 days ahead is Valid.
    const qint64 daysLeft = today.daysTo(end.date());
    if (daysLeft < 0)
        return Status::Ended;
    return daysLeft <= warningDays ? Status::EndsSoon : Status::Valid;
}

QString describe(const Document &document, const QDate &end, const QDate &today)
{
    const qint64 daysLeft = today.daysTo(end);
    if (daysLeft > 0)
        return QStringLiteral("%1: bitişine %2 gün kaldı").arg(document.name).arg(daysLeft);
    if (daysLeft == 0)
        return QStringLiteral("%1: bugün bitiyor").arg(document.name);
    // Negated so an end three days past reads "3 gün önce bitti".
    return QStringLiteral("%1: %2 gün önce bitti").arg(document.name).arg(-daysLeft);
}

CellMark markFor(Status status, const QString &toolTip)
{
    switch (status) {
    case Status::EndsSoon: // dark text on amber
        return {QColor(0xff, 0xd5, 0x4f), QColor(0x10, 0x22, 0x2e), toolTip};
    case Status::Ended: // white on deep red
        return {QColor(0xb7, 0x1c, 0x1c), QColor(0xff, 0xff, 0xff), toolTip};
    default:
        return {};
    }
}

QString attentionCondition()
{
    // A document ends within the warning days when its end date falls before the day after them.
    QStringList ends;
    for (const Document &document : documents())
        ends << document.field + QStringLiteral("<:SINIR");
    // E.g. "DURUMU=:DURUMU AND (KASKO_BITIS_TARIHI<:SINIR OR SIGORTA_BITIS_TARIHI<:SINIR OR
    // MUAYENE_BITIS_TARIHI<:SINIR)"; a NULL end date fails its comparison, like the Valid status
    // of an unknown date.
    return QStringLiteral("DURUMU=:DURUMU AND (%1)").arg(ends.join(QStringLiteral(" OR ")));
}

QVariantHash attentionValues(const QDate &today, int warningDays)
{
    return {{QStringLiteral("DURUMU"), Active},
            {QStringLiteral("SINIR"), QDateTime(today.addDays(warningDays + 1), QTime(0, 0))}};
}

int countNeedingAttention()
{
    return lookUp({QStringLiteral(" SELECT COUNT(*) AS ADET FROM ARACLAR WHERE ") + attentionCondition()},
                  attentionValues(Today::date(), warningDays()))
        .value(QStringLiteral("ADET"))
        .toInt();
}

} // namespace VehicleDocuments
