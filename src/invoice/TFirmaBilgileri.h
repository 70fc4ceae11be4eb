#pragma once

#include "EditorFields.h"

#include <QDialog>

class Dataset;
class QLineEdit;
class QToolButton;

// "Firma Bilgileri": the contractor's own title, tax number, address and contacts and the
// prefix of its invoice numbers, kept in the database's one FIRMA_BILGILERI row for every
// workstation. A save writes only the boxes the user changed.
class TFirmaBilgileri : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DetailsRow = 1; // KIMLIK of the one row

    explicit TFirmaBilgileri(QWidget *parent = nullptr);

    void FormShow();
    void SpeedKaydetClick();
    void SpeedKapatClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addBox(const char *name, int length);
    void checkBoxes() const;

    QLineEdit *EditUnvan;
    QLineEdit *EditVknTckn;
    QLineEdit *EditAdi;
    QLineEdit *EditSoyadi;
    QLineEdit *EditVergiDairesi;
    QLineEdit *EditCadde;
    QLineEdit *EditIlce;
    QLineEdit *EditIl;
    QLineEdit *EditPostaKodu;
    QLineEdit *EditUlke;
    QLineEdit *EditTelefon;
    QLineEdit *EditEposta;
    QLineEdit *EditIban;
    QLineEdit *EditFaturaOnEki;
    QToolButton *SpeedKaydet;
    QToolButton *SpeedKapat;
    EditorFields m_fields;
    Dataset *m_details;
};
