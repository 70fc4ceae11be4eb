#pragma once

#include "CellMark.h"

#include <QDialog>
#include <QVector>


class DataGrid;
class Dataset;
class QLabel;
class QToolButton;
class QWidget;
class SelectorCombo;

// The timesheet screen: firm, project, route and period selectors, the month's
// rows of PuantajDB in an editable grid with their sums, and the toolbar that
// creates, deletes, approves and pays rows.
class TPuantaj : public QDialog
{
    Q_OBJECT
public:
    explicit TPuantaj(QWidget *parent = nullptr);

    void FormShow();
    void FirmaProjeBul();
    void GuzergahBul();
    void AracFiyatBul();
    void PuantajBul();
    void Hesapla();

    void ComFirmalarChange();
    void ComProjeChange();
    void ComGuzergahlarChange();
    void ComYilChange();
    void ComAyChange();
    void cxGridDBTableView1Editing();

    void SpeedGuzergahEkleClick();
    void SpeedKaydetClick();
    void SpeedEkstraClick();
    void SpeedSilClick();
    void SpeedOnayClick();
    void SpeedOdendiClick();
    void SpeedYazdirClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool confirmListedRun(const QString &caption, const QString &firstLine);

    // What a selector event asks for before the rows are reloaded.
    enum class SelectionStep { FirmChanged, ProjectChanged, ReloadOnly };

    void buildControls();
    QToolButton *addSpeedButton(const QString &name, const QString &caption, void (TPuantaj::*handler)());
    void wireSelector(SelectorCombo *combo, void (TPuantaj::*onChange)(), void (TPuantaj::*onClose)());
    void selectionEvent(SelectionStep step);
    void handleSelectionEvents();
    void firmChanged();
    void projectChanged();
    bool allFiveSelected() const;
    void requireFirm() const;
    bool confirmRoutesAddedAgain();
    CellMark dayCellMark(int row, int field) const;
    void showDaysOutsidePeriod();
    bool postPendingEdit();
    void reportUncalculatedRows(const Dataset &puantaj);
    void refreshSums();

    SelectorCombo *ComFirmalar;
    SelectorCombo *ComProje;
    SelectorCombo *ComGuzergahlar;
    SelectorCombo *ComPlaka;
    SelectorCombo *ComYil;
    SelectorCombo *ComAy;
    QToolButton *SpeedGuzergahEkle;
    QToolButton *SpeedKaydet;
    QToolButton *SpeedEkstra;
    QToolButton *SpeedSil;
    QToolButton *SpeedOnay;
    QToolButton *SpeedOdendi;
    QToolButton *SpeedYazdir;
    QWidget *cxGrid1;
    DataGrid *cxGridDBTableView1;
    QLabel *LabelTEK;
    QLabel *LabelARABACI;
    QLabel *LabelFIRMA;
    QLabel *LabelFirmaYok;   // why the firm list is empty
    QLabel *LabelDonemDisi;  // rows holding values on days their month does not have

    QVector<SelectionStep> m_pendingSelection;
};
