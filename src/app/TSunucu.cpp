#include "TSunucu.h"

#include "ActionRunner.h"
#include "ConnectionSettingsStore.h"
#include "Dialogs.h"
#include "Errors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// The stored settings; nothing stored when they cannot be read.
StoredServerSettings storedSettings()
{
    try {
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
    ComSURUCU->addItem(QStringLiteral("Gömülü veritabanı (SQLite)"), int(DatabaseKind::Embedded));
    ComSURUCU->addItem(QStringLiteral("PostgreSQL"), int(DatabaseKind::PostgreSql));
    ComSURUCU->addItem(QStringLiteral("SQL Server"), int(DatabaseKind::SqlServer));
    edtSUNUCU = textBox(QStringLiteral("edtSUNUCU"), this);
    edtKULLANICI = textBox(QStringLiteral("edtKULLANICI"), this);
    edtSIFRE1 = textBox(QStringLiteral("edtSIFRE1"), this);
    edtSIFRE1->setEchoMode(QLineEdit::Password);
    edtDATA = textBox(QStringLiteral("edtDATA"), this);
    ComSSL = new QComboBox(this);
    ComSSL->setObjectName(QStringLiteral("ComSSL"));
    ComSSL->addItem(QStringLiteral("Sürücünün varsayılanı"), int(SslMode::Default));
    ComSSL->addItem(QStringLiteral("Şifreli bağlantı (require)"), int(SslMode::Require));
    ComSSL->addItem(QStringLiteral("Şifreli, sunucu sertifikası doğrulanır (verify-full)"), int(SslMode::VerifyFull));
    SPED_BTN_1 = new QPushButton(QStringLiteral("Kaydet"), this);
    SPED_BTN_1->setObjectName(QStringLiteral("SPED_BTN_1"));
    SPED_BTN_1->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Sürücü"), ComSURUCU);
    form->addRow(QStringLiteral("Server Host / İP"), edtSUNUCU);
    form->addRow(QStringLiteral("Kullanıcı Adı"), edtKULLANICI);
    form->addRow(QStringLiteral("Şifre"), edtSIFRE1);
    form->addRow(QStringLiteral("Data Adı"), edtDATA);
    form->addRow(QStringLiteral("SSL"), ComSSL);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SPED_BTN_1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opened with what is stored, so fixing one value does not mean typing them all again.
    const StoredServerSettings stored = storedSettings();
    edtSUNUCU->setText(stored.server);
    edtKULLANICI->setText(stored.user);
    edtSIFRE1->setText(stored.password);
    edtDATA->setText(stored.database);
    ComSURUCU->setCurrentIndex(ComSURUCU->findData(int(stored.kind)));
    ComSSL->setCurrentIndex(ComSSL->findData(int(stored.ssl)));
    ComSURUCUChange();
    connect(ComSURUCU, &QComboBox::currentIndexChanged, this, &TSunucu::ComSURUCUChange);
    connect(SPED_BTN_1, &QPushButton::clicked, this, &TSunucu::SPED_BTN_1Click);
}

void TSunucu::ComSURUCUChange()
{
    // The embedded database needs no server; its "Data Adı" names the database file.
    const bool server = DatabaseKind(ComSURUCU->currentData().toInt()) != DatabaseKind::Embedded;
    for (QLineEdit *box : {edtSUNUCU, edtKULLANICI, edtSIFRE1})
        box->setEnabled(server);
    ComSSL->setEnabled(server);
}

void TSunucu::SPED_BTN_1Click()
{
    runAction([this] { store(); });
}

void TSunucu::store()
{
    const auto kind = DatabaseKind(ComSURUCU->currentData().toInt());
    if (kind != DatabaseKind::Embedded && edtSUNUCU->text().isEmpty()) {
        Dialogs::instance().message(NoServerMessage);
        return;
    }
    const bool server = kind != DatabaseKind::Embedded;
    ConnectionSettingsStore::write({kind, server ? edtSUNUCU->text() : QString(),
                                    server ? edtKULLANICI->text() : QString(),
                                    server ? edtSIFRE1->text() : QString(), edtDATA->text(),
                                    server ? SslMode(ComSSL->currentData().toInt()) : SslMode::Default});
    accept();
}
