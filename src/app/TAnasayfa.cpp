/*
 * Builds the main window: a strip of launcher buttons over a background picture, and a status bar
 * with a clock and two warning panels. Each button opens one modal screen, after checking its
 * permission flag if it has one. The table from launchers() is copied into m_launchers, and button
 * i is made from entry i, so m_buttons and m_launchers share indices everywhere. Each
 * program-driven show hides the buttons a Firma user may not use, lays out the strip and refreshes
 * both warnings, and each launch refreshes the warnings again afterwards. Closing asks once for
 * confirmation, then emits programTerkOnaylandi.
 */
#include "TAnasayfa.h"

#include "ActionRunner.h"
#include "BackupReminder.h"
#include "EmbeddedBackup.h"
#include "ClickableLabel.h"
#include "Dialogs.h"
#include "ModalScreen.h"
#include "PermissionGate.h"
#include "Permissions.h"
#include "TAracKayit.h"
#include "TDM.h"
#include "TDovizKurlari.h"
#include "TFirmaBilgileri.h"
#include "TFirmaProjeKayit.h"
#include "THakkinda.h"
#include "TIstatistik.h"
#include "TKullaniciHesaplari.h"
#include "TNakitGirisCikis.h"
#include "TPuantaj.h"
#include "TurkishFormat.h"
#include "VehicleDocuments.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// Each entry gives the button's object name, caption, tooltip, icon file stem under :/icons,
// permission flag and whether Firma users lose the button. An empty flag opens the screen with no
// permission check. FormResize divides the strip by ButtonCount rather than by this list's size,
// so the two are kept equal at nine.
QVector<TAnasayfa::Launcher> TAnasayfa::launchers()
{
    return {
        {QStringLiteral("spd_Puantaj"), QStringLiteral("Puantaj"), QStringLiteral("Puantaj"),
         QStringLiteral("puantaj"), QStringLiteral("KPuantajListe"), false,
         [](QWidget *opener) { openModal<TPuantaj>(opener); }},
        {QStringLiteral("spd_FisKayit"), QStringLiteral("Fiş Kayıt"), QStringLiteral("Araç Gider Fişi Kayıt"),
         QStringLiteral("fis_kayit"), QStringLiteral("KNakitGirisCikisListe"), true,
         [](QWidget *opener) { openModal<TNakitGirisCikis>(opener); }},
        {QStringLiteral("spd_Araclar"), QStringLiteral("Araçlar"), QStringLiteral("Araç Kayıtları"),
         QStringLiteral("araclar"), QStringLiteral("KAracListesi"), true,
         [](QWidget *opener) { openModal<TAracKayit>(opener); }},
        {QStringLiteral("spd_Firmalar"), QStringLiteral("Firmalar"), QStringLiteral("Firma Kayıtları"),
         QStringLiteral("firmalar"), QStringLiteral("KFirmaListesi"), true,
         [](QWidget *opener) { openModal<TFirmaProjeKayit>(opener); }},
        {QStringLiteral("spd_Raporlar"), QStringLiteral("Döviz Kurları"), QStringLiteral("Puantaj Raporlar"),
         QStringLiteral("doviz"), QString(), false,
         [](QWidget *opener) { openModal<TDovizKurlari>(opener); }},
        {QStringLiteral("spd_Istatistik"), QStringLiteral("İstatistik"), QStringLiteral("İstatistikler"),
         QStringLiteral("istatistik"), QStringLiteral("KPuantajListe"), true,
         [](QWidget *opener) { openModal<TIstatistik>(opener); }},
        {QStringLiteral("spd_Tanimlamalar"), QStringLiteral("Tanımlama"), QStringLiteral("Tanımlamalar"),
         QStringLiteral("tanimlama"), QStringLiteral("KAyarlar"), true,
         [](QWidget *opener) { openModal<TFirmaBilgileri>(opener); }},
        {QStringLiteral("spd_Ayarlar"), QStringLiteral("Ayarlar"), QStringLiteral("Ayarlar"),
         QStringLiteral("ayarlar"), QStringLiteral("KAyarlar"), true,
         [](QWidget *opener) { openModal<TKullaniciHesaplari>(opener); }},
        {QStringLiteral("spd_Hakkinda"), QStringLiteral("Hakkında"), QStringLiteral("Prgram Hakkında."),
         QStringLiteral("hakkinda"), QString(), false, [](QWidget *opener) { openModal<THakkinda>(opener); }},
    };
}

