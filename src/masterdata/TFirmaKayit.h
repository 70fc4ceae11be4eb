#pragma once

#include "EditorFields.h"

#include <QDialog>

class Dataset;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The firm record editor: creates firms one after the other ("Yeni") or changes
// one firm and closes ("Duzenle"). Its "Vergi Bilgileri" group keeps what an invoice to
// the firm needs (FIRMA_VERGI, one row per firm), stored with the firm in one transaction.
class TFirmaKayit : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NewMode = QStringLiteral("Yeni");
    static inline const QString EditMode = QStringLiteral("Duzenle");

    explicit TFirmaKayit(QWidget *parent = nullptr);

    // Handed over by the opener before showing.
    QString FGelen;
    QString FFirmaNo;

    void FormShow();
    void SPED_BTN_1Click(); // Kaydet
    void SpeedButton1Click(); // Kapat

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isEditMode() const { return FGelen == EditMode; }
    void clearBoxes();
    void offerToCurrentUser(const QString &firmNo);
    QGroupBox *buildTaxGroup();
    void checkTaxBoxes() const;
    void saveChanges(Dataset &firms);
    void addFirm(Dataset &firms);
    void writeTaxDetails(const QVariant &firmNo);
    void firmGone();

    QLineEdit *EditFirmaAdi;
    QLineEdit *EditYetkili;
    QLineEdit *EditTelefon;
    QLineEdit *EditAdres;
    QToolButton *SPED_BTN_1;
    QToolButton *SpeedButton1;
    QLineEdit *EditVknTckn;
    QLineEdit *EditVergiDairesi;
    QLineEdit *EditIlce;
    QLineEdit *EditIl;
    QLineEdit *EditPostaKodu;
    QLineEdit *EditKisiAdi;
    QLineEdit *EditKisiSoyadi;
    EditorFields m_fields;
    EditorFields m_taxFields;
    Dataset *m_tax; // the firm's FIRMA_VERGI row, read when the editor opens
};
