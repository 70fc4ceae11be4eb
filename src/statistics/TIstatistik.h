#pragma once

#include "YearFigures.h"

#include <QDialog>

class ChartPanel;
class Dataset;
class QComboBox;
class QLabel;
class QTabWidget;

// The statistics screen: for a chosen year and one of the user's firms (or all of
// them) the trips per month, the firm and owner amounts per month, each project's
// share, the vehicles with the most trips and the highest owner amounts, and the
// margin per month. Amounts appear only where the user may see their price.
class TIstatistik : public QDialog
{
    Q_OBJECT
public:
    static inline const QString AllFirms = QStringLiteral("Tüm Firmalarım");
    static constexpr int TopVehicles = 10;

    explicit TIstatistik(QWidget *parent = nullptr);
    ~TIstatistik() override;

    void FormShow();
    // Reads the chosen year and firm and draws every chart.
    void Goster();

    const YearFigures &figures() const { return m_figures; }
    // The panel of a chart by its name (AylikSefer, AylikTutar, ProjePay, AracSefer,
    // AracTutar, KarMarji); null when the user may not see it.
    ChartPanel *panel(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillFirms();
    ChartPanel *addPanel(const QString &name, const QString &tabText);
    void drawMonthlyTrips();
    void drawMonthlyAmounts();
    void drawProjectShares();
    void drawVehicles();
    void drawMargin();

    Dataset *IstatistikDB;
    Dataset *FirmalarDB;
    YearFigures m_figures;
    QComboBox *ComYil;
    QComboBox *ComFirmalar;
    QLabel *LabelToplam;
    QTabWidget *PageControl1;
    QVector<ChartPanel *> m_panels;
};
