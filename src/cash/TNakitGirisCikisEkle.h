#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// Records one cash voucher (fuel receipt, fine, advance, other expense) against a
// plate, its owner and a period, then shows it for printing and closes.
class TNakitGirisCikisEkle : public QDialog
{
    Q_OBJECT
public:
    explicit TNakitGirisCikisEkle(QWidget *parent = nullptr);

    void FormShow();
    void SpeedButton4Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    double typedAmount() const;
    QVariant storeVoucher(const QString &owner, double amount);
    void showStoredVoucher(const QVariant &kimlik);

    QComboBox *ComFisTuru;
    QComboBox *ComPlaka;
    QLineEdit *EditTutar;
    QComboBox *ComOdemeTuru;
    QDateEdit *DateTarih;
    QLineEdit *EditFIS_NO;
    QLineEdit *EditAciklama;
    QComboBox *ComYil;
    QComboBox *ComAy;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton3;
};
