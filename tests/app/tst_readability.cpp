/*
 * Shows screens in the Cyan Dusk style and checks that their texts stand out and fit. Each case
 * shows a screen, grabs it as an image and measures rectangles of it; timesheet cases use a fresh
 * TimesheetFixture built in init() and dropped in cleanup(). measureControls measures every
 * visible text-bearing control and verifyReadable fails any ratio below Contrast::Readable.
 * verifyUnclipped separately compares each caption's pixel width with the room its control gives
 * it. The style is applied once for all cases in initTestCase.
 */
#include "AppStyle.h"
#include "Contrast.h"
#include "DataGrid.h"
#include "GridModel.h"
#include "THakkinda.h"
#include "TIstatistik.h"
#include "TYedekleme.h"
#include "TSunucu.h"
#include "TFirmaBilgileri.h"
#include "TFirmaKayit.h"
#include "TEFaturaListesi.h"
#include "TEFaturaOlustur.h"
#include "TimesheetFixture.h"
#include "ConnectionSettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Every text of the screens, measured as drawn in the "Cyan Dusk" style: in the picture of
// the text's area the background is the most common colour and the text's colour is the
// pixel standing out most from it (the inside of a glyph stem).
class TestReadability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_fx = std::make_unique<TimesheetFixture>(); }
    void cleanup() { m_fx.reset(); }

    void serverSettingsReadableAndDisabledBoxesStandApart();
    void aboutBoxReadable();
    void timesheetReadable();
    void emptyAndBusyTextsReadableOnTheGrid();
    void statisticsAndBackupsReadable();
    void boxArrowsStandOut();
    void invoiceScreensReadable();

private:
    struct Measured
    {
        QColor text;
        QColor background;
        double ratio = 0;
    };
    // An area with no pixels inside the picture yields a ratio of 0 and default colours, which
    // fails any readability check.
    static Measured measure(const QImage &picture, const QRect &area);
    // What a control shows, measured inside its frame; nothing for controls without text.
    static QHash<QString, Measured> measureControls(QWidget *window);
    static void verifyReadable(const QString &screen, const QHash<QString, Measured> &measured);
    static void verifyUnclipped(const QString &screen, QWidget *window);
    static QRect areaOf(QWidget *control, QWidget *window, int inset);

    std::unique_ptr<TimesheetFixture> m_fx;
};

void TestReadability::initTestCase()
{
    QVERIFY(AppStyle::applyCyanDusk(*qApp));
}

TestReadability::Measured TestReadability::measure(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    // Clipping to the picture keeps pixel() from reading outside the image.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    Measured result;
    int most = 0;
    // On a tie, whichever colour QHash's unordered iteration meets first becomes the background.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            result.background = QColor::fromRgb(it.key());
        }
    // A second pass, since every colour is compared with the background found by the first.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = Contrast::ratio(QColor::fromRgb(it.key()), result.background);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.text = QColor::fromRgb(it.key());
        }
    }
    return result;
}

QRect TestReadability::areaOf(QWidget *control, QWidget *window, int inset)
{
    // mapTo gives the control's place in the window's grab; the inset trims every side, so a 100 x
    // 24 control at inset 3 is measured over 94 x 18.
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(inset, inset, -inset, -inset);
}

QHash<QString, TestReadability::Measured> TestReadability::measureControls(QWidget *window)
{
    const QImage picture = window->grab().toImage();
    QHash<QString, Measured> measured;
    int unnamed = 0;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the control shows while the window shows, regardless of where
        // the window itself is.
        if (!control->isVisibleTo(window))
            continue;
        QString text;
        int inset = 0;
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(control); edit && !qobject_cast<QComboBox *>(edit->parent()))
            text = edit->displayText(), inset = 3; // inside the frame
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            text = combo->currentText(), inset = 3;
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text(), inset = 3;
        // Controls whose text is empty or only spaces have nothing to read.
        if (text.trimmed().isEmpty())
            continue;
        // The key is the object name, or a running #n for unnamed controls, followed by the first
        // 24 characters of the text in quotes; two controls with the same key keep only the later
        // measurement.
        const QString name = (control->objectName().isEmpty() ? QStringLiteral("#%1").arg(++unnamed) : control->objectName())
                             + QStringLiteral(" \"") + text.left(24) + QLatin1Char('"');
        measured.insert(name, measure(picture, areaOf(control, window, inset)));
    }
    return measured;
}

