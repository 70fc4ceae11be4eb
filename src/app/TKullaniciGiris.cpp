/*
 * Runs the login window, which stacks two pages: the normal login and a first-account form that is
 * built only when a database has no users. After the first show, checkDatabase picks the page. In
 * account-login mode it reaches no server; otherwise it opens the configured database and checks
 * for accounts. A login is checked either by the server, with the typed name and password as
 * connection credentials, or against KULLANICILAR, and failed attempts feed a per-name throttle
 * that disables the login button. A successful login is recorded in GIRIS_LOGLAR; the user and
 * their permission flags are then copied into DM, girisYapildi is emitted and the window hides.
 */
#include "TKullaniciGiris.h"

#include "ActionRunner.h"
#include "ClickableLabel.h"
#include "ColumnLengths.h"
#include "ConnectionSettingsStore.h"
#include "DatabaseSetup.h"
#include "Dialogs.h"
#include "FirstAccount.h"
#include "ModalScreen.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "ServerLogin.h"
#include "TDM.h"
#include "TSunucu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Masks input and caps it at PasswordLength characters; the same helper makes the login box and
// both new-password boxes.
QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(TKullaniciGiris::PasswordLength);
    return box;
}

// Caps input at ColumnLengths::Name, the length of the name columns these boxes fill.
QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(ColumnLengths::Name); // login and display names
    return box;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

} // namespace

