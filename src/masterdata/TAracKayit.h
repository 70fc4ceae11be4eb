#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariantHash>
#include <QVector>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QToolButton;

// The vehicle list: every vehicle of AraclarDB with a search by plate, and the
// buttons that add, edit and delete vehicles. Dates of documents that have ended or
// end soon are marked; the list can be narrowed to the vehicles needing attention.
class TAracKayit : public QDialog
{
    Q_OBJECT
public:
    static inline const QString EmptyText = QStringLiteral("Lütfen Araç Ekleyiniz...");

    explicit TAracKayit(QWidget *parent = nullptr);

    // Set by the opener before showing: open narrowed to the vehicles needing attention.
    bool FBelgeUyari = false;

    void FormShow();
    void Yenile();
    void EditPlakaChange();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void spd_HakkindaClick();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Opens AraclarDB on the statement with its conditions and their named values,
    // narrowed to the vehicles needing attention when the check box asks for it.
    void openList(QStringList sql, QStringList conditions, QVariantHash values, const QString &order);
    void openEditor(const QString &mode, const QString &plate);
    void locateMarkedFields();

    QLineEdit *EditPlaka;
    QCheckBox *CheckBelgeUyari;
    DataGrid *cxGridYS_LISTEDBTableView1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    QToolButton *spd_Hakkinda;
    QToolButton *SpeedButton3;

    // Field positions the date marks read, found again after each opening.
    int m_statusField = -1;
    QVector<int> m_documentFields;
    int m_warningDays = 0;
};
