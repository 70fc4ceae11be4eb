/*
 * Lists the cash vouchers dated within two chosen days, narrowed to plates that contain the typed
 * text. Each time the program shows the dialog, both days are reset to today and the plate box is
 * cleared. KayitBul then fills DM->NakitGirisCikisDB through VoucherDataset::open, and typing a
 * plate or changing either day runs it again through IncrementalSearch. Adding and correcting open
 * TNakitGirisCikisEkle; after a save the list widens its range and selects the saved voucher. Each
 * button action first passes a permission flag check.
 */
#include "TNakitGirisCikis.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DeleteQuestion.h"
#include "Dialogs.h"
#include "IncrementalSearch.h"
#include "PermissionGate.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TNakitGirisCikisEkle.h"
#include "Today.h"
#include "TurkishText.h"
#include "VoucherDataset.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVector<GridColumn> voucherColumns()
{
    // Each column shows the dataset field of the same name, with a caption and a width in pixels.
    auto column = [](const char *caption, const char *field, int width) {
        return GridColumn{.caption = QString::fromUtf8(caption), .field = QString::fromLatin1(field), .width = width};
    };
    return {column("Plaka", "PLAKA", 100),       column("Fiş Türü", "FIS_TURU", 110),
            column("Tutar", "TUTAR", 130),       column("Ödeme Türü", "ODEME_TURU", 100),
            column("Fiş Tarihi", "FIS_TARIHI", 120), column("Açıklama", "ACIKLAMA", 300),
            column("Ay", "AY", 70),              column("Yıl", "YIL", 50)};
}

QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

// Looks up a permission flag by name in DM; the result is handed to requirePermission.
QString flag(const char *name)
{
    return DM->flag(QString::fromLatin1(name));
}

} // namespace

TNakitGirisCikis::TNakitGirisCikis(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNakitGirisCikis"));
    setWindowTitle(QStringLiteral("Nakit Giriş Çıkış"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral(" Plaka"), this));
    EditPalaka = new QLineEdit(this);
    EditPalaka->setObjectName(QStringLiteral("EditPalaka"));
    EditPalaka->setMinimumWidth(140);
    top->addWidget(EditPalaka);
    DateBaslangic = datePicker(this, QStringLiteral("DateBaslangic"));
    DateBitis = datePicker(this, QStringLiteral("DateBitis"));
    top->addWidget(DateBaslangic);
    top->addWidget(DateBitis);
    top->addStretch();
    layout->addLayout(top);

    cxGridYS_LISTEDBTableView1 = new DataGrid(this);
    cxGridYS_LISTEDBTableView1->setObjectName(QStringLiteral("cxGridYS_LISTEDBTableView1"));
    cxGridYS_LISTEDBTableView1->setColumns(voucherColumns());
    // The grid is read-only; vouchers change only through the entry dialog or deletion.
    cxGridYS_LISTEDBTableView1->setEditingEnabled(false);
    layout->addWidget(cxGridYS_LISTEDBTableView1, 1);

    auto *bottom = new QHBoxLayout;
    // Each button is created, stored in its member and added to the row in the order listed here.
    for (QToolButton *button :
         {SpeedEkle = addSpeedButton(QStringLiteral("SpeedEkle"), QStringLiteral("Ekle"), &TNakitGirisCikis::SpeedEkleClick),
          SpeedDuzenle = addSpeedButton(QStringLiteral("SpeedDuzenle"), QStringLiteral("Düzenle"), &TNakitGirisCikis::SpeedDuzenleClick),
          SpeedYazdir = addSpeedButton(QStringLiteral("SpeedYazdir"), QStringLiteral("Yazdır"), &TNakitGirisCikis::SpeedYazdirClick),
          SpeedSil = addSpeedButton(QStringLiteral("SpeedSil"), QStringLiteral("Sil"), &TNakitGirisCikis::SpeedSilClick),
          SpeedKapat = addSpeedButton(QStringLiteral("SpeedKapat"), QStringLiteral("Kapat"), &TNakitGirisCikis::SpeedKapatClick)})
        bottom->addWidget(button);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Plate typing and both date changes go through this one search object, so every change to the
    // filter reaches KayitBul by the same path.
    auto *search = new IncrementalSearch(EditPalaka, [this] { KayitBul(); });
    connect(DateBaslangic, &QDateEdit::dateChanged, search, [search] { search->run(); });
    connect(DateBitis, &QDateEdit::dateChanged, search, [search] { search->run(); });
    // Wide enough for every column and a vertical scroll bar.
    resize(1040, 600);
}

QToolButton *TNakitGirisCikis::addSpeedButton(const QString &name, const QString &caption,
                                             void (TNakitGirisCikis::*handler)())
{
    return makeSpeedButton(this, name, caption, [this, handler] { (this->*handler)(); });
}

