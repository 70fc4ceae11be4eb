#pragma once

#include <QDialog>

class DataGrid;
class QDateEdit;
class QLineEdit;
class QToolButton;

// The voucher list: the vouchers dated within a range of days, narrowed to the
// plates holding a typed text; adds, prints and deletes vouchers.
class TNakitGirisCikis : public QDialog
{
    Q_OBJECT
public:
    explicit TNakitGirisCikis(QWidget *parent = nullptr);

    void FormShow();
    void KayitBul();

    void SpeedEkleClick();
    void SpeedYazdirClick();
    void SpeedSilClick();
    void SpeedKapatClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addSpeedButton(const QString &name, const QString &caption, void (TNakitGirisCikis::*handler)());

    QLineEdit *EditPalaka;
    QDateEdit *DateBaslangic;
    QDateEdit *DateBitis;
    DataGrid *cxGridYS_LISTEDBTableView1;
    QToolButton *SpeedEkle;
    QToolButton *SpeedYazdir;
    QToolButton *SpeedSil;
    QToolButton *SpeedKapat;
};
