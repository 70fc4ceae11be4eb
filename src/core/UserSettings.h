#pragma once

#include <QString>

// Where the program keeps its per-user settings: QSettings of this organisation and
// application (an owner-only file on Linux, the registry on Windows).
namespace UserSettings {

inline const QString Organisation = QStringLiteral("Norvexa");
inline const QString Application = QStringLiteral("Tavrelo");

} // namespace UserSettings
