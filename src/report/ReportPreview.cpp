/*
 * Shows a prepared report one page at a time in a dialog, with a toolbar for printing, saving as
 * PDF, moving between pages and zooming. The constructor builds the toolbar and a scroll area
 * holding a PageView. Every change of page, zoom or fitted-zoom room then goes through updateView,
 * which refreshes the page label and button states and hands the current page and the result of
 * scale() to the PageView. The dialog keeps m_report by reference, so the prepared report must
 * outlive the dialog. Print and PDF run wrapped in runAction and open their dialogs through
 * Dialogs::instance().exec.
 */
#include "ReportPreview.h"

#include "ActionRunner.h"
#include "Dialogs.h"
#include "Report.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

// Paints one prepared page on white paper at the preview's scale.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("SayfaGorunumu")); }

    // Keeps a pointer to the page, not a copy, so the page must stay alive while shown. The fixed
    // size is the page in pixels plus Border on every side: an A4 page at 4 px/mm gives 840 x
    // 1188, so 864 x 1212. With a null page, paintEvent draws nothing.
    void show(const PreparedPage *page, double dotsPerMm)
    {
        m_page = page;
        m_dotsPerMm = dotsPerMm;
        const QSizeF size = page ? page->size * dotsPerMm : QSizeF();
        setFixedSize(size.toSize() + QSize(2 * Border, 2 * Border));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_page)
            return;
        QPainter painter(this);
        const QRectF paper(Border, Border, m_page->size.width() * m_dotsPerMm, m_page->size.height() * m_dotsPerMm);
        // The shadow is filled first, 3 px down and right, so the white paper drawn over it leaves
        // only a strip on the right and bottom.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(paper, Qt::white);
        // Moves the origin to the paper's corner so drawPreparedPage can draw in page coordinates
        // starting at zero.
        painter.translate(paper.topLeft());
        drawPreparedPage(painter, *m_page, m_dotsPerMm);
    }

private:
    static constexpr int Border = 12;
    const PreparedPage *m_page = nullptr;
    double m_dotsPerMm = 1;
};

