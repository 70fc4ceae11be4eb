#pragma once

#include <QMainWindow>
#include <QVector>

#include <functional>

class ClickableLabel;
class QLabel;
class QStatusBar;
class QTimer;
class QToolButton;

// The main window: a launcher of nine buttons over a background picture, and a status
// bar with a clock. Closing it asks first; a confirmed close ends the program.
class TAnasayfa : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("TOLVAN Turizm Müşteri Puantaj Portalı");
    static inline const QString LastUpdatePrefix = QStringLiteral("Son Güncelleme");
    static inline const QString FirmaUserType = QStringLiteral("Firma");
    static constexpr int ButtonCount = 9;
    static constexpr int MenuHeight = 89;
    static constexpr int LogoMargin = 8;

    explicit TAnasayfa(QWidget *parent = nullptr);

signals:
    // The user confirmed leaving the program.
    void programTerkOnaylandi();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One launcher button.
    struct Launcher
    {
        QString name;
        QString caption;
        QString tooltip;
        QString icon;
        QString flag;                               // empty: no permission gate
        bool hiddenForFirma = false;
        std::function<void(QWidget *)> open;        // the screen it opens
    };
    static QVector<Launcher> launchers();

    void FormShow();
    void FormResize();
    void Timer1Timer();
    void launch(const Launcher &launcher);
    QWidget *buildMenu();
    QWidget *buildBackground();
    void loadPictures();
    QStatusBar *buildStatusBar();
    // The status-bar panel counting the vehicles whose documents need attention.
    void showDocumentWarning();
    // Users who may take backups of the embedded database are reminded of an old one.
    void showBackupReminder();
    void openVehiclesNeedingAttention();

    QVector<Launcher> m_launchers;
    QWidget *Panel_MENU;
    QVector<QToolButton *> m_buttons;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QStatusBar *statDURUM_CUBUGU;
    QVector<QLabel *> m_panels;
    ClickableLabel *PanelBelgeUyari;
    QLabel *PanelYedekUyari;
    QTimer *Timer1;
    bool m_exitConfirmed = false;
};
