/*
 * Builds the designer's property panel: a stacked widget with pages for the page setup (index 0),
 * the current band (1) and the selected objects (2). refresh() runs on the document's changed and
 * selectionChanged signals, picks the page from the selection and current band, and writes the
 * values into the widgets while m_updating is set. User input goes back through editObjects,
 * editBand and editPage into DesignerDocument::edit, each as one undo step. The m_updating flag
 * stops the values refresh() writes from coming back as new edits. Merge keys let repeated changes
 * of one numeric or text field collapse into a single step.
 */
#include "DesignerProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Undo merge keys: repeated changes of one property in a row are one step.
enum MergeKey { ContentKey = 100, FontSizeKey, FrameWidthKey, GeometryKey, BandHeightKey = 120, MarginKey = 130 };

// Order of the band type choices. Each item stores its BandKind as an int, which refresh() finds
// again with findData.
const BandKind AllBandKinds[] = {BandKind::ReportTitle,  BandKind::PageHeader,   BandKind::ColumnHeader,
                                 BandKind::DataHeader,   BandKind::MasterData,   BandKind::DataFooter,
                                 BandKind::ColumnFooter, BandKind::PageFooter,   BandKind::ReportSummary};

// A caption shown in the format list, and the format string stored on the object.
struct FormatChoice
{
    const char *caption;
    const char *format;
};
// The first choice has an empty format string. refresh() adds any other format found on an object
// as an extra item.
const FormatChoice FormatChoices[] = {
    {"Olduğu gibi", ""}, {"Para (1.234,50 TL)", "money"}, {"Sayı (3,5)", "number"},
    {"Sayı, 2 ondalık (1.234,50)", "number:2"}, {"Tarih (31.12.2026)", "date"},
};

} // namespace

DesignerProperties::DesignerProperties(DesignerDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("OzellikPaneli"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pages = new QStackedWidget(this);
    // Insertion order gives the page indices that refresh() switches between: 0 page, 1 band, 2
    // object.
    m_pages->addWidget(buildPagePage());
    m_pages->addWidget(buildBandPage());
    m_pages->addWidget(buildObjectPage());
    layout->addWidget(m_pages);
    layout->addStretch();
    // Both signals rebuild the whole panel, so it follows undo and redo as well as its own edits.
    connect(m_document, &DesignerDocument::changed, this, &DesignerProperties::refresh);
    connect(m_document, &DesignerDocument::selectionChanged, this, &DesignerProperties::refresh);
    // Fills the widgets from the document before any signal arrives.
    refresh();
}

// Shared spin box for millimetre values from 0 to maximum, with one decimal. The Turkish locale
// makes the decimal separator a comma. Without keyboard tracking, valueChanged fires when typing
// ends rather than on every keystroke, so a typed value becomes one edit.
QDoubleSpinBox *DesignerProperties::millimetres(const QString &name, double maximum)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(0, maximum);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    box->setKeyboardTracking(false);
    return box;
}

void DesignerProperties::editObjects(const QString &text, const std::function<void(ReportObject &)> &change,
                                     int mergeKey)
{
    // Returns while refresh() fills the widgets. With an empty selection the change touches
    // nothing, and edit() records no step.
    if (m_updating)
        return;
    // Every selected object gets the same change inside one edit(), so a multi-selection is
    // changed in one step.
    const QVector<ObjectRef> selection = m_document->selection();
    m_document->edit(text, [&](ReportTemplate &t) {
        for (const ObjectRef &ref : selection)
            change(t.bands[ref.band].objects[ref.object]);
    }, mergeKey);
}

void DesignerProperties::editBand(const std::function<void(ReportBand &)> &change, int mergeKey)
{
    // Edits the band shown on the band page. With no current band (-1) nothing is done.
    const int band = m_document->currentBand();
    if (m_updating || band < 0)
        return;
    m_document->edit(QStringLiteral("Bant özelliği"), [&](ReportTemplate &t) { change(t.bands[band]); }, mergeKey);
}