// m_launchers is filled in the initialiser list, before the body runs, because buildMenu makes one
// button per entry.
TAnasayfa::TAnasayfa(QWidget *parent) : QMainWindow(parent), m_launchers(launchers())
{
    setObjectName(QStringLiteral("Anasayfa"));
    setWindowTitle(QStringLiteral("Anasayfa"));
    setMenuWidget(buildMenu());
    setCentralWidget(buildBackground());
    setStatusBar(buildStatusBar());

    // Ticks every 1000 ms to rewrite the clock panel; the window owns the timer as its parent.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TAnasayfa::Timer1Timer);
    Timer1->start();
    // The window is built at login: its clock shows the time from the first paint.
    Timer1Timer();
}

QWidget *TAnasayfa::buildMenu()
{
    // The strip has a fixed height but follows the window's width. The buttons are placed by hand
    // rather than by a layout, so the event filter installed here calls FormResize on every resize
    // of the strip.
    Panel_MENU = new QWidget(this);
    Panel_MENU->setObjectName(QStringLiteral("Panel_MENU"));
    Panel_MENU->setAttribute(Qt::WA_StyledBackground);
    Panel_MENU->setFixedHeight(MenuHeight);
    Panel_MENU->installEventFilter(this);

    // The logo label has no layout; FormResize moves it to the right end of the strip.
    Image3 = new QLabel(Panel_MENU);
    Image3->setObjectName(QStringLiteral("Image3"));

    for (const Launcher &launcher : std::as_const(m_launchers)) {
        auto *button = new QToolButton(Panel_MENU);
        button->setObjectName(launcher.name);
        button->setText(launcher.caption);
        button->setToolTip(launcher.tooltip);
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        // The lambda holds a reference to the entry inside m_launchers, so that vector must not be
        // changed once the buttons exist.
        connect(button, &QToolButton::clicked, this, [this, &launcher] { launch(launcher); });
        m_buttons << button;
    }
    return Panel_MENU;
}

QWidget *TAnasayfa::buildBackground()
{
    // The background label is the central widget and stretches its picture to fill it. Its 1x1
    // minimum keeps the picture's own size from setting the window's minimum size.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(1, 1);
    // The emblem is a child of the background, drawn over it at (24, 24).
    Image2 = new QLabel(Image1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->move(24, 24);
    return Image1;
}

void TAnasayfa::loadPictures()
{
    // Button i takes the icon named by entry i; for example, stem "puantaj" gives
    // :/icons/puantaj.png.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(m_launchers[i].icon)));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/arkaplan.png")));
    Image2->setPixmap(QPixmap(QStringLiteral(":/icons/amblem.png")));
    // adjustSize gives each label its pixmap's size; FormResize uses Image3's width and height to
    // place the logo.
    Image2->adjustSize();
    Image3->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    Image3->adjustSize();
}

QStatusBar *TAnasayfa::buildStatusBar()
{
    statDURUM_CUBUGU = new QStatusBar(this);
    statDURUM_CUBUGU->setObjectName(QStringLiteral("statDURUM_CUBUGU"));
    statDURUM_CUBUGU->setSizeGripEnabled(false);
    // The panels sit side by side at fixed widths and are cut off by a narrow window
    // rather than widening it, so they are placed by hand instead of by a layout.
    auto *panels = new QWidget(statDURUM_CUBUGU);
    panels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The widths add up to 1030 pixels, and each panel starts where the previous one ends: panel 1
    // at 230, panel 2 at 430, panel 3 at 630.
    const int widths[] = {230, 200, 200, 200, 200};
    int left = 0;
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(panels);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setGeometry(left, 0, widths[i], panel->sizeHint().height());
        left += widths[i];
        m_panels << panel;
    }
    // The row takes the first label's hinted height. Its Ignored horizontal policy lets the status
    // bar squeeze it.
    panels->setFixedHeight(m_panels[0]->height());
    statDURUM_CUBUGU->addWidget(panels, 1);
    // Panel 0 holds the title, while Timer1Timer writes panels 1 and 3.
    m_panels[0]->setText(Title);

    // The document warning stays hidden until showDocumentWarning finds a count; clicking it opens
    // the vehicles concerned. Permanent widgets sit at the right end of the bar.
    PanelBelgeUyari = new ClickableLabel(QString(), statDURUM_CUBUGU);
    PanelBelgeUyari->setObjectName(QStringLiteral("PanelBelgeUyari"));
    PanelBelgeUyari->hide();
    connect(PanelBelgeUyari, &ClickableLabel::clicked, this, &TAnasayfa::openVehiclesNeedingAttention);
    statDURUM_CUBUGU->addPermanentWidget(PanelBelgeUyari);
    PanelYedekUyari = new QLabel(statDURUM_CUBUGU);
    PanelYedekUyari->setObjectName(QStringLiteral("PanelYedekUyari"));
    PanelYedekUyari->setToolTip(QStringLiteral("Ayarlar > Yedekleme ile veritabanının yedeğini alın."));
    PanelYedekUyari->hide();
    statDURUM_CUBUGU->addPermanentWidget(PanelYedekUyari);
    return statDURUM_CUBUGU;
}

