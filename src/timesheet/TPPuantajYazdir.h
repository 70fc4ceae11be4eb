#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariantHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QToolButton;

// The timesheet's print screen: the firm printout (built-in layout over the
// rows the timesheet screen listed) and the vehicle owner's statement (template
// "PuantajRaporArabaci.xml" over the vehicle's or the owner's rows of the month,
// its vouchers and its vehicle record, with the VAT rate and withholding ratio).
class TPPuantajYazdir : public QDialog
{
    Q_OBJECT
public:
    explicit TPPuantajYazdir(QWidget *parent = nullptr);

    // Handed over by the opener.
    QString FFirma;
    QString FProje;
    QString FPlaka;
    QString FYil;
    QString FAy;

    void FormShow();
    void SpeedFirmaClick();
    void SpeedArabaciClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addButton(QWidget *panel, const QString &name, const QString &caption,
                           void (TPPuantajYazdir::*handler)());
    void rememberTimesheetRows();
    QStringList listedPlates() const;
    void restoreTimesheetRows();

    QFrame *PanelFIRMA;
    QFrame *PanelARABACI;
    QComboBox *ComPlaka;
    QCheckBox *ChkPLAKAYA_BAGLI_TUM_ARACLAR;
    QComboBox *ComKDV;
    QComboBox *ComboTevkifat;

    // PuantajDB's statement as the timesheet screen left it, for the firm printout.
    QStringList m_timesheetSql;
    QVariantHash m_timesheetParams;
    bool m_timesheetRowsReplaced = false;
};
