#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVector>

#include "CellMark.h"

// The documents a vehicle must keep valid (comprehensive insurance, traffic insurance,
// inspection) and the rule that says when one needs attention: it has ended, or it
// ends within the warning days of the setting "Belge Uyarı Günü". Only active
// vehicles ("Aktif") are looked at.
namespace VehicleDocuments {

inline const QString WarningDaysSetting = QStringLiteral("Belge Uyarı Günü");
constexpr int DefaultWarningDays = 30;
inline const QString Active = QStringLiteral("Aktif");

struct Document
{
    QString field; // its end-date column of ARACLAR
    QString name;  // as the warnings name it
};
const QVector<Document> &documents();

// The warning days in force: the setting when it holds a whole number of days from
// 0 to 3650, otherwise the default.
int warningDays();

enum class Status { Valid, EndsSoon, Ended };
// A document ending on `end` seen on `today`; an unknown end date needs no attention.
Status status(const QDateTime &end, const QDate &today, int warningDays);
// "Kasko: bitişine 12 gün kaldı", "Muayene: bugün bitiyor", "Trafik sigortası: 3 gün önce bitti".
QString describe(const Document &document, const QDate &end, const QDate &today);
// Readable on the row colours and the dark style alike (contrast above 4.5:1).
CellMark markFor(Status status, const QString &toolTip);

// The WHERE condition, with its named values, that selects the active vehicles
// with a document needing attention on `today`.
QString attentionCondition();
QVariantHash attentionValues(const QDate &today, int warningDays);
// How many vehicles need attention today (FiltreDB runs the count).
int countNeedingAttention();

} // namespace VehicleDocuments
