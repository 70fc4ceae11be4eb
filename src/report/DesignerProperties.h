#pragma once

#include "DesignerDocument.h"
#include "ReportLayout.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

// The property panel of the designer: the selected objects' properties (the
// first one's values shown, a change applied to all), else the current band's,
// else the page's. Every change is one step of the document's undo history and
// shows on the page at once.
class DesignerProperties : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerProperties(DesignerDocument *document, QWidget *parent = nullptr);

    // The expressions that do not compile; the selected object's message is shown
    // under its content.
    void setFaults(const QVector<ExpressionFault> &faults);
    // The report names offered for a data band.
    void setDatasetNames(const QStringList &names);

private:
    void refresh();
    QWidget *buildObjectPage();
    QWidget *buildBandPage();
    QWidget *buildPagePage();
    QDoubleSpinBox *millimetres(const QString &name, double maximum);
    void editObjects(const QString &text, const std::function<void(ReportObject &)> &change, int mergeKey = -1);
    void editBand(const std::function<void(ReportBand &)> &change, int mergeKey = -1);
    void editPage(const std::function<void(ReportPageSetup &)> &change, int mergeKey = -1);

    DesignerDocument *m_document;
    QVector<ExpressionFault> m_faults;
    bool m_updating = false;
    QStackedWidget *m_pages;

    // object
    QLabel *LabelNesne;
    QLineEdit *edtAd;
    QPlainTextEdit *edtIcerik;
    QLabel *LabelIfadeHatasi;
    QFontComboBox *ComYaziTipi;
    QDoubleSpinBox *spnYaziBoyutu;
    QCheckBox *chkKalin;
    QCheckBox *chkItalik;
    QComboBox *ComYatayHiza;
    QComboBox *ComDikeyHiza;
    QComboBox *ComBicim;
    QCheckBox *chkSatirKaydir;
    QCheckBox *chkCerceve[4];
    QDoubleSpinBox *spnCizgiKalinligi;
    QLineEdit *edtDolgu;
    QDoubleSpinBox *spnX;
    QDoubleSpinBox *spnY;
    QDoubleSpinBox *spnGenislik;
    QDoubleSpinBox *spnYukseklik;
    // band
    QComboBox *ComBantTuru;
    QLineEdit *edtBantAdi;
    QDoubleSpinBox *spnBantYuksekligi;
    QComboBox *ComVeriKumesi;
    QCheckBox *chkHerSayfada;
    // page
    QComboBox *ComKagit;
    QComboBox *ComYon;
    QDoubleSpinBox *spnKenar[4];
    QCheckBox *chkSayfaCercevesi;
};
