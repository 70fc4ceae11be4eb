#include "AppStyle.h"

#include "Dialogs.h"

#include <QApplication>
#include <QFile>

namespace AppStyle {

bool applyCyanDusk(QApplication &app, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Dialogs::instance().error(QStringLiteral("\"Cyan Dusk\" görünümü uygulanamadı: %1").arg(file.errorString()));
        return false;
    }
    // Fusion draws the same everywhere, so the sheet looks alike on every platform.
    app.setStyle(QStringLiteral("Fusion"));
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

} // namespace AppStyle
