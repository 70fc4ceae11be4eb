#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps a window's size, place and maximised state in the program's per-user settings
// between openings: restored when remembered, stored whenever the window is hidden
// (closing hides it).
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // The settings group the placements are kept under, one value per window.
    static inline const QString Group = QStringLiteral("Pencereler");

    // Restores the window's stored placement, if any, and keeps it from now on.
    static void remember(QWidget *window, const QString &key);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPlacement(QWidget *window, const QString &key);
    QString m_key;
};
