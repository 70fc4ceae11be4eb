/*
 * Edits the projects of one firm (DM->ProjelerDB) and, beside them, the routes of the focused
 * project (DM->GuzergahlarDB). The opener sets FFirmaNo and FFirmaAdi, and each non-spontaneous
 * show opens that firm's projects and binds both grids. Prices are edited in place in the route
 * grid, so a price still being typed is written first, through postPendingPrice, in three places:
 * each button goes through button(), the event filter does it before the project grid takes a
 * click or key, and done() does it before closing. A failed write stops that action. Saving a
 * project or route appends a row checked against its parent row, and each delete asks first and
 * removes the focused row.
 */
#include "TFirmaProjeleri.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DeleteQuestion.h"
#include "Dialogs.h"
#include "Errors.h"
#include "KeyFilters.h"
#include "LookUp.h"
#include "MasterRecords.h"
#include "PlateCombo.h"
#include "PriceText.h"
#include "RouteFields.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TurkishFormat.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Used as the maximum length of the project boxes.
constexpr int ProjectColumnLength = 255; // every text column of PROJELER and GUZERGAHLAR

// A price box's or cell's text as the value to store: no price is NULL. A text that
// is no price is refused with a message naming the box.
QVariant priceValue(const QString &text, const QString &label)
{
    // Gives a double for a price and an invalid QVariant, stored as NULL, when the parse finds no
    // price. A ConversionError ends in refuse with its message, which names the box by `label`.
    // Route saving and the grid's price cells both use it, so both report a bad price the same
    // way.
    try {
        const std::optional<Currency> price = PriceText::parse(text, label);
        return price ? QVariant(price->toDouble()) : QVariant();
    } catch (const ConversionError &e) {
        refuse(e.message());
    }
}

// Typed letters of a plate turn to upper case.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Upper-cases the whole input in place, typed or pasted, and never rejects any text.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

GridColumn priceColumn(const char *caption, const char *field)
{
    const QString label = QString::fromUtf8(caption);
    // An editable money cell with decimal-comma input; its check runs priceValue only for its
    // refusal and drops the value.
    return {.caption = label, .field = QString::fromLatin1(field), .width = 150, .editable = true,
            .displayFormat = TurkishFormat::MoneyFormat, .input = CellInput::DecimalComma,
            .check = [label](const QString &text) { priceValue(text, label); }};
}

} // namespace

