#pragma once

#include <QString>

class QApplication;

namespace AppStyle {

inline const QString CyanDuskResource = QStringLiteral(":/style/cyan-dusk.qss");

// Applies the "Cyan Dusk" style sheet to every window. When it cannot be read, shows the
// error and leaves the standard look. Returns whether the style was applied.
bool applyCyanDusk(QApplication &app, const QString &resource = CyanDuskResource);

} // namespace AppStyle