void TestReadability::verifyReadable(const QString &screen, const QHash<QString, Measured> &measured)
{
    QVERIFY2(!measured.isEmpty(), qPrintable(screen));
    // The lowest ratio feeds only the summary line printed at the end.
    double lowest = 21;
    for (auto it = measured.cbegin(); it != measured.cend(); ++it) {
        lowest = std::min(lowest, it.value().ratio);
        QVERIFY2(it.value().ratio >= Contrast::Readable,
                 qPrintable(QStringLiteral("%1 %2: %3 on %4 is %5:1")
                                .arg(screen, it.key(), it.value().text.name(), it.value().background.name())
                                .arg(it.value().ratio, 0, 'f', 2)));
    }
    qInfo("%s: %lld texts, lowest contrast %.2f:1", qPrintable(screen), qint64(measured.size()), lowest);
}

void TestReadability::serverSettingsReadableAndDisabledBoxesStandApart()
{
    // Settings are written before TSunucu is built, so it opens showing a server connection.
    ConnectionSettingsStore::write({DatabaseKind::PostgreSql, "db.example:5433", "müdür", "Gizli", "TOLVAN", SslMode::Require});
    TSunucu screen;
    screen.show();
    verifyReadable("Sunucu (sunucu)", measureControls(&screen));

    auto *kind = screen.findChild<QComboBox *>("ComSURUCU");
    // Choosing the embedded kind disables the server box while the database box stays enabled,
    // giving one of each to compare.
    kind->setCurrentIndex(kind->findData(int(DatabaseKind::Embedded)));
    auto *server = screen.findChild<QLineEdit *>("edtSUNUCU");
    auto *database = screen.findChild<QLineEdit *>("edtDATA");
    QVERIFY(!server->isEnabled() && database->isEnabled());
    verifyReadable("Sunucu (gömülü)", measureControls(&screen));

    // A disabled box is filled and written otherwise than an enabled one.
    const QImage picture = screen.grab().toImage();
    const Measured disabled = measure(picture, areaOf(server, &screen, 3));
    const Measured enabled = measure(picture, areaOf(database, &screen, 3));
    qInfo("enabled box %s on %s (%.2f:1), disabled box %s on %s (%.2f:1)", qPrintable(enabled.text.name()),
          qPrintable(enabled.background.name()), enabled.ratio, qPrintable(disabled.text.name()),
          qPrintable(disabled.background.name()), disabled.ratio);
    QVERIFY(disabled.background != enabled.background);
    QVERIFY(disabled.text != enabled.text);
    // Its frame is dashed: along its top edge the frame colour alternates with the window's.
    QSet<QRgb> topEdge;
    const QRect frame = areaOf(server, &screen, 0);
    // Samples the top row of the disabled box, skipping 4 px at each end to stay off the corners;
    // two or more colours there mean the line is broken into dashes.
    for (int x = frame.left() + 4; x < frame.right() - 4; ++x)
        topEdge.insert(picture.pixel(x, frame.top()));
    QVERIFY2(topEdge.size() >= 2, "the disabled box's frame is not dashed");
}

void TestReadability::aboutBoxReadable()
{
    THakkinda about;
    about.show();
    const QHash<QString, Measured> measured = measureControls(&about);
    verifyReadable("Hakkında", measured);
    // The link-like values are no longer blue on navy.
    const QImage picture = about.grab().toImage();
    for (const char *link : {"lblWEB", "lblEMAIL"}) {
        // Measured at inset 0, as labels have no frame.
        const Measured m = measure(picture, areaOf(about.findChild<QLabel *>(link), &about, 0));
        qInfo("%s: %s on %s (%.2f:1)", link, qPrintable(m.text.name()), qPrintable(m.background.name()), m.ratio);
        QVERIFY(m.ratio >= Contrast::Readable);
    }
}

