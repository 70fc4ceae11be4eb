#pragma once

#include <QDialog>

class DataGrid;
class QLineEdit;
class QToolButton;

// The firm list: FIRMALAR with a search by name, and the way to add, edit and delete
// a firm and to open its projects and routes.
class TFirmaProjeKayit : public QDialog
{
    Q_OBJECT
public:
    explicit TFirmaProjeKayit(QWidget *parent = nullptr);

    void FormShow();
    void Yenile();
    void EditFirmaChange();
    void SpeedButton2Click(); // Ekle
    void SpeedButton4Click(); // Projeler
    void SpeedButton1Click(); // Düzenle
    void spd_HakkindaClick(); // Sil
    void SpeedButton3Click(); // Kapat

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openRecordEditor(const QString &mode, const QString &firmNo);
    QString focused(const QString &field) const;

    QLineEdit *EditFirma;
    DataGrid *cxGridYS_LISTEDBTableView1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton1;
    QToolButton *spd_Hakkinda;
    QToolButton *SpeedButton3;
};
