#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Server settings: the database kind, server, user, password and database name the
// login connects with, stored scrambled in the per-user settings. The screen opens with
// the stored values except the password, which it never shows: an empty box keeps the
// stored one while the host and the driver are the stored ones; for another host or
// driver the stored password is dropped. A prepared PostgreSQL database stores no user
// or password: each account connects with the name and password typed at login.
class TSunucu : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NoServerMessage = QStringLiteral("Lütfen bir sunucu seçiniz.");
    static inline const QString StoredPasswordHint = QStringLiteral("Kayıtlı şifre korunur");
    static inline const QString StoredPasswordTip =
        QStringLiteral("Kutu boş bırakılırsa kayıtlı şifre kullanılır; yazılan yeni şifre onun yerine kaydedilir.");

    explicit TSunucu(QWidget *parent = nullptr);

private:
    void ComSURUCUChange();
    void SPED_BTN_1Click();
    void store();
    bool storedPasswordApplies() const;
    void showStoredPasswordHint();
    void enableCertificateBox();

    QComboBox *ComSURUCU;
    QComboBox *ComSSL;
    QCheckBox *chkHESAP_GIRISI;
    QLineEdit *edtSUNUCU;
    QLineEdit *edtKULLANICI;
    QLineEdit *edtSIFRE1;
    QLineEdit *edtDATA;
    QLineEdit *edtSERTIFIKA;
    QPushButton *SPED_BTN_1;
    // The stored password and the server it belongs to.
    QString m_storedPassword, m_storedServer;
    int m_storedKind = 0;
};
