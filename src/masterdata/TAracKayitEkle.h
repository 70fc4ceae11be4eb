#pragma once

#include "EditorFields.h"

#include <QDialog>

class Dataset;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

// Creates a vehicle or changes one (ARACLAR). In new mode it stays open after a save
// for the next vehicle; in edit mode it closes, and the plate cannot change.
class TAracKayitEkle : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Yeni = QStringLiteral("Yeni");
    static inline const QString Duzenle = QStringLiteral("Duzenle");

    explicit TAracKayitEkle(QWidget *parent = nullptr);

    // Handed over by the opener before showing: the mode and, to edit, the plate.
    QString FGelen;
    QString FGelenPlaka;

    void FormShow();
    void SPED_BTN_1Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void resetControls();
    void saveNew(Dataset &araclar, const QString &plate);
    void saveChanges(Dataset &araclar);
    void vehicleGone();
    bool editing() const { return FGelen == Duzenle; }

    QLineEdit *EditPlaka;
    QLineEdit *EditMarkaModel;
    QLineEdit *EditModelYili;
    QDateEdit *DateKasko;
    QDateEdit *DateSigorta;
    QDateEdit *DateMuyene;
    QComboBox *ComAracTuru;
    QComboBox *ComKapasite;
    QComboBox *ComDurumu;
    QComboBox *ComYakitTuru;
    QLineEdit *EditAracSahibi;
    QLineEdit *EditTelefon1;
    QLineEdit *EditTelefon2;
    QLineEdit *EditAdres;
    QLineEdit *EditBanka;
    QLineEdit *EditIBAN;
    QLineEdit *EditSurucu1;
    QLineEdit *EditSurucu1Tel;
    QLineEdit *EditSurucu2;
    QLineEdit *EditSurucu2Tel;
    QLineEdit *EditSurucu3;
    QLineEdit *EditSurucu3Tel;
    QLineEdit *EditOdemeSekli;
    QToolButton *SPED_BTN_1;
    QToolButton *SpeedButton1;
    EditorFields m_fields;
};
