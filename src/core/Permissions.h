#pragma once

#include <QString>
#include <QStringList>

// The 24 permission flags and the rule that opens a gate.
namespace Permissions {

inline const QString Yes = QStringLiteral("Evet");
inline const QString No = QStringLiteral("Hayır");

// Flag names in the order the login loads them.
const QStringList &flagNames();
// The flag's caption on the permission editor ("Araç Listesi Görür"); empty for an unknown name.
QString caption(const QString &flag);

// A gated operation proceeds only when its flag is exactly "Evet".
inline bool allows(const QString &flagValue) { return flagValue == Yes; }

inline const QString RefusalMessage = QStringLiteral("Bu işlem için yetkiniz yoktur.");

} // namespace Permissions
