#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;

// Adds one extra timesheet row for the opener's firm, project and period: a free
// route description, a vehicle and the row's own two prices.
class TEkstraPuantaj : public QDialog
{
    Q_OBJECT
public:
    explicit TEkstraPuantaj(QWidget *parent = nullptr);

    // Handed over by the opener before showing.
    QString FProjeAdi;
    QString FFirmaAdi;
    QString FYil;
    QString FAy;
    QString FProjeKimlik;
    QString FFirmaKimlik;

    void FormShow();
    void SPED_BTN_1Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString FAracSahibi;

    QLineEdit *EditGuzergah;
    QComboBox *ComPlaka;
    QLineEdit *EditFirmaTutar;
    QLineEdit *EditArabaciTutar;
    QToolButton *SPED_BTN_1;
    QToolButton *SpeedButton4;
};
