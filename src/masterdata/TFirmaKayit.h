#pragma once

#include "EditorFields.h"

#include <QDialog>

class Dataset;
class QLineEdit;
class QToolButton;

// The firm record editor: creates firms one after the other ("Yeni") or changes
// one firm and closes ("Duzenle").
class TFirmaKayit : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NewMode = QStringLiteral("Yeni");
    static inline const QString EditMode = QStringLiteral("Duzenle");

    explicit TFirmaKayit(QWidget *parent = nullptr);

    // Handed over by the opener before showing.
    QString FGelen;
    QString FFirmaNo;

    void FormShow();
    void SPED_BTN_1Click(); // Kaydet
    void SpeedButton1Click(); // Kapat

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isEditMode() const { return FGelen == EditMode; }
    void clearBoxes();
    void offerToCurrentUser(const QString &firmNo);
    void saveChanges(Dataset &firms);
    void firmGone();

    QLineEdit *EditFirmaAdi;
    QLineEdit *EditYetkili;
    QLineEdit *EditTelefon;
    QLineEdit *EditAdres;
    QToolButton *SPED_BTN_1;
    QToolButton *SpeedButton1;
    EditorFields m_fields;
};
