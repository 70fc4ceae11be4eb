/*
 * Builds the server-settings dialog, fills it from the stored settings and writes them back when
 * "Kaydet" is pressed. The constructor reads the stored values once and keeps the stored password,
 * server and kind aside. It then wires the driver combo, the SSL combo, the server box and the
 * account-login checkbox so that ComSURUCUChange, enableCertificateBox and showStoredPasswordHint
 * run again on each change. store() builds a StoredServerSettings from the boxes, blanking the
 * fields the chosen kind does not use, checks it with TlsCheck, and only then writes it and
 * accepts the dialog. A stored password is reused only while the driver and the server equal the
 * stored ones.
 */
#include "TSunucu.h"

#include "ActionRunner.h"
#include "ConnectionSettingsStore.h"
#include "Dialogs.h"
#include "Errors.h"
#include "TlsCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *settingBox(const QString &name, QWidget *parent)
{
    // Creates a line edit owned by parent and named name; every text box of the dialog is made
    // this way.
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// The stored settings; nothing stored when they cannot be read.
StoredServerSettings storedSettings()
{
    try {
        // An AppError while reading yields default-constructed settings, so the dialog opens with
        // empty boxes instead of failing; any other exception still propagates.
        return ConnectionSettingsStore::read();
    } catch (const AppError &) {
        return {};
    }
}

} // namespace

