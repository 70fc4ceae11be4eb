#pragma once

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QToolButton;

// The user accounts: an entry panel that adds an account, the list of every account
// with its password cell (a new password is typed in place), deletion, and the
// permission editor of the account double-clicked.
class TKullaniciHesaplari : public QDialog
{
    Q_OBJECT
public:
    explicit TKullaniciHesaplari(QWidget *parent = nullptr);

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void cxGridDBTableView1CellDblClick();
    // Opens the report designer on the program's report object.
    void SpeedButton3Click();
    // Opens the backups of the embedded database; the list is read again afterwards.
    void SpeedYedeklemeClick();

    // However the window closes (Escape included), a typed password is stored first; when
    // that fails the window stays open with it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEntryPanel();
    // Adds the typed account on a database whose accounts are server logins.
    void addServerAccount();
    void clearEntry();

    QComboBox *ComTuru;
    QLineEdit *EditKullaniciAdi;
    QLineEdit *EditKullaniciSifre;
    QLineEdit *EditGorunenAd;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedYedekleme;
    DataGrid *cxGridDBTableView1;
};