TFirmaProjeleri::TFirmaProjeleri(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFirmaProjeleri"));
    setWindowTitle(QStringLiteral("Proje ve Güzergahlar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    LabelFirma = new QLabel(this);
    LabelFirma->setObjectName(QStringLiteral("LabelFirma"));
    QFont bold = LabelFirma->font();
    bold.setBold(true);
    LabelFirma->setFont(bold);

    auto *panes = new QHBoxLayout;
    // Stretch factors 2 and 3 give the projects two fifths of the width and the routes three
    // fifths.
    panes->addWidget(buildProjects(), 2);
    panes->addWidget(buildRoutes(), 3);

    // Built through button() like the others, so Kapat also writes a pending price before close().
    SpeedButton1 = button("SpeedButton1", "Kapat", &TFirmaProjeleri::SpeedButton1Click);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SpeedButton1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelFirma);
    layout->addLayout(panes, 1);
    layout->addLayout(bottom);
    resize(1280, 640);
}

QToolButton *TFirmaProjeleri::button(const char *name, const char *caption, void (TFirmaProjeleri::*handler)())
{
    // A price still being typed in the route grid is written before any button does its work.
    return makeSpeedButton(this, QString::fromLatin1(name), QString::fromUtf8(caption), [this, handler] {
        // When the pending price cannot be written, the handler does not run.
        if (postPendingPrice())
            (this->*handler)();
    });
}

QWidget *TFirmaProjeleri::buildProjects()
{
    auto *group = new QGroupBox(QStringLiteral("Projeler"), this);
    EditProjeAdi = new QLineEdit(group);
    EditProjeAdi->setObjectName(QStringLiteral("EditProjeAdi"));
    EditProjeAdresi = new QLineEdit(group);
    EditProjeAdresi->setObjectName(QStringLiteral("EditProjeAdresi"));
    for (QLineEdit *edit : {EditProjeAdi, EditProjeAdresi})
        edit->setMaxLength(ProjectColumnLength);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Proje Adı"), EditProjeAdi);
    fields->addRow(QStringLiteral("Proje Adres"), EditProjeAdresi);

    SpeedButton2 = button("SpeedButton2", "Kaydet", &TFirmaProjeleri::SpeedButton2Click);
    SPED_BTN_1 = button("SPED_BTN_1", "Sil", &TFirmaProjeleri::SPED_BTN_1Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SPED_BTN_1);

    cxGridYS_LISTEDBTableView1 = new DataGrid(group);
    cxGridYS_LISTEDBTableView1->setObjectName(QStringLiteral("cxGridYS_LISTEDBTableView1"));
    cxGridYS_LISTEDBTableView1->setColumns({
        {.caption = QStringLiteral("Proje Adı"), .field = QStringLiteral("PROJE_ADI"), .width = 180},
        {.caption = QStringLiteral("Proje Adresi"), .field = QStringLiteral("PROJE_ADRES"), .width = 240},
    });
    // Projects are changed only through the boxes and buttons above, never in the grid.
    cxGridYS_LISTEDBTableView1->setEditingEnabled(false);
    // Choosing another project first writes a price still being typed for this one's route.
    cxGridYS_LISTEDBTableView1->viewport()->installEventFilter(this);
    // Mouse presses arrive at the viewport and key presses at the grid widget, so both are
    // watched.
    cxGridYS_LISTEDBTableView1->installEventFilter(this);

    auto *layout = new QVBoxLayout(group);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(cxGridYS_LISTEDBTableView1, 1);
    return group;
}

QWidget *TFirmaProjeleri::buildRoutes()
{
    auto *group = new QGroupBox(QStringLiteral("Güzergahlar"), this);
    // The route boxes and their form layout come ready-made; only the widgets this dialog reads
    // are kept.
    const RouteFields fields = RouteFields::create(group);
    EditGuzergah = fields.route;
    ComPlaka = fields.plate;
    EditFirmaTutar = fields.firmPrice;
    EditArabaciTutar = fields.ownerPrice;
    // The combo owns the validator, so typed plates reach SpeedButton4Click in upper case.
    ComPlaka->setValidator(new UpperCaseValidator(ComPlaka));

    SpeedButton4 = button("SpeedButton4", "Kaydet", &TFirmaProjeleri::SpeedButton4Click);
    SpeedButton3 = button("SpeedButton3", "Sil", &TFirmaProjeleri::SpeedButton3Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton4);
    buttons->addWidget(SpeedButton3);

    cxGridDBTableView1 = new DataGrid(group);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns({
        {.caption = QStringLiteral("Güzergah"), .field = QStringLiteral("GUZERGAH"), .width = 180},
        {.caption = QStringLiteral("Plaka"), .field = QStringLiteral("PLAKA"), .width = 80},
        {.caption = QStringLiteral("Araç Sahibi"), .field = QStringLiteral("ARAC_SAHIBI"), .width = 150},
        priceColumn("Firma", "FIRMA"),
        priceColumn("Arabacı", "ARABACI"),
    });
    // Watched so the Delete key can delete the focused route.
    cxGridDBTableView1->installEventFilter(this);

    auto *layout = new QVBoxLayout(group);
    layout->addLayout(fields.form);
    layout->addLayout(buttons);
    layout->addWidget(cxGridDBTableView1, 1);
    return group;
}

void TFirmaProjeleri::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TFirmaProjeleri::FormShow()
{
    // The routes follow the focused project through the data module's master-detail link.
    MasterRecords::openProjects(*DM, FFirmaNo);
    cxGridYS_LISTEDBTableView1->setDataset(DM->ProjelerDB);
    cxGridDBTableView1->setDataset(DM->GuzergahlarDB);

    LabelFirma->setText(QStringLiteral("Firma: ") + FFirmaAdi);
    // The boxes start empty on every show, even when the dialog object is shown again.
    for (QLineEdit *edit : {EditProjeAdi, EditProjeAdresi, EditGuzergah, EditFirmaTutar, EditArabaciTutar})
        edit->clear();
    fillPlateCombo(ComPlaka);
}

bool TFirmaProjeleri::postPendingPrice()
{
    // The route grid's answer on writing an edit still open in it; a false answer stops the
    // button, the change of project or the close that asked for it.
    return cxGridDBTableView1->postPendingEdit();
}

bool TFirmaProjeleri::eventFilter(QObject *watched, QEvent *event)
{
    const bool projectGrid = watched == cxGridYS_LISTEDBTableView1 || watched == cxGridYS_LISTEDBTableView1->viewport();
    // Only a press that could move the project focus while a route row is being edited triggers
    // the write. When the write fails the press is swallowed, so the routes beside it stay those
    // of the edited project.
    if (projectGrid && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && DM->GuzergahlarDB->isEditing() && !postPendingPrice())
        return true; // the project stays while its route's price cannot be written
    if (watched == cxGridDBTableView1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The route grid never sees Delete: the key runs the route delete, with its confirmation,
        // and is consumed.
        runAction([this] { SpeedButton3Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFirmaProjeleri::SpeedButton2Click()
{
    // A project with no name is not saved, and no message says so.
    if (EditProjeAdi->text().isEmpty())
        return;
    if (FFirmaNo.isEmpty())
        refuse(QStringLiteral("Proje bir firmaya kaydedilir: lütfen firma listesinden bir firma seçip tekrar deneyiniz."));
    // Besides the field values, names the parent row (FIRMALAR with KIMLIK equal to FFirmaNo) and
    // the message shown when that row is gone.
    appendChildRow(*DM->ProjelerDB,
                   {QStringLiteral("FIRMALAR"), QStringLiteral("KIMLIK"), FFirmaNo,
                    QStringLiteral("Bu firma artık yok; başka bir kullanıcı silmiş olabilir. Proje kaydedilmedi.")},
                   {
                       {QStringLiteral("PROJE_ADI"), EditProjeAdi->text()},
                       {QStringLiteral("PROJE_ADRES"), EditProjeAdresi->text()},
                       {QStringLiteral("FIRMA_KODU"), FFirmaNo},
                   });
    EditProjeAdi->clear();
    EditProjeAdresi->clear();
    // The new project is the focused one: its routes (none yet) are read by its stored key.
    DM->GuzergahlarDB->refresh();
}

void TFirmaProjeleri::SPED_BTN_1Click()
{
    // As with firms, the question comes before the emptiness check.
    if (!confirmDeletion())
        return;
    Dataset &projects = *DM->ProjelerDB;
    if (!projects.isEmpty())
        projects.remove(); // its routes stay in GUZERGAHLAR
}

void TFirmaProjeleri::SpeedButton4Click()
{
    // Spaces are dropped and the cleaned plate is shown back, e.g. "34 ABC 12" becomes "34ABC12"
    // before the ARACLAR lookup.
    const QString plate = ComPlaka->currentText().remove(QLatin1Char(' '));
    ComPlaka->setEditText(plate);
    Dataset &vehicle = lookUp({QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")},
                              {{QStringLiteral("PLAKA"), plate}});
    // The plate is checked before the route name, so an unknown plate is refused even when the
    // route box is empty.
    if (vehicle.isEmpty())
        refuse(QStringLiteral("Araç plakası kayıtlı değil."));
    if (EditGuzergah->text().isEmpty())
        return;
    Dataset &projects = *DM->ProjelerDB;
    if (projects.isEmpty())
        refuse(QStringLiteral("Güzergah bir projeye kaydedilir: lütfen önce bir proje ekleyiniz."));
    // Both prices are parsed before anything is written, so a bad price leaves no row behind.
    const QVariant firmPrice = priceValue(EditFirmaTutar->text(), QStringLiteral("Firma Tutar"));
    const QVariant ownerPrice = priceValue(EditArabaciTutar->text(), QStringLiteral("Arabacı Tutarı"));

    const QString project = projects.asString(QStringLiteral("KIMLIK"));
    try {
        // ARAC_SAHIBI is copied from the vehicle row at the time of saving, and the firm key is
        // stored with the route as well as the project key.
        appendChildRow(*DM->GuzergahlarDB,
                       {QStringLiteral("PROJELER"), QStringLiteral("KIMLIK"), project,
                        QStringLiteral("Bu proje artık yok; başka bir kullanıcı silmiş olabilir. "
                                       "Güzergah kaydedilmedi, liste yenilendi.")},
                       {
                           {QStringLiteral("GUZERGAH"), EditGuzergah->text()},
                           {QStringLiteral("FIRMA"), firmPrice},
                           {QStringLiteral("ARABACI"), ownerPrice},
                           {QStringLiteral("PLAKA"), plate},
                           {QStringLiteral("PROJE_KIMLIK"), project},
                           {QStringLiteral("ARAC_SAHIBI"), vehicle.asString(QStringLiteral("ARAC_SAHIBI"))},
                           {QStringLiteral("FIRMA_KIMLIK"), FFirmaNo},
                       });
    } catch (const MissingParentError &) {
        // The boxes keep what was typed; the list shows the projects as they are.
        projects.refresh();
        // Rethrown, so the caller still shows the missing-parent message after the refresh.
        throw;
    }
    EditGuzergah->clear();
    EditFirmaTutar->clear();
    EditArabaciTutar->clear();
    // Removing the selection alone would leave the typed text in the editable combo, so the text
    // is cleared too.
    ComPlaka->setCurrentIndex(-1);
    ComPlaka->clearEditText();
}

void TFirmaProjeleri::SpeedButton3Click()
{
    if (!confirmDeletion())
        return;
    Dataset &routes = *DM->GuzergahlarDB;
    if (!routes.isEmpty())
        routes.remove();
}

void TFirmaProjeleri::SpeedButton1Click()
{
    close();
}

void TFirmaProjeleri::done(int result)
{
    // Reached from accept and reject, Esc included. Returning without calling the base keeps the
    // dialog open.
    if (!postPendingPrice())
        return;
    QDialog::done(result);
}
