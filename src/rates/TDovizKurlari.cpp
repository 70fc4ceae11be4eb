/*
 * Builds the exchange-rate dialog and drives its fetch chain. A click reads the configured address
 * and starts BulletinFetcher. Its received signal hands body and charset to BulletinParser, and
 * the parser's finished signal reaches readBulletin, which fills the rate table through TKurClass.
 * The table feeds MemoryTableModel, which RateGridModel relabels and styles for the grid. The
 * button stays disabled from the start of a fetch until showBulletin or showFetchFailure runs, and
 * clicks while either stage is busy are ignored.
 */
#include "TDovizKurlari.h"

#include "ActionRunner.h"
#include "BulletinAddress.h"
#include "BulletinFetcher.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExchangeRateTable.h"
#include "ExportMenu.h"
#include "MemoryTable.h"
#include "MemoryTableModel.h"
#include "RateGridModel.h"
#include "TKurClass.h"
#include "TurkishFormat.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CurrencyNameField = QStringLiteral("currencyname");
// Prefix for every failure to read the bulletin's date; the parser's or loader's own message
// follows it.
const QString DateUnreadable = QStringLiteral("Kur bilgileri içinden kurların ait olduğu tarih bilgisi okunamadı. Hata: ");

// Display labels of the rate table's fields; currencyname has none and is not shown.
QHash<QString, QString> displayLabels()
{
    return {
        {QStringLiteral("currencycode"), QStringLiteral("Döviz Kodu")},
        {QStringLiteral("unit"), QStringLiteral("Birim")},
        {QStringLiteral("isim"), QStringLiteral("Döviz Cinsi")},
        {QStringLiteral("forexbuying"), QStringLiteral("Döviz Alış")},
        {QStringLiteral("forexselling"), QStringLiteral("Döviz Satış")},
        {QStringLiteral("banknotebuying"), QStringLiteral("Efektif Alış")},
        {QStringLiteral("banknoteselling"), QStringLiteral("Efektif Satış")},
        {QStringLiteral("crossrateusd"), QStringLiteral("Çapraz Kur")},
        {QStringLiteral("crossrateother"), QStringLiteral("Çapraz Kur")},
    };
}

} // namespace