void TNakitGirisCikis::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows started by the program reset the filter. A show event that comes from the window
    // system, such as restoring a minimised window, leaves the user's range and plate untouched.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TNakitGirisCikis::FormShow()
{
    {
        // One query once everything is set, not one per control.
        const QSignalBlocker plate(EditPalaka);
        const QSignalBlocker first(DateBaslangic);
        const QSignalBlocker last(DateBitis);
        DateBaslangic->setDate(Today::date());
        DateBitis->setDate(Today::date());
        EditPalaka->clear();
    }
    // The single query after all three controls are set.
    KayitBul();
}

void TNakitGirisCikis::KayitBul()
{
    VoucherDataset::RowFilter plateFilter;
    // An empty plate box applies no filter, so every voucher in the date range is listed.
    if (const QString plate = EditPalaka->text(); !plate.isEmpty()) {
        // The typed text is matched as it stands, ignoring letter case.
        plateFilter = [plate](const Dataset &vouchers, int rawRow) {
            return TurkishText::containsIgnoringCase(vouchers.rawValue(rawRow, QStringLiteral("PLAKA")).toString(), plate);
        };
    }
    VoucherDataset::open(DateBaslangic->date(), DateBitis->date(), plateFilter);
    // The grid is bound to the dataset on the first query only; later calls refill the same
    // dataset.
    if (!cxGridYS_LISTEDBTableView1->dataset())
        cxGridYS_LISTEDBTableView1->setDataset(DM->NakitGirisCikisDB);
}

void TNakitGirisCikis::SpeedEkleClick()
{
    requirePermission(flag("KNakitGirisCikisEkle"));
    openEntry(QStringLiteral("Yeni"), QString());
}

// Corrects the focused voucher; correcting is entering, so the same flag gates it.
void TNakitGirisCikis::SpeedDuzenleClick()
{
    requirePermission(flag("KNakitGirisCikisEkle"));
    const Dataset &vouchers = *DM->NakitGirisCikisDB;
    // With no voucher listed there is nothing to correct.
    if (vouchers.isEmpty())
        return;
    openEntry(QStringLiteral("Duzenle"), vouchers.asString(QStringLiteral("KIMLIK")));
}

void TNakitGirisCikis::openEntry(const QString &mode, const QString &kimlik)
{
    QVariant saved;
    QDate date;
    {
        // The dialog is created in its own scope; the saved number and date are copied out before
        // it is destroyed and before the list is queried again.
        TNakitGirisCikisEkle entry(this);
        entry.FGelen = mode;
        entry.FKimlik = kimlik;
        Dialogs::instance().exec(&entry);
        saved = entry.savedKimlik();
        date = entry.savedDate();
    }
    // Also after a save that ended in an error: the list shows the chosen range again.
    if (saved.isNull())
        KayitBul();
    else
        showSavedVoucher(saved, date);
}

// A saved voucher never seems to vanish: the range widens to its date, a plate text
// that would hide it is emptied, and it is selected.
void TNakitGirisCikis::showSavedVoucher(const QVariant &kimlik, const QDate &date)
{
    {
        const QSignalBlocker first(DateBaslangic);
        const QSignalBlocker last(DateBitis);
        // The range only widens and never narrows. With 10.03–12.03 shown and a voucher dated
        // 15.03, the end becomes 15.03 and the start stays at 10.03.
        if (date < DateBaslangic->date())
            DateBaslangic->setDate(date);
        if (date > DateBitis->date())
            DateBitis->setDate(date);
    }
    KayitBul();
    // Only a plate filter can still hide the voucher, so it is cleared and the query runs once
    // more. With an empty plate box and no match, the list is left without a selection.
    if (!selectVoucher(kimlik) && !EditPalaka->text().isEmpty()) {
        {
            const QSignalBlocker plate(EditPalaka);
            EditPalaka->clear();
        }
        KayitBul();
        selectVoucher(kimlik);
    }
}

bool TNakitGirisCikis::selectVoucher(const QVariant &kimlik)
{
    Dataset &vouchers = *DM->NakitGirisCikisDB;
    const int key = vouchers.fieldIndex(QStringLiteral("KIMLIK"));
    for (int row = 0; row < vouchers.rowCount(); ++row)
        if (vouchers.valueAt(row, key).toLongLong() == kimlik.toLongLong()) {
            vouchers.setCurrentRow(row);
            return true;
        }
    return false;
}

void TNakitGirisCikis::SpeedYazdirClick()
{
    requirePermission(flag("KNakitGirisCikisYazdir"));
    // There is nothing to print when the list is empty.
    if (DM->NakitGirisCikisDB->isEmpty())
        return;
    VoucherDataset::preview(QStringLiteral("NakitGirisCikisRapor.xml"));
}

void TNakitGirisCikis::SpeedSilClick()
{
    requirePermission(flag("KNakitGirisCikisSil"));
    if (!confirmDeletion())
        return;
    Dataset &vouchers = *DM->NakitGirisCikisDB;
    // Deletion removes the current row, and only when the list still holds one after the
    // confirmation.
    if (!vouchers.isEmpty())
        vouchers.remove();
}

void TNakitGirisCikis::SpeedKapatClick()
{
    reject();
}