void DesignerProperties::editPage(const std::function<void(ReportPageSetup &)> &change, int mergeKey)
{
    if (m_updating)
        return;
    // Page settings do not depend on the selection, so only the refresh guard applies.
    m_document->edit(QStringLiteral("Sayfa özelliği"), [&](ReportTemplate &t) { change(t.page); }, mergeKey);
}

QWidget *DesignerProperties::buildObjectPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    LabelNesne = new QLabel(page);
    LabelNesne->setObjectName(QStringLiteral("LabelNesne"));
    form->addRow(LabelNesne);

    edtAd = new QLineEdit(page);
    edtAd->setObjectName(QStringLiteral("edtAd"));
    form->addRow(QStringLiteral("Ad"), edtAd);
    // The name is trimmed and written on editingFinished. refresh() enables the field only when
    // exactly one object is selected.
    connect(edtAd, &QLineEdit::editingFinished, this, [this] {
        const QString name = edtAd->text().trimmed();
        editObjects(QStringLiteral("Ad"), [&](ReportObject &o) { o.name = name; });
    });

    edtIcerik = new QPlainTextEdit(page);
    edtIcerik->setObjectName(QStringLiteral("edtIcerik"));
    edtIcerik->setFixedHeight(70);
    edtIcerik->setToolTip(QStringLiteral("Düz metin ve köşeli parantez içinde ifadeler: [ALAN], [frxPuantajDB.\"ALAN\"], "
                                         "[KDVOrani], [G1 + G2], [SUM(TOPLAM_TUR, Detay)]"));
    form->addRow(QStringLiteral("İçerik"), edtIcerik);
    // textChanged fires on every keystroke, and also when refresh() calls setPlainText, which
    // m_updating then ignores. ContentKey merges the typing into one undo step as long as the
    // selection stays the same.
    connect(edtIcerik, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edtIcerik->toPlainText();
        editObjects(QStringLiteral("İçerik"), [&](ReportObject &o) { o.text = text; }, ContentKey);
    });
    LabelIfadeHatasi = new QLabel(page);
    LabelIfadeHatasi->setObjectName(QStringLiteral("LabelIfadeHatasi"));
    LabelIfadeHatasi->setWordWrap(true);
    // Plain text format, so a fault message is shown literally.
    LabelIfadeHatasi->setTextFormat(Qt::PlainText);
    LabelIfadeHatasi->setStyleSheet(QStringLiteral("color: #ff9e80; font-weight: bold;"));
    form->addRow(LabelIfadeHatasi);

    ComYaziTipi = new QFontComboBox(page);
    ComYaziTipi->setObjectName(QStringLiteral("ComYaziTipi"));
    form->addRow(QStringLiteral("Yazı tipi"), ComYaziTipi);
    // currentFontChanged also fires from refresh()'s setCurrentFont, which the guard ignores. Only
    // the family is stored.
    connect(ComYaziTipi, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        editObjects(QStringLiteral("Yazı tipi"), [&](ReportObject &o) { o.fontFamily = font.family(); });
    });

    spnYaziBoyutu = new QDoubleSpinBox(page);
    spnYaziBoyutu->setObjectName(QStringLiteral("spnYaziBoyutu"));
    spnYaziBoyutu->setRange(4, 72);
    spnYaziBoyutu->setDecimals(1);
    spnYaziBoyutu->setSuffix(QStringLiteral(" pt"));
    spnYaziBoyutu->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Boyut"), spnYaziBoyutu);
    // Size in points between 4 and 72. Consecutive size changes merge under FontSizeKey.
    connect(spnYaziBoyutu, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        editObjects(QStringLiteral("Yazı boyutu"), [&](ReportObject &o) { o.fontSize = size; }, FontSizeKey);
    });

    auto *styles = new QHBoxLayout;
    chkKalin = new QCheckBox(QStringLiteral("Kalın"), page);
    chkKalin->setObjectName(QStringLiteral("chkKalin"));
    chkItalik = new QCheckBox(QStringLiteral("İtalik"), page);
    chkItalik->setObjectName(QStringLiteral("chkItalik"));
    chkSatirKaydir = new QCheckBox(QStringLiteral("Satır kaydır"), page);
    chkSatirKaydir->setObjectName(QStringLiteral("chkSatirKaydir"));
    styles->addWidget(chkKalin);
    styles->addWidget(chkItalik);
    styles->addWidget(chkSatirKaydir);
    form->addRow(styles);
    // clicked, unlike toggled, is not emitted by setChecked, so refresh() never triggers these
    // handlers.
    connect(chkKalin, &QCheckBox::clicked, this, [this](bool on) {
        editObjects(QStringLiteral("Kalın"), [&](ReportObject &o) { o.bold = on; });
    });
    connect(chkItalik, &QCheckBox::clicked, this, [this](bool on) {
        editObjects(QStringLiteral("İtalik"), [&](ReportObject &o) { o.italic = on; });
    });
    connect(chkSatirKaydir, &QCheckBox::clicked, this, [this](bool on) {
        editObjects(QStringLiteral("Satır kaydır"), [&](ReportObject &o) { o.wordWrap = on; });
    });

    ComYatayHiza = new QComboBox(page);
    ComYatayHiza->setObjectName(QStringLiteral("ComYatayHiza"));
    ComYatayHiza->addItem(QStringLiteral("Sola"), int(Qt::AlignLeft));
    ComYatayHiza->addItem(QStringLiteral("Ortaya"), int(Qt::AlignHCenter));
    ComYatayHiza->addItem(QStringLiteral("Sağa"), int(Qt::AlignRight));
    form->addRow(QStringLiteral("Yatay hiza"), ComYatayHiza);
    ComDikeyHiza = new QComboBox(page);
    ComDikeyHiza->setObjectName(QStringLiteral("ComDikeyHiza"));
    ComDikeyHiza->addItem(QStringLiteral("Üste"), int(Qt::AlignTop));
    ComDikeyHiza->addItem(QStringLiteral("Ortaya"), int(Qt::AlignVCenter));
    ComDikeyHiza->addItem(QStringLiteral("Alta"), int(Qt::AlignBottom));
    form->addRow(QStringLiteral("Dikey hiza"), ComDikeyHiza);
    // activated is emitted only for user choices. A mask keeps the other axis: an object at
    // AlignLeft | AlignVCenter that picks the third item ends with AlignRight | AlignVCenter.
    connect(ComYatayHiza, &QComboBox::activated, this, [this] {
        const auto horizontal = Qt::Alignment(ComYatayHiza->currentData().toInt());
        editObjects(QStringLiteral("Hiza"), [&](ReportObject &o) {
            o.alignment = (o.alignment & Qt::AlignVertical_Mask) | horizontal;
        });
    });
    connect(ComDikeyHiza, &QComboBox::activated, this, [this] {
        const auto vertical = Qt::Alignment(ComDikeyHiza->currentData().toInt());
        editObjects(QStringLiteral("Hiza"), [&](ReportObject &o) {
            o.alignment = (o.alignment & Qt::AlignHorizontal_Mask) | vertical;
        });
    });

    ComBicim = new QComboBox(page);
    ComBicim->setObjectName(QStringLiteral("ComBicim"));
    // Captions are converted from UTF-8 and formats from Latin-1, and the format string becomes
    // the item data.
    for (const FormatChoice &choice : FormatChoices)
        ComBicim->addItem(QString::fromUtf8(choice.caption), QString::fromLatin1(choice.format));
    form->addRow(QStringLiteral("Biçim"), ComBicim);
    connect(ComBicim, &QComboBox::activated, this, [this] {
        const QString format = ComBicim->currentData().toString();
        editObjects(QStringLiteral("Biçim"), [&](ReportObject &o) { o.displayFormat = format; });
    });

    auto *frame = new QHBoxLayout;
    const char *sideNames[4] = {"chkCerceveSol", "chkCerceveUst", "chkCerceveSag", "chkCerceveAlt"};
    const char *sideCaptions[4] = {"Sol", "Üst", "Sağ", "Alt"};
    // Side indices 0 to 3 stand for left, top, right and bottom, in the same order in the names,
    // the captions, the handler's pointer table and refresh().
    for (int side = 0; side < 4; ++side) {
        chkCerceve[side] = new QCheckBox(QString::fromUtf8(sideCaptions[side]), page);
        chkCerceve[side]->setObjectName(QString::fromLatin1(sideNames[side]));
        frame->addWidget(chkCerceve[side]);
        connect(chkCerceve[side], &QCheckBox::clicked, this, [this, side](bool on) {
            editObjects(QStringLiteral("Çerçeve"), [&](ReportObject &o) {
                // Pointers to the four flags let one handler set whichever side its captured index
                // names.
                bool *sides[4] = {&o.frame.sides.left, &o.frame.sides.top, &o.frame.sides.right, &o.frame.sides.bottom};
                *sides[side] = on;
            });
        });
    }
    form->addRow(QStringLiteral("Çerçeve"), frame);
    // Frame width from 0 to 5 mm, with two decimals and 0.1 mm steps; changes merge under
    // FrameWidthKey.
    spnCizgiKalinligi = millimetres(QStringLiteral("spnCizgiKalinligi"), 5);
    spnCizgiKalinligi->setDecimals(2);
    spnCizgiKalinligi->setSingleStep(0.1);
    form->addRow(QStringLiteral("Çizgi kalınlığı"), spnCizgiKalinligi);
    connect(spnCizgiKalinligi, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        editObjects(QStringLiteral("Çizgi kalınlığı"), [&](ReportObject &o) { o.frame.width = width; }, FrameWidthKey);
    });

    edtDolgu = new QLineEdit(page);
    edtDolgu->setObjectName(QStringLiteral("edtDolgu"));
    edtDolgu->setPlaceholderText(QStringLiteral("yok (örnek: #d6e4f0)"));
    form->addRow(QStringLiteral("Dolgu rengi"), edtDolgu);
    connect(edtDolgu, &QLineEdit::editingFinished, this, [this] {
        // Any text that QColor cannot parse, including an empty field, stores an invalid colour,
        // which refresh() shows as an empty field.
        const QColor fill(edtDolgu->text().trimmed());
        editObjects(QStringLiteral("Dolgu"), [&](ReportObject &o) { o.fill = fill.isValid() ? fill : QColor(); });
    });

    auto *geometry = new QGridLayout;
    spnX = millimetres(QStringLiteral("spnX"), 1000);
    spnY = millimetres(QStringLiteral("spnY"), 1000);
    spnGenislik = millimetres(QStringLiteral("spnGenislik"), 1000);
    spnYukseklik = millimetres(QStringLiteral("spnYukseklik"), 1000);
    geometry->addWidget(new QLabel(QStringLiteral("Sol"), page), 0, 0);
    geometry->addWidget(spnX, 0, 1);
    geometry->addWidget(new QLabel(QStringLiteral("Üst"), page), 0, 2);
    geometry->addWidget(spnY, 0, 3);
    geometry->addWidget(new QLabel(QStringLiteral("Genişlik"), page), 1, 0);
    geometry->addWidget(spnGenislik, 1, 1);
    geometry->addWidget(new QLabel(QStringLiteral("Yükseklik"), page), 1, 2);
    geometry->addWidget(spnYukseklik, 1, 3);
    form->addRow(geometry);
    // All four boxes feed one handler that rebuilds the whole rectangle, so changing one value
    // keeps the other three. It acts only when exactly one object is selected, matching refresh(),
    // which disables the boxes otherwise. GeometryKey merges repeated spin steps.
    auto geometryChanged = [this] {
        const QRectF g(spnX->value(), spnY->value(), spnGenislik->value(), spnYukseklik->value());
        if (m_updating || m_document->selection().size() != 1)
            return;
        editObjects(QStringLiteral("Konum"), [&](ReportObject &o) { o.geometry = g; }, GeometryKey);
    };
    for (QDoubleSpinBox *box : {spnX, spnY, spnGenislik, spnYukseklik})
        connect(box, &QDoubleSpinBox::valueChanged, this, geometryChanged);
    return page;
}