TKullaniciGiris::TKullaniciGiris(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KullaniciGiris"));
    setWindowTitle(QStringLiteral("Kullanıcı Girişi"));
    // Password boxes show "*" for every character. Set before the boxes exist, since a box
    // takes its mask character when it is created.
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    pnlSAYFALAR = new QStackedWidget(this);
    pnlSAYFALAR->setObjectName(QStringLiteral("pnlSAYFALAR"));

    // Login page. A plain window has no default button, so Enter in a box does not log in.
    pnlGIRIS = new QWidget(pnlSAYFALAR);
    pnlGIRIS->setObjectName(QStringLiteral("pnlGIRIS"));
    editKULLANICI_ADI = textBox(QStringLiteral("editKULLANICI_ADI"), pnlGIRIS);
    edtSIFRE = passwordBox(QStringLiteral("edtSIFRE"), pnlGIRIS);
    auto *loginForm = new QFormLayout(pnlGIRIS);
    loginForm->addRow(QStringLiteral("Kullanıcı : "), editKULLANICI_ADI);
    loginForm->addRow(QStringLiteral("Şifre :     "), edtSIFRE);
    pnlSAYFALAR->addWidget(pnlGIRIS);

    Label1 = new ClickableLabel(QStringLiteral("Sunucu"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpeedButton1 = button(QStringLiteral("SpeedButton1"), QStringLiteral("Kapat"), this);
    SPED_BTN_1 = button(QStringLiteral("SPED_BTN_1"), QStringLiteral("Giriş"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SPED_BTN_1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlSAYFALAR);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Starts on the login page, which sets the window's first size; the first-account page does
    // not exist yet.
    showAccountPage(false);

    connect(SPED_BTN_1, &QPushButton::clicked, this, &TKullaniciGiris::SPED_BTN_1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TKullaniciGiris::SpeedButton1Click);
    connect(Label1, &ClickableLabel::clicked, this, &TKullaniciGiris::Label1Click);

    // The wait is kept per name, so editing the name refreshes the button. When a wait ends, this
    // single-shot timer runs updateLoginButton again, which re-enables the button.
    m_throttleEnd = new QTimer(this);
    m_throttleEnd->setSingleShot(true);
    connect(m_throttleEnd, &QTimer::timeout, this, &TKullaniciGiris::updateLoginButton);
    connect(editKULLANICI_ADI, &QLineEdit::textChanged, this, &TKullaniciGiris::updateLoginButton);
}

void TKullaniciGiris::buildFirstAccountPage()
{
    // Built on first use and added as the stack's second page.
    pnlILK_HESAP = new QWidget(pnlSAYFALAR);
    pnlILK_HESAP->setObjectName(QStringLiteral("pnlILK_HESAP"));
    auto *heading = new QLabel(QStringLiteral("İlk Kullanıcı Hesabı"), pnlILK_HESAP);
    heading->setObjectName(QStringLiteral("lblILK_HESAP"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *explanation = new QLabel(QStringLiteral("Veritabanında henüz kullanıcı yok. Programı kullanmaya "
                                                  "başlamak için ilk kullanıcı hesabını oluşturunuz."),
                                   pnlILK_HESAP);
    explanation->setObjectName(QStringLiteral("lblILK_HESAP_ACIKLAMA"));
    explanation->setWordWrap(true);
    edtYENI_KULLANICI_ADI = textBox(QStringLiteral("edtYENI_KULLANICI_ADI"), pnlILK_HESAP);
    edtGORUNEN_AD = textBox(QStringLiteral("edtGORUNEN_AD"), pnlILK_HESAP);
    edtYENI_SIFRE = passwordBox(QStringLiteral("edtYENI_SIFRE"), pnlILK_HESAP);
    edtYENI_SIFRE_TEKRAR = passwordBox(QStringLiteral("edtYENI_SIFRE_TEKRAR"), pnlILK_HESAP);
    // The checked state travels into NewAccount as its last field.
    chkORNEK_VERI = new QCheckBox(QStringLiteral("Örnek verilerle başla"), pnlILK_HESAP);
    chkORNEK_VERI->setObjectName(QStringLiteral("chkORNEK_VERI"));
    btnHESAP_OLUSTUR = button(QStringLiteral("btnHESAP_OLUSTUR"), QStringLiteral("Hesabı Oluştur"), pnlILK_HESAP);
    auto *accountForm = new QFormLayout;
    accountForm->addRow(QStringLiteral("Kullanıcı Adı : "), edtYENI_KULLANICI_ADI);
    accountForm->addRow(QStringLiteral("Görünen Ad : "), edtGORUNEN_AD);
    accountForm->addRow(QStringLiteral("Şifre : "), edtYENI_SIFRE);
    accountForm->addRow(QStringLiteral("Şifre (Tekrar) : "), edtYENI_SIFRE_TEKRAR);
    accountForm->addRow(QString(), chkORNEK_VERI);
    auto *accountLayout = new QVBoxLayout(pnlILK_HESAP);
    accountLayout->addWidget(heading);
    accountLayout->addWidget(explanation);
    accountLayout->addLayout(accountForm);
    accountLayout->addWidget(btnHESAP_OLUSTUR);
    pnlSAYFALAR->addWidget(pnlILK_HESAP);
    connect(btnHESAP_OLUSTUR, &QPushButton::clicked, this, &TKullaniciGiris::btnHESAP_OLUSTURClick);
}

void TKullaniciGiris::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TKullaniciGiris::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // closed is emitted on every close, including the one the Kapat button causes.
    emit closed();
}

void TKullaniciGiris::FormShow()
{
    // Moves the window's centre onto the centre of the screen's available area; for example, a
    // 400x200 window on a 1920x1040 area lands at (760, 420).
    move(screen()->availableGeometry().center() - rect().center());
    editKULLANICI_ADI->setFocus();
    // Queued so the window is painted before a server is reached.
    QMetaObject::invokeMethod(this, [this] { runAction([this] { checkDatabase(); }); }, Qt::QueuedConnection);
}

void TKullaniciGiris::SPED_BTN_1Click()
{
    runAction([this] { login(); });
}

void TKullaniciGiris::SpeedButton1Click()
{
    close();
}

void TKullaniciGiris::Label1Click()
{
    // The database is checked again only when the server dialog is accepted, since its settings
    // may now differ.
    if (openModal<TSunucu>(this) == QDialog::Accepted)
        runAction([this] { checkDatabase(); });
}

void TKullaniciGiris::btnHESAP_OLUSTURClick()
{
    runAction([this] { createFirstAccount(); });
}

void TKullaniciGiris::checkDatabase()
{
    // Account logins connect with the typed credentials, so nothing is reached before them.
    if (DatabaseSetup::usesAccountLogins()) {
        showAccountPage(false);
        return;
    }
    // Otherwise the configured database is opened, and the first-account page replaces the login
    // page when it has no accounts.
    DatabaseSetup::openConfiguredDatabase(*DM);
    showAccountPage(!DatabaseSetup::hasAccounts(*DM));
}

void TKullaniciGiris::showAccountPage(bool firstAccount)
{
    // Most starts never need the first-account page, so it is built on first use.
    if (firstAccount && !pnlILK_HESAP)
        buildFirstAccountPage();
    QWidget *page = firstAccount ? pnlILK_HESAP : pnlGIRIS;
    // Only the page shown counts for the window's size.
    for (int i = 0; i < pnlSAYFALAR->count(); ++i) {
        QWidget *each = pnlSAYFALAR->widget(i);
        // The shown page gets Preferred and the others Ignored, so the fixed-size window grows or
        // shrinks to the current page.
        const auto policy = each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        each->setSizePolicy(policy, policy);
    }
    pnlSAYFALAR->setCurrentWidget(page);
    // The login button is hidden on the first-account page, which has its own create button.
    SPED_BTN_1->setVisible(!firstAccount);
    (firstAccount ? edtYENI_KULLANICI_ADI : editKULLANICI_ADI)->setFocus();
}

void TKullaniciGiris::login()
{
    if (DatabaseSetup::usesAccountLogins()) {
        loginAsServerAccount();
        return;
    }
    // The database is opened again on every attempt. If it has no accounts by now, the
    // first-account page is shown instead.
    DatabaseSetup::openConfiguredDatabase(*DM);
    if (!DatabaseSetup::hasAccounts(*DM)) {
        showAccountPage(true);
        return;
    }
    const QString password = edtSIFRE->text();
    const QString name = editKULLANICI_ADI->text();
    // Empty fields, or a name still inside its throttle wait, end the attempt silently.
    if (password.isEmpty() || name.isEmpty() || m_throttle.remainingMs(name) > 0)
        return;
    if (!findUser(name, password)) {
        // Unknown names and wrong passwords get the same message, and both count as failures for
        // that name.
        refuseLogin(name, WrongCredentialsMessage);
        return;
    }
    acceptLogin(name);
}

void TKullaniciGiris::loginAsServerAccount()
{
    const QString password = edtSIFRE->text();
    const QString name = editKULLANICI_ADI->text();
    if (password.isEmpty() || name.isEmpty() || m_throttle.remainingMs(name) > 0)
        return;
    // The stored settings are copied, and the typed name and password replace the stored ones in
    // the copy only.
    ConnectionSettings settings = ConnectionSettingsStore::load();
    settings.user = name;
    settings.password = password;
    const ServerLogin::Attempt attempt = ServerLogin::attempt(settings);
    // An unreachable server throws before refuseLogin is reached, so it does not count against the
    // name.
    if (attempt.outcome == ServerLogin::Outcome::Unreachable)
        throw DatabaseError(QStringLiteral("Veritabanına bağlanılamadı.\n") + attempt.message);
    if (attempt.outcome == ServerLogin::Outcome::Refused) {
        // An account made before the database was prepared has no login until its password is set.
        const bool waiting = ServerLogin::waitingForLogin(settings, ConnectionSettingsStore::gatePassword(), name);
        refuseLogin(name, waiting ? LoginWaitingMessage : WrongCredentialsMessage);
        return;
    }
    DatabaseSetup::openAccountDatabase(*DM, settings);
    // A server login without an account row of its name is no account of this program.
    if (!findOwnAccount(name)) {
        // The connection opened with these credentials is closed again before the message, so
        // nothing stays connected under this login.
        DM->DB.close();
        Dialogs::instance().message(WrongCredentialsMessage);
        return;
    }
    acceptLogin(name);
}

void TKullaniciGiris::refuseLogin(const QString &name, const QString &message)
{
    // The failure is counted and the button refreshed before the message, so if a wait now
    // applies, the button is already disabled with WaitHint while the message shows.
    m_throttle.failed(name);
    updateLoginButton();
    Dialogs::instance().message(message);
}

void TKullaniciGiris::acceptLogin(const QString &name)
{
    // Order matters here. readUser reads the row KullanicilarDB is on, as findUser or
    // findOwnAccount left it. recordLogin throws if its insert fails, so becomeCurrentUser never
    // runs without a log entry.
    m_throttle.succeeded(name);
    const LoggedInUser user = readUser();
    recordLogin(user.loginName);
    becomeCurrentUser(user);
}

void TKullaniciGiris::becomeCurrentUser(const LoggedInUser &user)
{
    DM->KKullanci = user.loginName;
    DM->KGorunenAd = user.displayName;
    DM->KKunllaniciNo = user.userNo;
    DM->KTuru = user.type;
    // Every name from Permissions::flagNames() is written, so a flag missing from the user's map
    // is set to what value() gives for an absent key rather than kept from before.
    for (const QString &flag : Permissions::flagNames())
        DM->setFlag(flag, user.flags.value(flag));
    // The window stays hidden for the rest of the run; the typed password does not stay in it.
    edtSIFRE->clear();
    emit girisYapildi();
    // The signal goes out before the window hides.
    hide();
}

bool TKullaniciGiris::findUser(const QString &name, const QString &password)
{
    Dataset &users = *DM->KullanicilarDB;
    // The name is bound as a parameter, not pasted into the SQL text.
    users.close();
    users.setSql({QStringLiteral(" SELECT * FROM KULLANICILAR WHERE "), QStringLiteral(" KULLANICI_ADI=:KULLANICI_ADI"),
                  QStringLiteral(" ORDER BY KIMLIK")});
    users.setParam(QStringLiteral("KULLANICI_ADI"), name);
    users.open();
    // An unknown name costs what a wrong password does, so the time taken tells no names.
    if (users.isEmpty()) {
        PasswordHash::spendOneVerification(password);
        return false;
    }
    // Rows sharing the name are tried in KIMLIK order, and the first whose SIFRE accepts the
    // password wins, leaving the dataset on that row for readUser. If no row matches, the result
    // is false.
    for (users.first(); !users.eof(); users.next()) {
        switch (PasswordHash::check(users.asString(QStringLiteral("SIFRE")), password)) {
        case PasswordHash::Check::NoMatch:
            break;
        case PasswordHash::Check::Matches:
            return true;
        case PasswordHash::Check::MatchesClearText:
            // A password another tool wrote in clear is replaced by its hash at once.
            users.edit();
            users.setString(QStringLiteral("SIFRE"), PasswordHash::hash(password));
            users.post();
            return true;
        }
    }
    return false;
}

void TKullaniciGiris::recordLogin(const QString &loginName)
{
    QSqlQuery insert(DM->DB.database());
    // Only the login name is inserted; any other column of GIRIS_LOGLAR is left to the database.
    insert.prepare(QStringLiteral("INSERT INTO GIRIS_LOGLAR (KULLANICI_ADI) VALUES (?)"));
    insert.addBindValue(loginName);
    if (!insert.exec())
        throw DM->DB.failure(insert.lastError());
}

void TKullaniciGiris::updateLoginButton()
{
    // remainingMs is 0 when the typed name may try now. For example, 2500 disables the button,
    // shows WaitHint and starts the timer for 2500 ms; the timer then runs this again, which finds
    // 0 and enables the button.
    const qint64 wait = m_throttle.remainingMs(editKULLANICI_ADI->text());
    SPED_BTN_1->setEnabled(wait == 0);
    SPED_BTN_1->setToolTip(wait == 0 ? QString() : WaitHint);
    if (wait > 0)
        m_throttleEnd->start(int(wait));
}

bool TKullaniciGiris::findOwnAccount(const QString &name)
{
    // The server has checked the password; the row is read without it (no login may read it).
    Dataset &users = *DM->KullanicilarDB;
    users.close();
    // The query selects exactly the four columns that readUser takes from this dataset.
    users.setSql({QStringLiteral(" SELECT KIMLIK, KULLANICI_ADI, TURU, GORUNEN_AD FROM KULLANICILAR WHERE "),
                  QStringLiteral(" KULLANICI_ADI=:KULLANICI_ADI"), QStringLiteral(" ORDER BY KIMLIK")});
    users.setParam(QStringLiteral("KULLANICI_ADI"), name);
    users.open();
    return !users.isEmpty();
}

TKullaniciGiris::LoggedInUser TKullaniciGiris::readUser()
{
    const Dataset &users = *DM->KullanicilarDB;
    // userNo is the row's KIMLIK read as text, and it is the key used to look up the user's row in
    // KullaniciYetkileri.
    LoggedInUser user{users.asString(QStringLiteral("KULLANICI_ADI")), users.asString(QStringLiteral("GORUNEN_AD")),
                      users.asString(QStringLiteral("KIMLIK")), users.asString(QStringLiteral("TURU")), {}};

    Dataset &permissions = *DM->KullaniciYetkileriDB;
    permissions.close();
    permissions.setSql({QStringLiteral(" SELECT * FROM KullaniciYetkileri  "),
                        QStringLiteral(" WHERE KullaniciNo=:KullaniciNo")});
    permissions.setParam(QStringLiteral("KullaniciNo"), user.userNo);
    permissions.open();
    // Without a permission row every flag stays empty, so every gate refuses.
    if (!permissions.isEmpty())
        for (const QString &flag : Permissions::flagNames())
            user.flags.insert(flag, permissions.asString(flag));
    return user;
}

void TKullaniciGiris::createFirstAccount()
{
    DatabaseSetup::openConfiguredDatabase(*DM);
    // If an account appeared after the page was shown, the user is sent back to the login page.
    if (DatabaseSetup::hasAccounts(*DM)) {
        Dialogs::instance().message(AccountExistsMessage);
        showAccountPage(false);
        return;
    }
    const NewAccount account{edtYENI_KULLANICI_ADI->text(), edtGORUNEN_AD->text(), edtYENI_SIFRE->text(),
                             chkORNEK_VERI->isChecked()};
    // The checks run in order: empty fields, a password shorter than PasswordHash::MinNewLength,
    // then a mismatch with the repeat box. The first failure shows its message and stops.
    if (account.loginName.isEmpty() || account.displayName.isEmpty() || account.password.isEmpty()) {
        Dialogs::instance().message(MissingFieldsMessage);
        return;
    }
    if (account.password.size() < PasswordHash::MinNewLength) {
        Dialogs::instance().message(PasswordHash::TooShortMessage);
        return;
    }
    if (account.password != edtYENI_SIFRE_TEKRAR->text()) {
        Dialogs::instance().message(PasswordMismatchMessage);
        return;
    }
    if (FirstAccount::create(*DM, account) == 0) {
        // Another workstation created the first account meanwhile.
        Dialogs::instance().message(AccountExistsMessage);
        showAccountPage(false);
        return;
    }
    // On success the form is cleared and the new credentials are put into the login boxes. login()
    // then takes the normal path, so the new account is checked, throttled and recorded like any
    // other.
    for (QLineEdit *box : {edtYENI_KULLANICI_ADI, edtGORUNEN_AD, edtYENI_SIFRE, edtYENI_SIFRE_TEKRAR})
        box->clear();
    editKULLANICI_ADI->setText(account.loginName);
    edtSIFRE->setText(account.password);
    showAccountPage(false);
    login();
}
