#pragma once

#include "EditorFields.h"
#include "RowWrite.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class Dataset;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// Records one cash voucher (fuel receipt, fine, advance, other expense) against a
// plate, its owner and a period, then shows it for printing and closes. Opened on a
// stored voucher ("Duzenle") it corrects that voucher with the same checks and offers
// to print it again.
class TNakitGirisCikisEkle : public QDialog
{
    Q_OBJECT
public:
    explicit TNakitGirisCikisEkle(QWidget *parent = nullptr);

    // Handed over by the opener: "Yeni" or "Duzenle", and the voucher to correct.
    QString FGelen = QStringLiteral("Yeni");
    QString FKimlik;

    // The voucher stored or corrected by the last save, and its date; null before one.
    QVariant savedKimlik() const { return m_savedKimlik; }
    QDate savedDate() const { return m_savedDate; }

    void FormShow();
    void SpeedButton4Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool editing() const;
    double typedAmount() const;
    FieldValues boxValues(const QString &plate, const QString &owner, double amount) const;
    QVariant storeVoucher(const QString &plate, const QString &owner, double amount);
    bool correctVoucher(const QString &plate, const QString &owner, double amount);
    void showStoredVoucher(const QVariant &kimlik);

    Dataset *m_voucher; // the voucher being corrected
    EditorFields m_fields;
    QVariant m_savedKimlik;
    QDate m_savedDate;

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
