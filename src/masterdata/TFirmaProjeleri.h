#pragma once

#include <QDialog>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The projects of one firm and, beside them, the routes of the focused project
// with their vehicle and two per-trip prices. Prices of a stored route are changed
// in place in the route grid.
class TFirmaProjeleri : public QDialog
{
    Q_OBJECT
public:
    explicit TFirmaProjeleri(QWidget *parent = nullptr);

    // Handed over by the opener before showing.
    QString FFirmaNo;
    QString FFirmaAdi;

    void FormShow();
    void SpeedButton2Click(); // save project
    void SPED_BTN_1Click();   // delete project
    void SpeedButton4Click(); // save route
    void SpeedButton3Click(); // delete route
    void SpeedButton1Click(); // Kapat

    // Closing writes a price still being typed in the route grid first; when it
    // cannot be written the screen stays open with it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *button(const char *name, const char *caption, void (TFirmaProjeleri::*handler)());
    QWidget *buildProjects();
    QWidget *buildRoutes();
    bool postPendingPrice();

    QLabel *LabelFirma;
    QLineEdit *EditProjeAdi;
    QLineEdit *EditProjeAdresi;
    QToolButton *SpeedButton2;
    QToolButton *SPED_BTN_1;
    DataGrid *cxGridYS_LISTEDBTableView1;
    QLineEdit *EditGuzergah;
    QComboBox *ComPlaka;
    QLineEdit *EditFirmaTutar;
    QLineEdit *EditArabaciTutar;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton3;
    DataGrid *cxGridDBTableView1;
    QToolButton *SpeedButton1;
};
