#pragma once

#include <QDialog>

#include <chrono>

#include "BulletinParser.h"

class BulletinFetcher;
class MemoryTable;
class MemoryTableModel;
class QLabel;
class QStatusBar;
class QTableView;
class QToolButton;
class RateGridModel;

// The exchange-rate screen: "Güncel Döviz Kurları" fetches the central bank's
// daily bulletin, shows the day after its date in the status bar and lists its
// currencies. The window stays responsive while the bulletin is on its way and
// while it is parsed; the button is disabled until the list or the failure is shown.
class TDovizKurlari : public QDialog
{
    Q_OBJECT
public:
    explicit TDovizKurlari(QWidget *parent = nullptr);

    // How long a fetch may take in all before it is given up; 20 seconds unless set.
    void setTimeout(std::chrono::milliseconds timeout);

    // The rate table `tblExchangeRates` behind the grid.
    const MemoryTable &rates() const { return *tblExchangeRates; }

private:
    void SpeedButton1Click();
    void parseBulletin(const QByteArray &body, const QByteArray &charset);
    void showBulletin(const BulletinParser::Result &parsed);
    void readBulletin(const BulletinParser::Result &parsed);
    void showFetchFailure(const QString &message);
    void moveToFirstRecord();
    void setFetching(bool fetching);

    MemoryTable *tblExchangeRates;
    MemoryTableModel *srcExchangeRates;
    RateGridModel *gridModel;
    BulletinFetcher *fetcher;
    BulletinParser *parser;

    QToolButton *SpeedButton1;
    QLabel *Label1;
    QTableView *DBGrid1;
    QStatusBar *StatusBar1;
    QLabel *statusText;
};