TSunucu::TSunucu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sunucu"));
    setWindowTitle(QStringLiteral("Sunucu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    ComSURUCU = new QComboBox(this);
    ComSURUCU->setObjectName(QStringLiteral("ComSURUCU"));
    // Each item carries its DatabaseKind as int data, and the code reads the kind back through
    // currentData and findData, never through the item index, so the order of these items may
    // change.
    ComSURUCU->addItem(QStringLiteral("Gömülü veritabanı (SQLite)"), int(DatabaseKind::Embedded));
    ComSURUCU->addItem(QStringLiteral("PostgreSQL"), int(DatabaseKind::PostgreSql));
    ComSURUCU->addItem(QStringLiteral("SQL Server"), int(DatabaseKind::SqlServer));
    edtSUNUCU = settingBox(QStringLiteral("edtSUNUCU"), this);
    edtKULLANICI = settingBox(QStringLiteral("edtKULLANICI"), this);
    edtSIFRE1 = settingBox(QStringLiteral("edtSIFRE1"), this);
    edtSIFRE1->setEchoMode(QLineEdit::Password);
    edtDATA = settingBox(QStringLiteral("edtDATA"), this);
    ComSSL = new QComboBox(this);
    ComSSL->setObjectName(QStringLiteral("ComSSL"));
    // The SSL items carry their SslMode the same way, and findData and currentData find them by
    // value.
    ComSSL->addItem(QStringLiteral("Sürücünün varsayılanı"), int(SslMode::Default));
    ComSSL->addItem(QStringLiteral("Şifreli bağlantı (require)"), int(SslMode::Require));
    ComSSL->addItem(QStringLiteral("Şifreli, sunucu sertifikası doğrulanır (verify-full)"), int(SslMode::VerifyFull));
    edtSERTIFIKA = settingBox(QStringLiteral("edtSERTIFIKA"), this);
    edtSERTIFIKA->setToolTip(QStringLiteral("PostgreSQL sunucusunun sertifikasını doğrulayan kök sertifika (CA) "
                                            "dosyası. Boşsa ~/.postgresql/root.crt kullanılır. SQL Server için "
                                            "FreeTDS ayar dosyasındaki \"ca file\" kullanılır."));
    chkHESAP_GIRISI = new QCheckBox(QStringLiteral("Her hesap kendi sunucu girişiyle bağlanır"), this);
    chkHESAP_GIRISI->setObjectName(QStringLiteral("chkHESAP_GIRISI"));
    chkHESAP_GIRISI->setToolTip(QStringLiteral("Sunucu hazırlığı yapılmış PostgreSQL veritabanı: kullanıcı adı ve "
                                               "şifre saklanmaz, giriş ekranında yazılanlarla bağlanılır."));
    SPED_BTN_1 = new QPushButton(QStringLiteral("Kaydet"), this);
    SPED_BTN_1->setObjectName(QStringLiteral("SPED_BTN_1"));
    SPED_BTN_1->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Sürücü"), ComSURUCU);
    form->addRow(QString(), chkHESAP_GIRISI);
    form->addRow(QStringLiteral("Server Host / İP"), edtSUNUCU);
    form->addRow(QStringLiteral("Kullanıcı Adı"), edtKULLANICI);
    form->addRow(QStringLiteral("Şifre"), edtSIFRE1);
    form->addRow(QStringLiteral("Data Adı"), edtDATA);
    form->addRow(QStringLiteral("SSL"), ComSSL);
    form->addRow(QStringLiteral("Kök Sertifika (CA)"), edtSERTIFIKA);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SPED_BTN_1);
    // The fixed size constraint makes the dialog take its layout's size hint and keeps it from
    // being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opened with what is stored, so fixing one value does not mean typing them all again.
    const StoredServerSettings stored = storedSettings();
    edtSUNUCU->setText(stored.server);
    edtKULLANICI->setText(stored.user);
    // The password is never put into edtSIFRE1. It is kept together with the server and kind it
    // was stored for, so storedPasswordApplies can tell whether an empty box means "keep it".
    m_storedPassword = stored.password;
    m_storedServer = stored.server;
    m_storedKind = int(stored.kind);
    edtDATA->setText(stored.database);
    // findData returns -1 for a kind that is not among the items, which leaves no item selected.
    ComSURUCU->setCurrentIndex(ComSURUCU->findData(int(stored.kind)));
    ComSSL->setCurrentIndex(ComSSL->findData(int(stored.ssl)));
    edtSERTIFIKA->setText(stored.caFile);
    chkHESAP_GIRISI->setChecked(stored.accountLogins);
    // Called once by hand so that the enabled states match the loaded values, because the change
    // signals are connected only below.
    ComSURUCUChange();
    showStoredPasswordHint();
    connect(ComSSL, &QComboBox::currentIndexChanged, this, &TSunucu::enableCertificateBox);
    connect(ComSURUCU, &QComboBox::currentIndexChanged, this, &TSunucu::ComSURUCUChange);
    // The stored password belongs to the stored server: it is not sent to another one.
    connect(ComSURUCU, &QComboBox::currentIndexChanged, this, &TSunucu::showStoredPasswordHint);
    connect(edtSUNUCU, &QLineEdit::textChanged, this, &TSunucu::showStoredPasswordHint);
    connect(chkHESAP_GIRISI, &QCheckBox::toggled, this, &TSunucu::ComSURUCUChange);
    // A workstation of account logins sends passwords to the server: it checks the server's certificate.
    connect(chkHESAP_GIRISI, &QCheckBox::toggled, this, [this](bool ticked) {
        // Ticking only raises the SSL mode from the driver default to PreparedServerSsl. A mode
        // the user already chose is left alone, and unticking changes nothing.
        if (ticked && SslMode(ComSSL->currentData().toInt()) == SslMode::Default)
            ComSSL->setCurrentIndex(ComSSL->findData(int(PreparedServerSsl)));
    });
    connect(SPED_BTN_1, &QPushButton::clicked, this, &TSunucu::SPED_BTN_1Click);
}

