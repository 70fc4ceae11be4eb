#pragma once

#include "LoginThrottle.h"
#include "PasswordHash.h"

#include <QHash>
#include <QWidget>

class ClickableLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

// The login window: the program's first window, whose closing ends the program. It opens
// the configured database, checks the typed user and fills the current user of DM. On a
// database without users it offers to create the first account instead.
class TKullaniciGiris : public QWidget
{
    Q_OBJECT
public:
    static inline const QString WrongCredentialsMessage = QStringLiteral("Lütfen Bilgilerinizi Kontrol Ediniz.");
    static inline const QString MissingFieldsMessage = QStringLiteral("Lütfen tüm alanları doldurunuz.");
    static inline const QString PasswordMismatchMessage = QStringLiteral("Girdiğiniz şifreler aynı değil.");
    static inline const QString LoginWaitingMessage =
        QStringLiteral("Bu hesabın henüz sunucu girişi yok. Yöneticiniz \"Kullanıcı Hesapları\" ekranında "
                       "hesabın şifresini yeniden belirlemelidir.");
    static inline const QString AccountExistsMessage =
        QStringLiteral("Bu veritabanında artık bir kullanıcı hesabı var. Lütfen giriş yapınız.");
    static inline const QString WaitHint =
        QStringLiteral("Bu kullanıcı adıyla çok sayıda hatalı giriş denendi. Lütfen biraz bekleyiniz.");
    static constexpr int PasswordLength = PasswordHash::MaxTypedLength;

    explicit TKullaniciGiris(QWidget *parent = nullptr);

signals:
    // A user logged in: the main window is to be shown; this window has hidden itself.
    void girisYapildi();
    // The window closed, which ends the program.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The typed user's row, flags loaded, ready to become DM's current user.
    struct LoggedInUser
    {
        QString loginName, displayName, userNo, type;
        QHash<QString, QString> flags;
    };

    void FormShow();
    void SPED_BTN_1Click();
    void SpeedButton1Click();
    void Label1Click();
    void btnHESAP_OLUSTURClick();

    void buildFirstAccountPage();
    void checkDatabase();
    void showAccountPage(bool firstAccount);
    void login();
    void loginAsServerAccount();
    bool findUser(const QString &name, const QString &password);
    // A refused try counts against the name and tells the user why.
    void refuseLogin(const QString &name, const QString &message);
    // The account's details become the current user's and the login is recorded.
    void acceptLogin(const QString &name);
    void recordLogin(const QString &loginName);
    void updateLoginButton();
    bool findOwnAccount(const QString &name);
    LoggedInUser readUser();
    void becomeCurrentUser(const LoggedInUser &user);
    void createFirstAccount();

    QStackedWidget *pnlSAYFALAR;
    QWidget *pnlGIRIS;
    QLineEdit *editKULLANICI_ADI;
    QLineEdit *edtSIFRE;
    QPushButton *SpeedButton1;
    QPushButton *SPED_BTN_1;
    ClickableLabel *Label1;

    QWidget *pnlILK_HESAP = nullptr;    // built when first shown
    QLineEdit *edtYENI_KULLANICI_ADI = nullptr;
    QLineEdit *edtGORUNEN_AD = nullptr;
    QLineEdit *edtYENI_SIFRE = nullptr;
    QLineEdit *edtYENI_SIFRE_TEKRAR = nullptr;
    QCheckBox *chkORNEK_VERI = nullptr;
    QPushButton *btnHESAP_OLUSTUR = nullptr;

    LoginThrottle m_throttle;
    QTimer *m_throttleEnd;   // enables "Giriş" again when the typed name's wait is over
};
