/*
 * A dialog of yearly statistics: a year and firm selector sits above a tab widget with one
 * ChartPanel per chart. Showing the dialog fills both lists and draws every panel, and choosing
 * another year or firm calls Goster again. Goster reads the year's figures once into m_figures,
 * and each draw method builds its chart and table from them. The money tabs are created once, in
 * the constructor, according to the user's firm-price and owner-price permissions. Each draw
 * method looks its panel up by name and does nothing when that tab was never added.
 */
#include "TIstatistik.h"

#include "ActionRunner.h"
#include "ChartPanel.h"
#include "Dataset.h"
#include "LookUp.h"
#include "Period.h"
#include "Permissions.h"
#include "TDM.h"
#include "Today.h"
#include "TurkishFormat.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLocale>
#include <QPieSeries>
#include <QShowEvent>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <functional>

namespace {

// These captions name both the table columns and the bar sets, so a chart's legend and its table
// read alike.
const QString TripsCaption = QStringLiteral("Sefer");
const QString FirmCaption = QStringLiteral("Firma Tutarı");
const QString OwnerCaption = QStringLiteral("Arabacı Tutarı");
const QString MarginCaption = QStringLiteral("Marj");

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->setTitle(title);
    // With animation off, a redraw after changing the year shows the final bars at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis numbers in Turkish: "1.000.000".
    chart->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars over the twelve months, one set per series.
QChart *monthBars(const QString &title, const QVector<QPair<QString, std::function<Currency(int)>>> &sets)
{
    QChart *chart = newChart(title);
    auto *series = new QBarSeries;
    // Both bounds start at zero, so the value axis always includes zero; a negative month, such as
    // a negative margin, pushes the lower bound below it.
    double lowest = 0;
    double highest = 0;
    for (const auto &[name, value] : sets) {
        auto *set = new QBarSet(name);
        for (int month = 1; month <= 12; ++month) {
            const double figure = value(month).toDouble();
            *set << figure;
            lowest = std::min(lowest, figure);
            highest = std::max(highest, figure);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto *months = new QBarCategoryAxis;
    for (int month = 1; month <= 12; ++month)
        months->append(Period::monthName(month).left(3));
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto *values = new QValueAxis;
    // lowest and highest are equal only when every figure is zero (or there are no sets). The
    // range would then be 0..0, so the top becomes lowest + 1, giving 0..1.
    values->setRange(lowest, highest > lowest ? highest : lowest + 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // A single series needs no legend, because the chart title already names it.
    chart->legend()->setVisible(sets.size() > 1);
    return chart;
}

// Amounts go into the tables as doubles, so FigureTable right-aligns them and shows them in their
// column's format.
QVariant number(Currency value)
{
    return value.toDouble();
}

} // namespace

TIstatistik::TIstatistik(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Istatistik"));
    setWindowTitle(QStringLiteral("İstatistikler"));
    // Both datasets use DM's database: one for the year's figures, one for the firm list.
    IstatistikDB = new Dataset(QStringLiteral("IstatistikDB"), &DM->DB, this);
    FirmalarDB = new Dataset(QStringLiteral("IstatistikFirmalarDB"), &DM->DB, this);

    auto *selectors = new QHBoxLayout;
    auto addSelector = [&](const QString &name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(name == QLatin1String("ComYil") ? 90 : 240);
        label->setBuddy(combo);
        selectors->addWidget(label);
        selectors->addWidget(combo);
        selectors->addSpacing(16);
        // activated fires only on a user's choice, not on setCurrentIndex, so FormShow filling the
        // lists does not reload the figures before its own Goster call.
        connect(combo, &QComboBox::activated, this, [this] { runAction([this] { Goster(); }); });
        return combo;
    };
    ComYil = addSelector(QStringLiteral("ComYil"), QStringLiteral("Yıl :"));
    ComFirmalar = addSelector(QStringLiteral("ComFirmalar"), QStringLiteral("Firma :"));
    LabelToplam = new QLabel(this);
    LabelToplam->setObjectName(QStringLiteral("LabelToplam"));
    selectors->addWidget(LabelToplam);
    selectors->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The permissions decide here which tabs exist. AylikSefer, ProjePay and AracSefer are always
    // added, so their draw methods can use panel() without a null check.
    const bool firmPrices = Permissions::allows(DM->flag(QStringLiteral("KPuantajFirmaFiyatiGor")));
    const bool ownerPrices = Permissions::allows(DM->flag(QStringLiteral("KPuantajArabaciFiyatiGor")));
    addPanel(QStringLiteral("AylikSefer"), QStringLiteral("Aylık Sefer"));
    // Monthly amounts need either price permission, the owner-amount ranking needs owner prices,
    // and the margin (firm minus owner) needs both.
    if (firmPrices || ownerPrices)
        addPanel(QStringLiteral("AylikTutar"), QStringLiteral("Aylık Tutarlar"));
    addPanel(QStringLiteral("ProjePay"), QStringLiteral("Proje Payları"));
    addPanel(QStringLiteral("AracSefer"), QStringLiteral("Araçlar: Sefer"));
    if (ownerPrices)
        addPanel(QStringLiteral("AracTutar"), QStringLiteral("Araçlar: Arabacı Tutarı"));
    if (firmPrices && ownerPrices)
        addPanel(QStringLiteral("KarMarji"), QStringLiteral("Kâr Marjı"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(selectors);
    layout->addWidget(PageControl1, 1);
    resize(1180, 640);
}

TIstatistik::~TIstatistik() = default;

ChartPanel *TIstatistik::addPanel(const QString &name, const QString &tabText)
{
    // The panel is parented to the tab widget and kept in m_panels, where panel() looks it up by
    // name.
    auto *panel = new ChartPanel(name, PageControl1);
    PageControl1->addTab(panel, tabText);
    m_panels << panel;
    return panel;
}

ChartPanel *TIstatistik::panel(const QString &name) const
{
    // Matches the object name that ChartPanel gives itself, panel<name>. Returns nullptr for a tab
    // that was never added.
    for (ChartPanel *panel : m_panels)
        if (panel->objectName() == QStringLiteral("panel") + name)
            return panel;
    return nullptr;
}

void TIstatistik::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the application reloads the data. Spontaneous shows from the window
    // system keep what is already drawn.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TIstatistik::FormShow()
{
    ComYil->clear();
    ComYil->addItems(Period::years(Today::date()));
    // The year list is rebuilt from today's date on each show, and the current year is selected.
    // If that year is missing, findText gives -1 and no year is selected.
    ComYil->setCurrentIndex(ComYil->findText(Period::yearText(Today::date())));
    // The firm list is filled before Goster, because Goster reads the selected firm's key.
    fillFirms();
    Goster();
}

void TIstatistik::fillFirms()
{
    // The firms of the timesheet's firm list: the user's assigned ones.
    requery(*FirmalarDB,
            {QStringLiteral("SELECT FIRMALAR.KIMLIK, FIRMALAR.FIRMA_ADI FROM KullaniciFirmalar"
                            " INNER JOIN FIRMALAR ON KullaniciFirmalar.FirmaNo = FIRMALAR.KIMLIK"),
             QStringLiteral(" WHERE KullaniciFirmalar.KullaniciNo = :KULLANICI"),
             QStringLiteral(" ORDER BY ") + DM->DB.dialect().turkishCollate(QStringLiteral("FIRMALAR.FIRMA_ADI"))},
            {{QStringLiteral("KULLANICI"), DM->KKunllaniciNo.toInt()}});
    ComFirmalar->clear();
    // The AllFirms entry carries no data, so for it Goster's firmKey is an empty string. Each firm
    // entry carries its KIMLIK as text and its name trimmed.
    ComFirmalar->addItem(AllFirms);
    for (int row = 0; row < FirmalarDB->rowCount(); ++row)
        ComFirmalar->addItem(FirmalarDB->displayTextAt(row, 1).trimmed(), FirmalarDB->textAt(row, 0));
    ComFirmalar->setCurrentIndex(0);
}

void TIstatistik::Goster()
{
    YearFigures::Query query;
    query.year = ComYil->currentText();
    query.userNumber = DM->KKunllaniciNo.toInt();
    query.firmKey = ComFirmalar->currentData().toString();
    // The query carries the permissions too, so drawMonthlyAmounts asks m_figures which amounts it
    // holds.
    query.firmPrices = Permissions::allows(DM->flag(QStringLiteral("KPuantajFirmaFiyatiGor")));
    query.ownerPrices = Permissions::allows(DM->flag(QStringLiteral("KPuantajArabaciFiyatiGor")));
    // m_figures holds the figures every draw method below reads, and the lambdas handed to
    // monthBars read it through this.
    m_figures = YearFigures::read(*IstatistikDB, query);
    LabelToplam->setText(QStringLiteral("%1 yılı: %2 sefer")
                             .arg(query.year, TurkishFormat::general(m_figures.totalTrips().toDouble())));
    drawMonthlyTrips();
    drawMonthlyAmounts();
    drawProjectShares();
    drawVehicles();
    drawMargin();
}

void TIstatistik::drawMonthlyTrips()
{
    // Neither column has a format, so month names and trip counts show in the general format.
    TableExport::Table numbers{{{QStringLiteral("Ay"), {}}, {TripsCaption, {}}}, {}};
    for (int month = 1; month <= 12; ++month)
        numbers.rows << QVector<QVariant>{Period::monthName(month), number(m_figures.trips(month))};
    panel(QStringLiteral("AylikSefer"))->setFigures(
        monthBars(QStringLiteral("Aylara Göre Sefer Sayısı"),
                  {{TripsCaption, [this](int month) { return m_figures.trips(month); }}}),
        numbers);
}

void TIstatistik::drawMonthlyAmounts()
{
    ChartPanel *target = panel(QStringLiteral("AylikTutar"));
    if (!target)
        return;
    const QString money = TurkishFormat::MoneyFormat;
    TableExport::Table numbers{{{QStringLiteral("Ay"), {}}}, {}};
    QVector<QPair<QString, std::function<Currency(int)>>> sets;
    // Columns and bar sets are added in the same order, so the values pushed into each row line up
    // with the columns after Ay. For example, with only owner prices the table is Ay and Arabacı
    // Tutarı, and the chart has a single set and no legend.
    if (m_figures.firmPrices()) {
        numbers.columns << TableExport::Column{FirmCaption, money};
        sets.append({FirmCaption, [this](int month) { return m_figures.firmAmount(month); }});
    }
    if (m_figures.ownerPrices()) {
        numbers.columns << TableExport::Column{OwnerCaption, money};
        sets.append({OwnerCaption, [this](int month) { return m_figures.ownerAmount(month); }});
    }
    for (int month = 1; month <= 12; ++month) {
        QVector<QVariant> row{Period::monthName(month)};
        for (const auto &set : sets)
            row << number(set.second(month));
        numbers.rows << row;
    }
    target->setFigures(monthBars(QStringLiteral("Aylara Göre Tutarlar (TL)"), sets), numbers);
}

void TIstatistik::drawProjectShares()
{
    QChart *chart = newChart(QStringLiteral("Projelerin Sefer Payı"));
    auto *series = new QPieSeries;
    TableExport::Table numbers{{{QStringLiteral("Proje"), {}}, {TripsCaption, {}}, {QStringLiteral("Pay (%)"), QStringLiteral("##0.0")}}, {}};
    const double total = m_figures.totalTrips().toDouble();
    for (const YearFigures::Share &project : m_figures.projects()) {
        const double trips = project.trips.toDouble();
        // With no trips at all, every share is 0 instead of a division by zero. For 25 of 200
        // trips, percent is 12.5.
        const double percent = total > 0 ? trips * 100 / total : 0;
        numbers.rows << QVector<QVariant>{project.name, trips, percent};
        // Projects with no trips stay in the table but get no slice.
        if (trips > 0)
            series->append(project.name, trips)->setLabel(
                QStringLiteral("%1 (%2)").arg(project.name, TurkishFormat::withFormat(percent, QStringLiteral("##0.0 %"))));
    }
    // The legend names every slice in full; labels around the pie would be cut.
    series->setLabelsVisible(false);
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    panel(QStringLiteral("ProjePay"))->setFigures(chart, numbers);
}

void TIstatistik::drawVehicles()
{
    // figure points to the Share member to plot, so one lambda serves both the trip ranking and
    // the owner-amount ranking.
    auto draw = [this](const QString &name, const QString &title, const QString &caption, const QString &format,
                       const QVector<YearFigures::Share> &top, Currency YearFigures::Share::*figure) {
        ChartPanel *target = panel(name);
        // The AracTutar tab exists only with the owner-price permission; without it this draw
        // returns here.
        if (!target)
            return;
        QChart *chart = newChart(title);
        auto *set = new QBarSet(caption);
        auto *plates = new QBarCategoryAxis;
        TableExport::Table numbers{{{QStringLiteral("Plaka"), {}}, {caption, format}}, {}};
        double highest = 0;
        // The first bar of a horizontal series is drawn at the bottom: the top vehicle goes last.
        for (auto share = top.crbegin(); share != top.crend(); ++share) {
            const double value = ((*share).*figure).toDouble();
            *set << value;
            // Vehicles without a plate get a placeholder on the axis, while the table keeps the
            // empty name.
            plates->append(share->name.isEmpty() ? QStringLiteral("(plakasız)") : share->name);
            highest = std::max(highest, value);
        }
        // The table keeps the ranking order, top vehicle first, although the bars were added in
        // reverse.
        for (const YearFigures::Share &share : top)
            numbers.rows << QVector<QVariant>{share.name, ((share).*figure).toDouble()};
        auto *series = new QHorizontalBarSeries;
        series->append(set);
        chart->addSeries(series);
        chart->addAxis(plates, Qt::AlignLeft);
        series->attachAxis(plates);
        auto *values = new QValueAxis;
        // The axis starts at zero; when no vehicle has a positive value it spans 0..1 so the range
        // is not empty.
        values->setRange(0, highest > 0 ? highest : 1);
        values->setLabelFormat(QStringLiteral("%.0f"));
        values->applyNiceNumbers();
        chart->addAxis(values, Qt::AlignBottom);
        series->attachAxis(values);
        chart->legend()->setVisible(false);
        target->setFigures(chart, numbers);
    };
    // Trip counts have no column format, so they show in the general format.
    draw(QStringLiteral("AracSefer"), QStringLiteral("En Çok Sefer Yapan Araçlar"), TripsCaption, QString(),
         m_figures.topVehiclesByTrips(TopVehicles), &YearFigures::Share::trips);
    draw(QStringLiteral("AracTutar"), QStringLiteral("Arabacı Tutarı En Yüksek Araçlar (TL)"), OwnerCaption,
         TurkishFormat::MoneyFormat, m_figures.topVehiclesByOwnerAmount(TopVehicles), &YearFigures::Share::ownerAmount);
}

void TIstatistik::drawMargin()
{
    ChartPanel *target = panel(QStringLiteral("KarMarji"));
    if (!target)
        return;
    const QString money = TurkishFormat::MoneyFormat;
    TableExport::Table numbers{
        {{QStringLiteral("Ay"), {}}, {FirmCaption, money}, {OwnerCaption, money}, {MarginCaption, money}}, {}};
    // The table lists firm amount, owner amount and margin side by side, while the chart plots
    // only the margin.
    for (int month = 1; month <= 12; ++month)
        numbers.rows << QVector<QVariant>{Period::monthName(month), number(m_figures.firmAmount(month)),
                                          number(m_figures.ownerAmount(month)), number(m_figures.margin(month))};
    target->setFigures(monthBars(QStringLiteral("Aylara Göre Marj (Firma − Arabacı, TL)"),
                           {{MarginCaption, [this](int month) { return m_figures.margin(month); }}}),
                 numbers);
}
