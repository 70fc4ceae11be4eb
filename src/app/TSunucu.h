#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// Server settings: the database kind, server, user, password and database name the
// login connects with, stored scrambled in the per-user settings. The screen opens with
// the stored values, the password masked.
class TSunucu : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NoServerMessage = QStringLiteral("Lütfen bir sunucu seçiniz.");

    explicit TSunucu(QWidget *parent = nullptr);

private:
    void ComSURUCUChange();
    void SPED_BTN_1Click();
    void store();

    QComboBox *ComSURUCU;
    QComboBox *ComSSL;
    QLineEdit *edtSUNUCU;
    QLineEdit *edtKULLANICI;
    QLineEdit *edtSIFRE1;
    QLineEdit *edtDATA;
    QPushButton *SPED_BTN_1;
};
