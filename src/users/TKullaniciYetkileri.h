#pragma once

#include "EditorFields.h"

#include <QDialog>
#include <QVector>

class DataGrid;
class Dataset;
class QComboBox;
class QToolButton;
class QPushButton;

// One account's permissions: a selector ("Evet" / "Hayır") per permission flag, stored
// whenever the window closes, and the firms assigned to the account, stored at once.
class TKullaniciYetkileri : public QDialog
{
    Q_OBJECT
public:
    explicit TKullaniciYetkileri(QWidget *parent = nullptr);

    // The account edited: its KIMLIK as text, set by the opener before showing.
    QString KKunllaniciNo;

    void FormShow();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Writes the selectors into the account's permission row.
    void FormClose();

    // Every closing (the button, the close box, Escape) stores the flags first; a failed
    // store keeps the window open with the error shown.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Selector
    {
        QString flag;
        QComboBox *combo;
    };

    QWidget *buildSelectors();
    QWidget *buildFirmPanel();
    QToolButton *actionButton(const QString &name, const QString &icon, const QString &tip,
                              void (TKullaniciYetkileri::*handler)());
    void loadAssignments();
    void fillFirmChoices();
    void openPermissionRow();
    void storeNewRow(Dataset &permissions);

    QVector<Selector> m_selectors; // in focus order
    QComboBox *ComFirmalar;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    DataGrid *cxGridDBTableView1;
    QPushButton *SpeedButton1;
    EditorFields m_flags; // the selectors and their flag columns
};
