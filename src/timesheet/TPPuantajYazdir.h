#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariantHash>

class Dataset;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;

// The timesheet's print screen: the firm printout (built-in layout over the rows
// the timesheet screen listed) and the vehicle owner's statement (template
// "PuantajRaporArabaci.xml" over the vehicle's or the owner's rows of the month,
// its vouchers and its vehicle record, with the VAT rate and withholding ratio).
// It reads every row into datasets of its own, so the timesheet screen's grid and
// sums stay as they were.
class TPPuantajYazdir : public QDialog
{
    Q_OBJECT
public:
    // The settings group keeping each login name's last VAT and withholding choice.
    static inline const QString ChoicesGroup = QStringLiteral("YazdirSecimleri");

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
    void SpeedEFaturaClick();
    void SpeedEFaturaListesiClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addButton(QWidget *panel, const QString &name, const QString &caption,
                           void (TPPuantajYazdir::*handler)());
    void rememberTimesheetSelection();
    QVariant chosenFirmKey() const;
    QStringList listedPlates() const;
    QString selectionText() const;
    bool confirmDaysOutsidePeriod(const Dataset &rows) const;
    void restoreChoices();
    void storeChoices() const;
    void nameTheOwnersVehicles(const QString &owner, const Dataset &rows, const Dataset &vouchers);

    QLabel *LabelSecim;
    QFrame *PanelFIRMA;
    QFrame *PanelARABACI;
    QComboBox *ComPlaka;
    QCheckBox *ChkPLAKAYA_BAGLI_TUM_ARACLAR;
    QComboBox *ComKDV;
    QComboBox *ComboTevkifat;

    // The printouts' own rows: the firm's or the owner's timesheet rows, the owner's
    // vouchers with their vehicles, the vehicle record.
    Dataset *m_rows;
    Dataset *m_vouchers;
    Dataset *m_vehicle;
    // The timesheet screen's statement and parameter values, for the firm printout.
    QStringList m_timesheetSql;
    QVariantHash m_timesheetParams;
};