void TAnasayfa::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only shows the program asks for run FormShow; a show the window system causes, such as
    // restoring from minimised, is spontaneous and skips it.
    if (!event->spontaneous())
        FormShow();
}

void TAnasayfa::FormShow()
{
    // The window may be built before it is shown; its pictures and icons are read when it is first shown.
    if (Image1->pixmap().isNull())
        loadPictures();
    // A Firma user loses every launcher marked hiddenForFirma, and other users see all nine.
    const bool firmaUser = DM->KTuru == FirmaUserType;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setVisible(!(firmaUser && m_launchers[i].hiddenForFirma));
    // Layout runs after visibility is set, since a hidden button does not advance the next
    // button's place.
    FormResize();
    showDocumentWarning();
    showBackupReminder();
}

// Users who may see the vehicle list learn how many active vehicles have an ended
// document or one ending within the warning days; the panel opens those vehicles.
void TAnasayfa::showDocumentWarning()
{
    // Hidden first, so a stale count never stays up when the user may not see the list, is a Firma
    // user, or the count has fallen to zero.
    PanelBelgeUyari->hide();
    if (!Permissions::allows(DM->flag(QStringLiteral("KAracListesi"))) || DM->KTuru == FirmaUserType)
        return;
    runAction([this] {
        // A count of zero returns with the panel still hidden; otherwise the text and tooltip are
        // set before showing it.
        const int count = VehicleDocuments::countNeedingAttention();
        if (count == 0)
            return;
        PanelBelgeUyari->setText(QStringLiteral("Belge uyarısı: %1 araç").arg(count));
        PanelBelgeUyari->setToolTip(
            QStringLiteral("Kaskosu, trafik sigortası ya da muayenesi bitmiş veya %1 gün içinde bitecek aktif araçlar."
                           "\nListelemek için tıklayın.")
                .arg(VehicleDocuments::warningDays()));
        PanelBelgeUyari->show();
    });
}

void TAnasayfa::openVehiclesNeedingAttention()
{
    runAction([this] {
        requirePermission(DM->flag(QStringLiteral("KAracListesi")));
        // The list lives only for the exec and is set to its warning mode before it opens. After
        // it closes, the count is taken again, since documents may have been renewed in it.
        TAracKayit list(this);
        list.FBelgeUyari = true;
        Dialogs::instance().exec(&list);
    });
    showDocumentWarning();
}

