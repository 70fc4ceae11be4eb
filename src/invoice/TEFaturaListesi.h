#pragma once

#include <QDialog>
#include <QVariant>

class DataGrid;
class Dataset;
class QToolButton;

// "e-Fatura Listesi": the invoices made for a firm, newest first. Any one is saved again
// exactly as it was made, or printed on paper through the report template "EFatura.xml".
class TEFaturaListesi : public QDialog
{
    Q_OBJECT
public:
    static inline const QString PaperTemplate = QStringLiteral("EFatura.xml");

    explicit TEFaturaListesi(QWidget *parent = nullptr);

    // Handed over by the opener: the firm whose invoices are listed.
    QVariant FFirmaKimlik;
    QString FFirma;

    void FormShow();
    void SpeedKaydetClick();
    void SpeedYazdirClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString chosenNumber() const;

    DataGrid *GridEFaturalar;
    QToolButton *SpeedKaydet;
    QToolButton *SpeedYazdir;
    QToolButton *SpeedKapat;
    Dataset *m_invoices;
    Dataset *m_invoice;  // the chosen one, with its XML
    Dataset *m_lines;    // its lines, for the paper copy
};
