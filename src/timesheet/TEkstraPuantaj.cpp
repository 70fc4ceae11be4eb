/*
 * Dialog that appends one extra row to DM->PuantajDB. The opener sets the firm, project and period
 * fields before showing it. Each show made by the program reloads the plates and clears the
 * inputs. Kaydet looks up the plate's owner, requires all four inputs, parses both prices and
 * writes the row before accepting.
 */
#include "TEkstraPuantaj.h"

#include "ActionRunner.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "LookUp.h"
#include "RouteFields.h"
#include "RowWrite.h"
#include "SpeedButton.h"
#include "PlateCombo.h"
#include "TDM.h"
#include "TurkishFormat.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

} // namespace

TEkstraPuantaj::TEkstraPuantaj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEkstraPuantaj"));
    setWindowTitle(QStringLiteral("Ekstra Puantaj Ekle"));

    // RouteFields::create builds the four inputs and their form. The tab order is then set so that
    // the two prices follow the route and the plate comes last.
    const RouteFields fields = RouteFields::create(this);
    EditGuzergah = fields.route;
    ComPlaka = fields.plate;
    EditFirmaTutar = fields.firmPrice;
    EditArabaciTutar = fields.ownerPrice;
    setTabOrder(EditGuzergah, EditFirmaTutar);
    setTabOrder(EditFirmaTutar, EditArabaciTutar);
    setTabOrder(EditArabaciTutar, ComPlaka);

    SPED_BTN_1 = makeSpeedButton(this, QStringLiteral("SPED_BTN_1"), QStringLiteral("Kaydet"), [this] { SPED_BTN_1Click(); });
    SpeedButton4 = makeSpeedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Kapat"), [this] { SpeedButton4Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SPED_BTN_1);
    buttons->addWidget(SpeedButton4);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields.form);
    layout->addLayout(buttons);
    // A fixed size constraint makes the dialog take its layout's size hint; adjustSize applies it
    // before the dialog is centred on the available screen area.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EditGuzergah->setMinimumWidth(260);
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
}

void TEkstraPuantaj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, come from the window system. Only a
    // show made by the program refills and clears the form.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TEkstraPuantaj::FormShow()
{
    fillPlateCombo(ComPlaka);
    EditGuzergah->clear();
    EditFirmaTutar->clear();
    EditArabaciTutar->clear();
    EditGuzergah->setFocus();
}

void TEkstraPuantaj::SPED_BTN_1Click()
{
    // Removes every space, e.g. "34 AB 123" becomes "34AB123", and writes the cleaned plate back
    // into the selector.
    const QString plate = ComPlaka->currentText().remove(QLatin1Char(' '));
    ComPlaka->setEditText(plate);

    Dataset &vehicle = lookUp({QStringLiteral(" SELECT * FROM ARACLAR WHERE "), QStringLiteral(" PLAKA=:PLAKA")},
                              {{QStringLiteral("PLAKA"), plate}});
    FAracSahibi = vehicle.asString(QStringLiteral("ARAC_SAHIBI"));
    // An unregistered plate only brings up a message; the checks below decide whether the row is
    // saved.
    if (vehicle.isEmpty())
        Dialogs::instance().message(QStringLiteral("Araç plakası kayıtlı değil."));

    // If any input is empty the click ends silently and the dialog stays open.
    if (plate.isEmpty() || EditGuzergah->text().isEmpty() || EditFirmaTutar->text().isEmpty()
        || EditArabaciTutar->text().isEmpty())
        return;
    const double firmPrice = TurkishFormat::parseNumber(EditFirmaTutar->text());
    const double ownerPrice = TurkishFormat::parseNumber(EditArabaciTutar->text());

    // The route is free text, so GUZERGAH_KIMLIK is written empty. EKLEYEN takes DM->KGorunenAd,
    // and the period, firm and project come from the opener's fields.
    appendRow(*DM->PuantajDB, {
        {QStringLiteral("PROJE_ADI"), FProjeAdi},
        {QStringLiteral("FIRMA_ADI"), FFirmaAdi},
        {QStringLiteral("PROJE_KIMLIK"), FProjeKimlik},
        {QStringLiteral("FIRMA_KIMLIK"), FFirmaKimlik},
        {QStringLiteral("GUZERGAH"), EditGuzergah->text()},
        {QStringLiteral("GUZERGAH_KIMLIK"), QString()},
        {QStringLiteral("DONEM_AY"), FAy},
        {QStringLiteral("DONEM_YIL"), FYil},
        {QStringLiteral("ARAC_PLAKA"), plate},
        {QStringLiteral("ARAC_SAHIBI"), FAracSahibi},
        {QStringLiteral("ARABACI_TUTAR"), ownerPrice},
        {QStringLiteral("FIRMA_TUTAR"), firmPrice},
        {QStringLiteral("EKLEYEN"), DM->KGorunenAd},
    });
    // Accepted is reported only after appendRow has returned.
    accept();
}

void TEkstraPuantaj::SpeedButton4Click()
{
    reject();
}