bool TAnasayfa::eventFilter(QObject *watched, QEvent *event)
{
    // Only resize events of the strip trigger a relayout, and every event is still passed on to
    // the base class.
    if (watched == Panel_MENU && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TAnasayfa::FormResize()
{
    // Every button gets a ninth of the panel, hidden ones included, less the logo's place at
    // the right end while that still leaves each button room for its caption; visible ones
    // sit side by side.
    const int logoPlace = Image3->width() + 2 * LogoMargin;
    int widestCaption = 0;
    for (const QToolButton *button : std::as_const(m_buttons))
        widestCaption = std::max(widestCaption, button->sizeHint().width());
    // Example: a 1000-pixel strip with a 100-pixel logo gives logoPlace 116 and besideLogo 884/9 =
    // 98. If every caption's hinted width is at most 98, each button is 98 wide; otherwise each is
    // 1000/9 = 111.
    const int besideLogo = (Panel_MENU->width() - logoPlace) / ButtonCount;
    const int width = besideLogo >= widestCaption ? besideLogo : Panel_MENU->width() / ButtonCount;
    int left = 0;
    for (QToolButton *button : std::as_const(m_buttons)) {
        // Hidden buttons still get a geometry but leave left unchanged, so the next visible button
        // takes their spot.
        button->setGeometry(left, 0, width, MenuHeight);
        if (!button->isHidden())
            left += width;
    }
    // The logo shows in the room the visible buttons leave at the right end.
    Image3->move(Panel_MENU->width() - Image3->width() - LogoMargin, (MenuHeight - Image3->height()) / 2);
    // With nine visible 98-pixel buttons, left ends at 882 and the logo at x 892 shows. At 111
    // each, left reaches 999 and the logo is hidden rather than drawn over a button.
    Image3->setVisible(Image3->x() >= left);
}

void TAnasayfa::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Panel 1 shows today's date and the time; panel 3 shows LastUpdatePrefix followed by today's
    // date. TurkishFormat does both formats.
    m_panels[1]->setText(TurkishFormat::shortDate(now.date()) + QLatin1Char(' ') + TurkishFormat::longTime(now.time()));
    m_panels[3]->setText(LastUpdatePrefix + TurkishFormat::shortDate(now.date()));
}

void TAnasayfa::launch(const Launcher &launcher)
{
    // A launcher with a flag has it checked before its screen is opened. An empty flag, as on the
    // exchange-rate and about entries, opens the screen directly.
    runAction([&] {
        if (!launcher.flag.isEmpty())
            requirePermission(DM->flag(launcher.flag));
        launcher.open(this);
    });
    // A screen may have changed the vehicles or their documents, or taken a backup.
    showDocumentWarning();
    showBackupReminder();
}

void TAnasayfa::showBackupReminder()
{
    const ConnectionSettings &settings = DM->DB.settings();
    // The reminder applies only to an embedded database, and only for non-Firma users holding
    // KAyarlar. Any other case yields empty text, which hides the panel. BackupReminder decides
    // from the database file and the current time whether there is anything to say.
    const QString text = settings.kind == DatabaseKind::Embedded && DM->KTuru != FirmaUserType
                                 && Permissions::allows(DM->flag(QStringLiteral("KAyarlar")))
                             ? BackupReminder::reminder(EmbeddedBackup::databaseFile(settings),
                                                        QDateTime::currentDateTime())
                             : QString();
    PanelYedekUyari->setText(text);
    PanelYedekUyari->setVisible(!text.isEmpty());
}

void TAnasayfa::closeEvent(QCloseEvent *event)
{
    // Once confirmed, closing again (as the program ends) asks nothing.
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    // The question is system-modal. A refusal ignores the event, so the window stays open.
    if (!Dialogs::instance().question(QStringLiteral("Program Çıkışı"),
                                      QStringLiteral("UYARI : Program Terk edilecek !\nOnaylıyor musunuz?"),
                                      Dialogs::Icon::Question, Dialogs::Modality::System)) {
        event->ignore();
        return;
    }
    // The flag is set before the signal is emitted, so a close that the signal's receivers cause
    // is accepted without a second question.
    m_exitConfirmed = true;
    event->accept();
    emit programTerkOnaylandi();
}
