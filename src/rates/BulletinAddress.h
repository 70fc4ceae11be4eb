#pragma once

#include <QString>
#include <QUrl>

// Where the exchange-rate bulletin is fetched from: the bank's own server over
// HTTPS, unless the settings store names another address (an office mirror or proxy).
namespace BulletinAddress {

inline const QString SettingKey = QStringLiteral("Kur Adresi");
inline const QString Default = QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml");

// The address in force now. Throws AppError when the setting holds no HTTP(S) address.
QUrl configured();

} // namespace BulletinAddress