namespace {

// Item data is negative for the fitted zooms and a percentage otherwise; setZoom finds the entry
// by this data and eventFilter treats a negative zoom as fitted.
const QList<QPair<QString, int>> ZoomChoices = {
    {QStringLiteral("Sayfa genişliği"), ReportPreview::ZoomFitWidth},
    {QStringLiteral("Tam sayfa"), ReportPreview::ZoomFitPage},
    {QStringLiteral("%50"), 50},
    {QStringLiteral("%75"), 75},
    {QStringLiteral("%100"), 100},
    {QStringLiteral("%150"), 150},
    {QStringLiteral("%200"), 200},
};

} // namespace

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("RaporOnizleme"));
    setWindowTitle(QStringLiteral("Önizleme - %1").arg(report.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);

    auto *print = addButton(QStringLiteral("SpeedYazdir"), QStringLiteral("Yazdır"), QStringLiteral("Yazdır (Ctrl+P)"));
    // Runs the print handler through runAction rather than calling it directly; the Ctrl+P key
    // does the same.
    connect(print, &QToolButton::clicked, this, [this] { runAction([this] { SpeedYazdirClick(); }); });
    bar->addWidget(print);
    auto *pdf = addButton(QStringLiteral("SpeedPdf"), QStringLiteral("PDF olarak kaydet"), QString());
    connect(pdf, &QToolButton::clicked, this, [this] { runAction([this] { SpeedPdfClick(); }); });
    bar->addWidget(pdf);
    bar->addSpacing(16);

    SpeedIlk = addButton(QStringLiteral("SpeedIlk"), QStringLiteral("|<"), QStringLiteral("İlk sayfa (Home)"));
    SpeedOnceki = addButton(QStringLiteral("SpeedOnceki"), QStringLiteral("<"), QStringLiteral("Önceki sayfa (PgUp)"));
    LabelSayfa = new QLabel(this);
    LabelSayfa->setObjectName(QStringLiteral("LabelSayfa"));
    LabelSayfa->setAlignment(Qt::AlignCenter);
    LabelSayfa->setMinimumWidth(110);
    SpeedSonraki = addButton(QStringLiteral("SpeedSonraki"), QStringLiteral(">"), QStringLiteral("Sonraki sayfa (PgDn)"));
    SpeedSon = addButton(QStringLiteral("SpeedSon"), QStringLiteral(">|"), QStringLiteral("Son sayfa (End)"));
    // All four buttons go through showPage, which clamps, so "previous" on the first page stays on
    // page 0.
    connect(SpeedIlk, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(SpeedOnceki, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(SpeedSonraki, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(SpeedSon, &QToolButton::clicked, this, [this] { showPage(m_report.pageCount() - 1); });
    bar->addWidget(SpeedIlk);
    bar->addWidget(SpeedOnceki);
    bar->addWidget(LabelSayfa);
    bar->addWidget(SpeedSonraki);
    bar->addWidget(SpeedSon);
    bar->addSpacing(16);

    ComZoom = new QComboBox(this);
    ComZoom->setObjectName(QStringLiteral("ComZoom"));
    for (const auto &choice : ZoomChoices)
        ComZoom->addItem(choice.first, choice.second);
    // NoFocus keeps PgUp, PgDn, Home and End from being taken by the combo box, so they reach
    // keyPressEvent; addButton does the same for the buttons.
    ComZoom->setFocusPolicy(Qt::NoFocus);
    // activated fires only on a user's choice; setZoom then keeps the combo box index in step with
    // programmatic zooms.
    connect(ComZoom, &QComboBox::activated, this, [this](int index) { setZoom(ComZoom->itemData(index).toInt()); });
    bar->addWidget(ComZoom);
    bar->addStretch();
    auto *close = addButton(QStringLiteral("SpeedKapat"), QStringLiteral("Kapat"), QStringLiteral("Kapat (Esc)"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SayfaAlani"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // The scroll area's resizes are watched so that fitted zooms recompute once the layout has
    // sized the page area.
    m_scroll->installEventFilter(this);

    resize(1100, 760);
    // Must come last: updateView touches the label, every navigation button and the view, all of
    // which exist only from here on.
    updateView();
}

QToolButton *ReportPreview::addButton(const QString &name, const QString &caption, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void ReportPreview::showPage(int page)
{
    // Clamps into the page range. With 5 pages, 7 becomes 4 and -1 becomes 0; with no pages the
    // upper bound is qMax(0, -1) = 0, so m_page stays 0.
    m_page = qBound(0, page, qMax(0, m_report.pageCount() - 1));
    updateView();
    // Each page change starts at the top of the new page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(int zoom)
{
    m_zoom = zoom;
    // A percentage not in the list, such as 125, is still applied but leaves the combo box showing
    // its previous entry.
    const int index = ComZoom->findData(zoom);
    if (index >= 0)
        ComZoom->setCurrentIndex(index);
    updateView();
}

double ReportPreview::scale() const
{
    // Pixels per mm at 100 %: at 96 dpi this is 96 / 25.4 = 3.78.
    const double screenPerMm = logicalDpiX() / 25.4;
    // With no pages there is no page to index by m_page, so the plain 100 % scale is returned.
    if (m_report.pages.isEmpty())
        return screenPerMm;
    const QSizeF page = m_report.pages[m_page].size;
    // The room without scroll bars, so a fitted page does not change size when they appear.
    const QSize room = m_scroll->maximumViewportSize() - QSize(24 + m_scroll->verticalScrollBar()->sizeHint().width(), 24);
    // Fit width: 1000 px of room on a 210 mm A4 page gives 4.76 px/mm; the 0.5 floor keeps the
    // page visible when the window is tiny.
    if (m_zoom == ZoomFitWidth)
        return qMax(0.5, room.width() / page.width());
    // Fit page takes the smaller of the width and height ratios so the whole page fits in both
    // directions.
    if (m_zoom == ZoomFitPage)
        return qMax(0.5, qMin(room.width() / page.width(), (room.height() + 0.0) / page.height()));
    // A percentage scales the 100 % value: 150 at 96 dpi gives 3.78 * 1.5 = 5.67 px/mm.
    return screenPerMm * m_zoom / 100.0;
}

void ReportPreview::updateView()
{
    const int count = m_report.pageCount();
    // An empty report shows "0 / 0" rather than page 1 of 0.
    LabelSayfa->setText(QStringLiteral("Sayfa %1 / %2").arg(count ? m_page + 1 : 0).arg(count));
    SpeedIlk->setEnabled(m_page > 0);
    SpeedOnceki->setEnabled(m_page > 0);
    SpeedSonraki->setEnabled(m_page + 1 < count);
    SpeedSon->setEnabled(m_page + 1 < count);
    // Passes null when there are no pages, since pages[0] would not exist.
    m_view->show(count ? &m_report.pages[m_page] : nullptr, scale());
}

// The fitted zooms follow the page area, which the layout resizes after the window.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fitted zooms, which are negative, depend on the area's size; fixed percentages
    // ignore resizes.
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoom < 0)
        updateView();
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // QKeySequence::Print is Ctrl+P on the usual platforms and opens the same print flow as the
    // toolbar button.
    if (event->matches(QKeySequence::Print)) {
        runAction([this] { SpeedYazdirClick(); });
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(m_report.pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(event); // Esc closes
    }
}

void ReportPreview::SpeedYazdirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("YazdirDialog"));
    // The page range has at least 1 as its maximum, so the dialog still has a valid range for a
    // report with no pages.
    dialog.setMinMax(1, qMax(1, m_report.pageCount()));
    if (Dialogs::instance().exec(&dialog) != QDialog::Accepted)
        return;
    printPages(m_report, printer);
}

QString ReportPreview::defaultPdfName() const
{
    QString name = m_report.title.trimmed();
    // These characters and every control character below 32 become '-': the title "Sales 1/2: May"
    // is offered as "Sales 1-2- May.pdf".
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (unsafe.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    // A title that is empty after trimming falls back to "Rapor".
    return (name.isEmpty() ? QStringLiteral("Rapor") : name) + QStringLiteral(".pdf");
}

void ReportPreview::SpeedPdfClick()
{
    // Starts in the documents folder, or the home folder when the platform reports none or it does
    // not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("PDF olarak kaydet"), QDir(folder).filePath(defaultPdfName()),
                       QStringLiteral("PDF dosyası (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(defaultPdfName());
    // Nothing is written when the dialog is cancelled or returns no file.
    if (Dialogs::instance().exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    writePdf(m_report, dialog.selectedFiles().first());
}