void TestReadability::timesheetReadable()
{
    // Approving the "Gece" rows puts approved-row colouring on the grid.
    m_fx->db().exec("UPDATE tPuantaj SET ONAYLANDI_MI='Evet' WHERE GUZERGAH='Gece'");
    TPuantaj *screen = m_fx->open();
    verifyReadable("Puantaj", measureControls(screen));

    // Every shown cell of the rows (even, odd, approved, the current cell) and the captions.
    DataGrid *grid = m_fx->grid();
    // Making row 0, column G1 current brings the current-cell highlight into the picture.
    grid->setCurrentIndex(grid->cellIndex(0, "G1"));
    const QImage picture = grid->viewport()->grab().toImage();
    QHash<QString, Measured> cells;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QModelIndex index = grid->model()->index(row, column);
            const QRect rect = grid->visualRect(index);
            // Empty cells and cells not wholly inside the viewport are skipped.
            if (index.data().toString().isEmpty() || !grid->viewport()->rect().contains(rect))
                continue;
            // Trimming 2 px at the sides and 1 px at top and bottom keeps grid lines out of the
            // count.
            cells.insert(QStringLiteral("row %1 column %2").arg(row).arg(column), measure(picture, rect.adjusted(2, 1, -2, -1)));
        }
    verifyReadable("Puantaj satırları", cells);

    const QImage header = grid->horizontalHeader()->grab().toImage();
    QHash<QString, Measured> captions;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        // Each section spans the header's full height from its viewport position; hidden sections
        // and those running past the header's edge are skipped, and the trim keeps separator lines
        // out.
        const QRect section(grid->horizontalHeader()->sectionViewportPosition(column), 0,
                            grid->horizontalHeader()->sectionSize(column), header.height());
        if (!grid->horizontalHeader()->isSectionHidden(column) && header.rect().contains(section))
            captions.insert(grid->model()->headerData(column, Qt::Horizontal).toString(),
                            measure(header, section.adjusted(1, 1, -2, -1)));
    }
    verifyReadable("Puantaj başlıkları", captions);
}

void TestReadability::emptyAndBusyTextsReadableOnTheGrid()
{
    m_fx->db().exec("DELETE FROM tPuantaj");
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    // With every row deleted, the grid's overlay shows the default empty-list text.
    QCOMPARE(grid->overlayText(), DataGrid::DefaultEmptyText);
    // A strip across the viewport's top, 8 px plus two text lines tall, where the empty-list text
    // is measured.
    const QRect top(0, 0, grid->viewport()->width(), 8 + 2 * grid->fontMetrics().height());
    const Measured empty = measure(grid->viewport()->grab().toImage(), top);
    qInfo("empty list text: %s on %s (%.2f:1)", qPrintable(empty.text.name()), qPrintable(empty.background.name()),
          empty.ratio);
    QVERIFY(empty.ratio >= Contrast::Readable);

    // The grid stays busy while this scope object lives; the busy text's bounds, padded by 12 px
    // at the sides and 6 px above and below, are centred on the viewport.
    BusyScope busy(*grid);
    const QImage picture = grid->viewport()->grab().toImage();
    QRect box = grid->fontMetrics().boundingRect(DataGrid::BusyText).adjusted(-12, -6, 12, 6);
    box.moveCenter(grid->viewport()->rect().center());
    const Measured busyText = measure(picture, box);
    qInfo("busy text: %s on %s (%.2f:1)", qPrintable(busyText.text.name()), qPrintable(busyText.background.name()),
          busyText.ratio);
    QVERIFY(busyText.ratio >= Contrast::Readable);
}

void TestReadability::statisticsAndBackupsReadable()
{
    TIstatistik statistics;
    statistics.show();
    verifyReadable("İstatistikler", measureControls(&statistics));
    TYedekleme backups;
    backups.show();
    verifyReadable("Yedekleme", measureControls(&backups));
}