void TSunucu::ComSURUCUChange()
{
    // The embedded database needs no server; its "Data Adı" names the database file.
    const auto kind = DatabaseKind(ComSURUCU->currentData().toInt());
    const bool server = kind != DatabaseKind::Embedded;
    // Account logins are PostgreSQL's; with them no user or password is stored.
    chkHESAP_GIRISI->setEnabled(kind == DatabaseKind::PostgreSql);
    // Account logins count only while PostgreSQL is selected. For other kinds the box is disabled
    // but keeps its tick, so its state must be combined with the kind here.
    const bool accountLogins = kind == DatabaseKind::PostgreSql && chkHESAP_GIRISI->isChecked();
    edtSUNUCU->setEnabled(server);
    // For example, PostgreSQL with the box ticked disables user and password, while SQL Server
    // enables them even if the box is still ticked.
    for (QLineEdit *box : {edtKULLANICI, edtSIFRE1})
        box->setEnabled(server && !accountLogins);
    ComSSL->setEnabled(server);
    // The certificate box depends on both combos, so it is re-evaluated here as well as on SSL
    // changes.
    enableCertificateBox();
}

void TSunucu::enableCertificateBox()
{
    // Only a PostgreSQL connection takes its root certificate from here.
    edtSERTIFIKA->setEnabled(DatabaseKind(ComSURUCU->currentData().toInt()) == DatabaseKind::PostgreSql
                             && SslMode(ComSSL->currentData().toInt()) == SslMode::VerifyFull);
}

bool TSunucu::storedPasswordApplies() const
{
    // True only when a password was stored, the selected kind equals the stored kind and the host
    // text is exactly the stored one. For example, changing the host "db1" to "db1 " with a
    // trailing space already counts as another server.
    return !m_storedPassword.isEmpty() && ComSURUCU->currentData().toInt() == m_storedKind
           && edtSUNUCU->text() == m_storedServer;
}

void TSunucu::showStoredPasswordHint()
{
    const bool applies = storedPasswordApplies();
    // The hint is a placeholder, so it shows only while the box is empty.
    edtSIFRE1->setPlaceholderText(applies ? StoredPasswordHint : QString());
    edtSIFRE1->setToolTip(applies ? StoredPasswordTip : QString());
}

void TSunucu::SPED_BTN_1Click()
{
    runAction([this] { store(); });
}

void TSunucu::store()
{
    const auto kind = DatabaseKind(ComSURUCU->currentData().toInt());
    // The embedded kind needs no host. Any server kind with an empty host refuses to save and
    // leaves the dialog open.
    if (kind != DatabaseKind::Embedded && edtSUNUCU->text().isEmpty()) {
        Dialogs::instance().message(NoServerMessage);
        return;
    }
    const bool server = kind != DatabaseKind::Embedded;
    const bool accountLogins = kind == DatabaseKind::PostgreSql && chkHESAP_GIRISI->isChecked();
    const bool credentials = server && !accountLogins;
    // An empty box falls back to the stored password only when storedPasswordApplies. An empty box
    // for another server or driver stores an empty password.
    const QString password =
        edtSIFRE1->text().isEmpty() && storedPasswordApplies() ? m_storedPassword : edtSIFRE1->text();
    // Fields the chosen mode does not use are stored empty: no host or SSL mode for the embedded
    // file, no user or password with account logins, and a CA file only while its box is enabled,
    // that is, for PostgreSQL with verify-full.
    const StoredServerSettings values{kind,
                                      server ? edtSUNUCU->text() : QString(),
                                      credentials ? edtKULLANICI->text() : QString(),
                                      credentials ? password : QString(),
                                      edtDATA->text(),
                                      server ? SslMode(ComSSL->currentData().toInt()) : SslMode::Default,
                                      edtSERTIFIKA->isEnabled() ? edtSERTIFIKA->text().trimmed() : QString(),
                                      accountLogins};
    // A certificate check that cannot be made is not stored as if it could.
    if (const QString problem = TlsCheck::problem(ConnectionSettingsStore::toConnectionSettings(values));
        !problem.isEmpty()) {
        // Nothing is written and the dialog stays open with the values as typed.
        Dialogs::instance().message(problem);
        return;
    }
    // accept() follows the write, so the dialog closes with success only after the settings have
    // been written.
    ConnectionSettingsStore::write(values);
    accept();
}