TDovizKurlari::TDovizKurlari(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DovizKurlari"));
    setWindowTitle(QStringLiteral("DovizKurlari"));

    // Opened at once so the model reports rows from the start. Only readBulletin closes the table,
    // and it reopens it before loading.
    tblExchangeRates = new MemoryTable(QStringLiteral("tblExchangeRates"), exchangeRateFields(), this);
    tblExchangeRates->open();
    srcExchangeRates = new MemoryTableModel(*tblExchangeRates, this);
    srcExchangeRates->setObjectName(QStringLiteral("srcExchangeRates"));
    gridModel = new RateGridModel(displayLabels(), this);
    gridModel->setSourceModel(srcExchangeRates);

    fetcher = new BulletinFetcher(this);
    parser = new BulletinParser(this);
    // A fetched body goes straight to the parser, a failed fetch straight to the error dialog, and
    // a parsed result to showBulletin.
    connect(fetcher, &BulletinFetcher::received, this, &TDovizKurlari::parseBulletin);
    connect(fetcher, &BulletinFetcher::failed, this, &TDovizKurlari::showFetchFailure);
    connect(parser, &BulletinParser::finished, this, &TDovizKurlari::showBulletin);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(41);
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Güncel Döviz Kurları"));
    SpeedButton1->setAutoRaise(true);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    SpeedButton1->setMinimumHeight(33);
    Label1 = new QLabel(QStringLiteral("Kurlar Merkez Bankasından Çekilmektedir."), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addSpacing(24);
    panelLayout->addWidget(Label1);
    panelLayout->addStretch();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(gridModel);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    // Columns are located by field name, not position; fieldByName throws AppError when a name is
    // not among exchangeRateFields.
    DBGrid1->setColumnHidden(tblExchangeRates->fieldByName(CurrencyNameField), true);
    DBGrid1->setColumnWidth(tblExchangeRates->fieldByName(QStringLiteral("isim")), 220);
    ExportMenu::attach(DBGrid1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusText = new QLabel(StatusBar1);
    statusText->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusBar1->addWidget(statusText, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TDovizKurlari::SpeedButton1Click);

    // The fixed size comes first because rect() supplies the centre used below: on a 1920×1040
    // available area at the origin, the top-left lands at (440, 260).
    setFixedSize(1040, 520);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TDovizKurlari::setTimeout(std::chrono::milliseconds timeout)
{
    fetcher->setTimeout(timeout);
}

void TDovizKurlari::SpeedButton1Click()
{
    // Ignoring clicks while either stage is busy keeps at most one bulletin in flight.
    if (fetcher->isBusy() || parser->isBusy())
        return;
    runAction([this] {
        // configured() throws before setFetching is reached, so a bad address leaves the button
        // enabled for another try.
        const QUrl address = BulletinAddress::configured();
        setFetching(true);
        fetcher->fetch(address);
    });
}

void TDovizKurlari::parseBulletin(const QByteArray &body, const QByteArray &charset)
{
    parser->parse(body, charset);
}

void TDovizKurlari::showBulletin(const BulletinParser::Result &parsed)
{
    // setFetching(false) follows runAction, so the button comes back once runAction returns,
    // whether reading succeeded or threw inside it.
    runAction([&] { readBulletin(parsed); });
    setFetching(false);
}

void TDovizKurlari::readBulletin(const BulletinParser::Result &parsed)
{
    // A decode error carries its own full message; a parse error gets the date prefix because the
    // date is the first thing read.
    if (!parsed.decodeError.isEmpty())
        throw AppError(parsed.decodeError);
    // The bulletin is parsed once; a document that is not well-formed fails its date.
    if (!parsed.parseError.isEmpty())
        throw AppError(DateUnreadable + parsed.parseError);

    QDate date;
    bool dated = false;
    try {
        // LoadDate reports a missing root, a missing Date attribute or an unreadable date as
        // false; any AppError it throws is rewrapped with the date prefix.
        dated = TKurClass::LoadDate(parsed.document, date);
    } catch (const AppError &e) {
        throw AppError(DateUnreadable + e.message());
    }
    // An undated bulletin leaves the current list and status text as they were and only shows a
    // message.
    if (!dated) {
        Dialogs::instance().message(QStringLiteral("Kur tarihi okunamadı"));
        return;
    }
    // The bulletin is published the day before the rates apply.
    statusText->setText(QStringLiteral("Kur tarihi: ") + TurkishFormat::shortDate(date.addDays(1)));

    // Each of close, clear and open emits its reset pair, so the grid empties before new rows
    // arrive. The open() inside LoadXmlInto then does nothing, since the table is already open.
    tblExchangeRates->close();
    tblExchangeRates->clear();
    tblExchangeRates->open();
    try {
        // A load that stops early keeps the currencies read until then, without a word.
        TKurClass::LoadXmlInto(parsed.document, *tblExchangeRates);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Kur bilgileri okunurken hata oluştu. Hata: ") + e.message());
    }
    moveToFirstRecord();
}

void TDovizKurlari::showFetchFailure(const QString &message)
{
    // The fetcher's message is shown unchanged; it already names the cause.
    Dialogs::instance().error(message);
    setFetching(false);
}

void TDovizKurlari::moveToFirstRecord()
{
    // With no rows there is no index to select or scroll to.
    if (gridModel->rowCount() == 0)
        return;
    DBGrid1->setCurrentIndex(gridModel->index(0, 0));
    DBGrid1->scrollToTop();
}

void TDovizKurlari::setFetching(bool fetching)
{
    SpeedButton1->setEnabled(!fetching);
}