// The arrows of spin boxes, date boxes and drop-down lists are the only hint that a box steps
// or opens; measured like texts, inside the area the style gives each arrow's button.
void TestReadability::boxArrowsStandOut()
{
    // Stock boxes in a plain window; the application-wide style sheet still draws them.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *spin = new QSpinBox;
    spin->setRange(1, 365);
    spin->setValue(30);
    auto *date = new QDateEdit(QDate(2026, 3, 15));
    auto *popupDate = new QDateEdit(QDate(2026, 3, 15));
    popupDate->setCalendarPopup(true);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Mart"), QStringLiteral("Nisan")});
    for (QWidget *box : {static_cast<QWidget *>(spin), static_cast<QWidget *>(date), static_cast<QWidget *>(popupDate),
                         static_cast<QWidget *>(combo)})
        layout->addWidget(box);
    window.resize(220, 160);
    window.show();
    const QImage picture = window.grab().toImage();

    QHash<QString, Measured> measured;
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(spin), static_cast<QAbstractSpinBox *>(date)}) {
        // The option mirrors the box with both steps enabled, so the style returns the rectangles
        // of both enabled arrow buttons.
        QStyleOptionSpinBox option;
        option.initFrom(box);
        option.rect = box->rect();
        option.frame = true;
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        for (auto [button, name] : {std::pair{QStyle::SC_SpinBoxUp, "up"}, std::pair{QStyle::SC_SpinBoxDown, "down"}}) {
            const QRect area = box->style()->subControlRect(QStyle::CC_SpinBox, &option, button, box);
            QVERIFY(!area.isEmpty());
            measured.insert(QStringLiteral("%1 %2").arg(QLatin1String(box->metaObject()->className()), QLatin1String(name)),
                            measure(picture, area.translated(box->mapTo(&window, QPoint(0, 0)))));
        }
    }
    // A QDateEdit with a calendar popup draws a drop-down arrow, so it is measured like the combo
    // box.
    for (QWidget *box : {static_cast<QWidget *>(popupDate), static_cast<QWidget *>(combo)}) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.rect = box->rect();
        option.subControls = QStyle::SC_All;
        const QRect area = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        QVERIFY(!area.isEmpty());
        measured.insert(QStringLiteral("%1 drop-down").arg(QLatin1String(box->metaObject()->className())),
                        measure(picture, area.translated(box->mapTo(&window, QPoint(0, 0)))));
    }
    verifyReadable("Kutu okları", measured);
}

// Every label, button and group title of a window shows its whole text in its box.
void TestReadability::verifyUnclipped(const QString &screen, QWidget *window)
{
    int checked = 0;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window))
            continue;
        QString text;
        int room = 0;
        // Word-wrapped labels reflow to fit and are skipped; buttons are allowed 6 px and group
        // titles 16 px less than their width for margins.
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->wordWrap())
            text = label->text(), room = label->contentsRect().width();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text(), room = button->width() - 6;
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            text = group->title(), room = group->width() - 16;
        if (text.isEmpty())
            continue;
        ++checked;
        int needed = 0;
        // For a text of several lines, the widest line is what must fit.
        for (const QString &line : text.split(QLatin1Char('\n')))
            needed = std::max(needed, control->fontMetrics().horizontalAdvance(line));
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 %2 \"%3\": %4 px in %5 px")
                                                .arg(screen, control->objectName(), text).arg(needed).arg(room)));
    }
    // A window with no checked text fails, so an empty search cannot pass unnoticed.
    QVERIFY2(checked > 0, qPrintable(screen));
}

void TestReadability::invoiceScreensReadable()
{
    TFirmaBilgileri company;
    company.show();
    ScreenFixture::retype(company.findChild<QLineEdit *>("EditVknTckn"), "10000000146"); // the longest status
    verifyReadable("Firma Bilgileri", measureControls(&company));
    verifyUnclipped("Firma Bilgileri", &company);
    TFirmaKayit firm;
    firm.show();
    ScreenFixture::retype(firm.findChild<QLineEdit *>("EditVknTckn"), "10000000146");
    verifyReadable("FirmaKayit", measureControls(&firm));
    verifyUnclipped("FirmaKayit", &firm);
    TEFaturaOlustur invoice;
    // Firm, period and firm id are set before show().
    invoice.FFirma = QStringLiteral("Anka Tekstil");
    invoice.FAy = QStringLiteral("Mart");
    invoice.FYil = QStringLiteral("2026");
    invoice.FFirmaKimlik = 1;
    invoice.show();
    verifyReadable("e-Fatura Oluştur", measureControls(&invoice));
    verifyUnclipped("e-Fatura Oluştur", &invoice);
    TEFaturaListesi list;
    list.FFirmaKimlik = 1;
    list.show();
    verifyReadable("e-Fatura Listesi", measureControls(&list));
    verifyUnclipped("e-Fatura Listesi", &list);
}

QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
