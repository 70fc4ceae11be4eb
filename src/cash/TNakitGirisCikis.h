#pragma once

#include <QDate>
#include <QDialog>
#include <QVariant>

class DataGrid;
class QDateEdit;
class QLineEdit;
class QToolButton;

// The voucher list: the vouchers dated within a range of days, narrowed to the
// plates holding a typed text; adds, corrects, prints and deletes vouchers. After a
// save the list widens its range to the saved voucher and selects it.
class TNakitGirisCikis : public QDialog
{
    Q_OBJECT
public:
    explicit TNakitGirisCikis(QWidget *parent = nullptr);

    void FormShow();
    void KayitBul();

    void SpeedEkleClick();
    void SpeedDuzenleClick();
    void SpeedYazdirClick();
    void SpeedSilClick();
    void SpeedKapatClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addSpeedButton(const QString &name, const QString &caption, void (TNakitGirisCikis::*handler)());
    void openEntry(const QString &mode, const QString &kimlik);
    void showSavedVoucher(const QVariant &kimlik, const QDate &date);
    bool selectVoucher(const QVariant &kimlik);

    QLineEdit *EditPalaka;
    QDateEdit *DateBaslangic;
    QDateEdit *DateBitis;
    DataGrid *cxGridYS_LISTEDBTableView1;
    QToolButton *SpeedEkle;
    QToolButton *SpeedDuzenle;
    QToolButton *SpeedYazdir;
    QToolButton *SpeedSil;
    QToolButton *SpeedKapat;
};
