/*
 * Restores a window's saved geometry from QSettings and installs a filter object, made a child of
 * the window, that saves the geometry again on each hide. The filter is destroyed together with
 * the window.
 */
#include "WindowPlacement.h"

#include "UserSettings.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace {

// Each window's value is kept under Group, as Group/key.
QString settingsKey(const QString &key)
{
    return WindowPlacement::Group + QLatin1Char('/') + key;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, const QString &key) : QObject(window), m_key(key) {}

void WindowPlacement::remember(QWidget *window, const QString &key)
{
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    const QByteArray stored = settings.value(settingsKey(key)).toByteArray();
    // A placement that no longer fits any screen is brought onto one by Qt.
    if (!stored.isEmpty())
        window->restoreGeometry(stored);
    window->installEventFilter(new WindowPlacement(window, key));
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // Only the watched window's own Hide is stored, and returning false lets the event continue.
    if (event->type() == QEvent::Hide && watched == parent()) {
        QSettings settings(UserSettings::Organisation, UserSettings::Application);
        settings.setValue(settingsKey(m_key), static_cast<QWidget *>(watched)->saveGeometry());
    }
    return false;
}