QWidget *DesignerProperties::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(QStringLiteral("<b>Bant</b>"), page));
    ComBantTuru = new QComboBox(page);
    ComBantTuru->setObjectName(QStringLiteral("ComBantTuru"));
    for (BandKind kind : AllBandKinds)
        ComBantTuru->addItem(bandKindCaption(kind), int(kind));
    form->addRow(QStringLiteral("Türü"), ComBantTuru);
    // The stored int is cast back to BandKind. The refresh() that follows enables the data set and
    // repeat fields to suit the new kind.
    connect(ComBantTuru, &QComboBox::activated, this, [this] {
        const auto kind = BandKind(ComBantTuru->currentData().toInt());
        editBand([&](ReportBand &b) { b.kind = kind; });
    });
    edtBantAdi = new QLineEdit(page);
    edtBantAdi->setObjectName(QStringLiteral("edtBantAdi"));
    form->addRow(QStringLiteral("Ad"), edtBantAdi);
    connect(edtBantAdi, &QLineEdit::editingFinished, this, [this] {
        const QString name = edtBantAdi->text().trimmed();
        editBand([&](ReportBand &b) { b.name = name; });
    });
    // Height from 0 to 500 mm; repeated changes merge under BandHeightKey.
    spnBantYuksekligi = millimetres(QStringLiteral("spnBantYuksekligi"), 500);
    form->addRow(QStringLiteral("Yükseklik"), spnBantYuksekligi);
    connect(spnBantYuksekligi, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        editBand([&](ReportBand &b) { b.height = height; }, BandHeightKey);
    });
    ComVeriKumesi = new QComboBox(page);
    ComVeriKumesi->setObjectName(QStringLiteral("ComVeriKumesi"));
    ComVeriKumesi->setEditable(true);
    form->addRow(QStringLiteral("Veri kümesi"), ComVeriKumesi);
    // The editable box writes the data set both when an item is picked and when typing ends. If
    // both fire for one choice, the second finds no difference, and edit() adds no step.
    connect(ComVeriKumesi, &QComboBox::activated, this, [this] {
        const QString dataset = ComVeriKumesi->currentText().trimmed();
        editBand([&](ReportBand &b) { b.dataset = dataset; });
    });
    connect(ComVeriKumesi->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString dataset = ComVeriKumesi->currentText().trimmed();
        editBand([&](ReportBand &b) { b.dataset = dataset; });
    });
    chkHerSayfada = new QCheckBox(QStringLiteral("Her sayfada yinele"), page);
    chkHerSayfada->setObjectName(QStringLiteral("chkHerSayfada"));
    form->addRow(chkHerSayfada);
    connect(chkHerSayfada, &QCheckBox::clicked, this, [this](bool on) {
        editBand([&](ReportBand &b) { b.repeatOnEveryPage = on; });
    });
    return page;
}

