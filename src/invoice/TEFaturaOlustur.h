#pragma once

#include "EInvoice.h"

#include <QDialog>
#include <QVariant>

class Dataset;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;

// "e-Fatura Oluştur": the month's invoice to a firm, for one project or all, from the
// timesheet rows. It checks what the invoice needs, asks before a second invoice of the
// same firm and month, stores the invoice under the next number and saves its XML file.
class TEFaturaOlustur : public QDialog
{
    Q_OBJECT
public:
    // The settings keeping this workstation's last profile and withholding choice.
    static inline const QString ChoicesGroup = QStringLiteral("EFatura");

    explicit TEFaturaOlustur(QWidget *parent = nullptr);

    // Handed over by the opener.
    QVariant FFirmaKimlik;
    QString FFirma;
    QString FProje;   // empty: all projects
    QString FAy;
    QString FYil;

    void FormShow();
    void SpeedOlusturClick();

    // The invoice the boxes describe for the selected rows, without its number.
    EInvoice::Invoice describe();

protected:
    void showEvent(QShowEvent *event) override;

private:
    EInvoice::Party supplier();
    EInvoice::Party customer();
    void showTotals();
    void saveFile(const QString &number, const QByteArray &xml);
    void storeChoices() const;

    QLabel *LabelSecim;
    QDateEdit *DateFaturaTarihi;
    QComboBox *ComKDV;
    QComboBox *ComProfil;
    QComboBox *ComTevkifat;
    QLabel *LabelToplamlar;
    QToolButton *SpeedOlustur;
    QToolButton *SpeedKapat;
    Dataset *m_rows;
    Dataset *m_lookUp;
    QString m_prefix;
    QString m_iban;
};