QWidget *DesignerProperties::buildPagePage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(QStringLiteral("<b>Sayfa</b>"), page));
    ComKagit = new QComboBox(page);
    ComKagit->setObjectName(QStringLiteral("ComKagit"));
    // The chosen text is stored as the paper name, and refresh() selects it again by text.
    ComKagit->addItems({QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter")});
    form->addRow(QStringLiteral("Kağıt"), ComKagit);
    connect(ComKagit, &QComboBox::activated, this, [this] {
        const QString paper = ComKagit->currentText();
        editPage([&](ReportPageSetup &p) { p.paper = paper; });
    });
    ComYon = new QComboBox(page);
    ComYon->setObjectName(QStringLiteral("ComYon"));
    ComYon->addItems({QStringLiteral("Dikey"), QStringLiteral("Yatay")});
    form->addRow(QStringLiteral("Yön"), ComYon);
    // Only the second item, index 1, means landscape.
    connect(ComYon, &QComboBox::activated, this, [this](int index) {
        editPage([&](ReportPageSetup &p) { p.landscape = index == 1; });
    });
    const char *marginNames[4] = {"spnSolKenar", "spnUstKenar", "spnSagKenar", "spnAltKenar"};
    const char *marginCaptions[4] = {"Sol kenar", "Üst kenar", "Sağ kenar", "Alt kenar"};
    for (int side = 0; side < 4; ++side) {
        spnKenar[side] = millimetres(QString::fromLatin1(marginNames[side]), 100);
        form->addRow(QString::fromUtf8(marginCaptions[side]), spnKenar[side]);
        // Each side has its own merge key, 130 to 133, so steps on the left margin do not merge
        // with a change to the top margin.
        connect(spnKenar[side], &QDoubleSpinBox::valueChanged, this, [this, side](double mm) {
            editPage([&](ReportPageSetup &p) {
                double *margins[4] = {&p.leftMargin, &p.topMargin, &p.rightMargin, &p.bottomMargin};
                *margins[side] = mm;
            }, MarginKey + side);
        });
    }
    chkSayfaCercevesi = new QCheckBox(QStringLiteral("Sayfa çerçevesi"), page);
    chkSayfaCercevesi->setObjectName(QStringLiteral("chkSayfaCercevesi"));
    form->addRow(chkSayfaCercevesi);
    connect(chkSayfaCercevesi, &QCheckBox::clicked, this, [this](bool on) {
        // The page frame is either all four sides or none. refresh() shows the box checked when
        // any side is set.
        editPage([&](ReportPageSetup &p) { p.frame.sides = on ? FrameSides::all() : FrameSides(); });
    });
    return page;
}

// Stores the expression faults and refreshes at once, so the message for the selected object
// appears immediately.
void DesignerProperties::setFaults(const QVector<ExpressionFault> &faults)
{
    m_faults = faults;
    refresh();
}

void DesignerProperties::setDatasetNames(const QStringList &names)
{
    // The current text is saved and put back after the list is refilled. m_updating is set for the
    // whole refill.
    m_updating = true;
    const QString current = ComVeriKumesi->currentText();
    ComVeriKumesi->clear();
    ComVeriKumesi->addItems(names);
    ComVeriKumesi->setCurrentText(current);
    m_updating = false;
}

void DesignerProperties::refresh()
{
    m_updating = true;
    const ReportTemplate &t = m_document->reportTemplate();
    const QVector<ObjectRef> &selection = m_document->selection();
    // The object page takes precedence over the band page, and the band page over the page setup.
    if (!selection.isEmpty()) {
        m_pages->setCurrentIndex(2);
        // The document keeps only existing objects in its selection, so the first one can be
        // dereferenced. With several selected, the widgets show the first object's values.
        const ReportObject &o = *m_document->object(selection.first());
        LabelNesne->setText(selection.size() == 1 ? QStringLiteral("Nesne: %1").arg(o.name)
                                                  : QStringLiteral("%1 nesne seçili").arg(selection.size()));
        edtAd->setText(o.name);
        edtAd->setEnabled(selection.size() == 1);
        // Replaced only when different. While the user types, each edit triggers refresh(), and
        // setting the same text again would move the cursor back to the start.
        if (edtIcerik->toPlainText() != o.text)
            edtIcerik->setPlainText(o.text);
        // Content is editable only for text objects; other kinds still show their text.
        edtIcerik->setEnabled(o.kind == ObjectKind::Text);
        QString fault;
        // If several faults match the first selected object, the last one's message is shown. The
        // label is hidden when there is none.
        for (const ExpressionFault &f : m_faults)
            if (f.band == selection.first().band && f.object == selection.first().object)
                fault = f.message;
        LabelIfadeHatasi->setText(fault);
        LabelIfadeHatasi->setVisible(!fault.isEmpty());
        ComYaziTipi->setCurrentFont(QFont(o.fontFamily));
        spnYaziBoyutu->setValue(o.fontSize);
        chkKalin->setChecked(o.bold);
        chkItalik->setChecked(o.italic);
        chkSatirKaydir->setChecked(o.wordWrap);
        // findData returns -1 for an alignment not in the list, which leaves the box with no
        // current item.
        ComYatayHiza->setCurrentIndex(ComYatayHiza->findData(int(o.alignment & Qt::AlignHorizontal_Mask)));
        ComDikeyHiza->setCurrentIndex(ComDikeyHiza->findData(int(o.alignment & Qt::AlignVertical_Mask)));
        // A format that is not among the choices, such as number:3, is added as an item with
        // itself as the caption, so it can be selected and shown.
        const int format = ComBicim->findData(o.displayFormat);
        if (format < 0)
            ComBicim->addItem(o.displayFormat, o.displayFormat);
        ComBicim->setCurrentIndex(ComBicim->findData(o.displayFormat));
        const bool sides[4] = {o.frame.sides.left, o.frame.sides.top, o.frame.sides.right, o.frame.sides.bottom};
        for (int side = 0; side < 4; ++side)
            chkCerceve[side]->setChecked(sides[side]);
        spnCizgiKalinligi->setValue(o.frame.width);
        edtDolgu->setText(o.fill.isValid() ? o.fill.name() : QString());
        spnX->setValue(o.geometry.x());
        spnY->setValue(o.geometry.y());
        spnGenislik->setValue(o.geometry.width());
        spnYukseklik->setValue(o.geometry.height());
        // Position and size can be typed only for a single object.
        for (QDoubleSpinBox *box : {spnX, spnY, spnGenislik, spnYukseklik})
            box->setEnabled(selection.size() == 1);
    } else if (m_document->currentBand() >= 0) {
        m_pages->setCurrentIndex(1);
        // select(), restore() and setCurrentBand() keep currentBand() within the band count, so it
        // indexes the bands directly.
        const ReportBand &b = t.bands[m_document->currentBand()];
        ComBantTuru->setCurrentIndex(ComBantTuru->findData(int(b.kind)));
        edtBantAdi->setText(b.name);
        spnBantYuksekligi->setValue(b.height);
        ComVeriKumesi->setCurrentText(b.dataset);
        // The data set applies only to MasterData bands and the repeat option only to DataHeader
        // bands. On other kinds the values stay visible but disabled.
        ComVeriKumesi->setEnabled(b.kind == BandKind::MasterData);
        chkHerSayfada->setChecked(b.repeatOnEveryPage);
        chkHerSayfada->setEnabled(b.kind == BandKind::DataHeader);
    } else {
        m_pages->setCurrentIndex(0);
        // setCurrentText selects the matching paper. A paper name not in the list leaves the
        // previous item selected.
        ComKagit->setCurrentText(t.page.paper);
        ComYon->setCurrentIndex(t.page.landscape ? 1 : 0);
        const double margins[4] = {t.page.leftMargin, t.page.topMargin, t.page.rightMargin, t.page.bottomMargin};
        for (int side = 0; side < 4; ++side)
            spnKenar[side]->setValue(margins[side]);
        chkSayfaCercevesi->setChecked(t.page.frame.sides.any());
    }
    m_updating = false;
}
