/*
 * Lists the firms of FIRMALAR through the shared dataset DM->FirmalarDB and lets the user search
 * them by name. Each non-spontaneous show requeries all firms and binds the grid, and each change
 * of the search box requeries with a name pattern. The buttons first check a permission flag. They
 * then open TFirmaKayit in new or edit mode, delete the focused firm after a confirmation, or open
 * TFirmaProjeleri for the focused firm. Because the record editor leaves FirmalarDB holding its
 * own query, the list is requeried each time the editor closes.
 */
#include "TFirmaProjeKayit.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DeleteQuestion.h"
#include "Dialogs.h"
#include "IncrementalSearch.h"
#include "LookUp.h"
#include "PermissionGate.h"
#include "SpeedButton.h"
#include "SqlDialect.h"
#include "TDM.h"
#include "TFirmaKayit.h"
#include "TFirmaProjeleri.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Query text as a list of parts, the form requery takes; it is the unfiltered query shared by
// Yenile and an empty search.
const QStringList AllFirms{QStringLiteral(" SELECT * FROM FIRMALAR")};

// The grid's read-only columns, each as caption, FIRMALAR field and width in pixels.
QVector<GridColumn> firmColumns()
{
    auto column = [](const char *caption, const char *field, int width) {
        return GridColumn{.caption = QString::fromUtf8(caption), .field = QString::fromLatin1(field), .width = width};
    };
    return {column("S.NO.", "KIMLIK", 60), column("Firma Ünvanı", "FIRMA_ADI", 280),
            column("Yetkili", "YETKILI", 160), column("Telefon", "TELEFON", 120),
            column("Adres", "ADRES", 320)};
}

// The permission flag of that name as the data module holds it, handed to requirePermission by the
// buttons.
QString flag(const char *name)
{
    return DM->flag(QString::fromLatin1(name));
}

} // namespace

TFirmaProjeKayit::TFirmaProjeKayit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFirmaProjeKayit"));
    setWindowTitle(QStringLiteral("FirmaProjeKayit"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("  Firma"), this));
    EditFirma = new QLineEdit(this);
    EditFirma->setObjectName(QStringLiteral("EditFirma"));
    EditFirma->setMaxLength(255); // FIRMA_ADI holds 255 characters
    EditFirma->setMinimumWidth(300);
    // Hooks EditFirmaChange to changes of the search text.
    new IncrementalSearch(EditFirma, [this] { EditFirmaChange(); });
    search->addWidget(EditFirma);
    search->addStretch();

    cxGridYS_LISTEDBTableView1 = new DataGrid(this);
    cxGridYS_LISTEDBTableView1->setObjectName(QStringLiteral("cxGridYS_LISTEDBTableView1"));
    cxGridYS_LISTEDBTableView1->setColumns(firmColumns());
    cxGridYS_LISTEDBTableView1->setEditingEnabled(false);

    // Wraps a member handler into the callback makeSpeedButton takes, so every button below is
    // built the same way.
    auto button = [this](const char *name, const char *caption, void (TFirmaProjeKayit::*handler)()) {
        return makeSpeedButton(this, QString::fromLatin1(name), QString::fromUtf8(caption), [this, handler] { (this->*handler)(); });
    };
    SpeedButton2 = button("SpeedButton2", "Ekle", &TFirmaProjeKayit::SpeedButton2Click);
    SpeedButton4 = button("SpeedButton4", "Projeler", &TFirmaProjeKayit::SpeedButton4Click);
    SpeedButton1 = button("SpeedButton1", "Düzenle", &TFirmaProjeKayit::SpeedButton1Click);
    spd_Hakkinda = button("spd_Hakkinda", "Sil", &TFirmaProjeKayit::spd_HakkindaClick);
    SpeedButton3 = button("SpeedButton3", "Kapat", &TFirmaProjeKayit::SpeedButton3Click);
    auto *buttons = new QHBoxLayout;
    // The buttons appear in the row in this order.
    for (QToolButton *b : {SpeedButton2, SpeedButton4, SpeedButton1, spd_Hakkinda, SpeedButton3})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(cxGridYS_LISTEDBTableView1, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

void TFirmaProjeKayit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program asks for reload the list, and they do so through runAction.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TFirmaProjeKayit::FormShow()
{
    // The dataset is requeried before the grid is bound to it.
    Yenile();
    cxGridYS_LISTEDBTableView1->setDataset(DM->FirmalarDB);
    EditFirma->clear(); // a search text left in the box re-queries through its change event
}

void TFirmaProjeKayit::Yenile()
{
    requery(*DM->FirmalarDB, AllFirms);
}

void TFirmaProjeKayit::EditFirmaChange()
{
    const QString text = EditFirma->text();
    // An empty box means no filter: the same query as Yenile, with no ORDER BY.
    if (text.isEmpty()) {
        requery(*DM->FirmalarDB, AllFirms);
        return;
    }
    // The text is matched literally anywhere in the name: its wildcards are escaped.
    requery(*DM->FirmalarDB,
            {QStringLiteral(" SELECT * FROM FIRMALAR "),
             QStringLiteral(" where  FIRMA_ADI  LIKE :FIRMA_ADI ESCAPE '\\' order by ")
                 + DM->DB.dialect().turkishCollate(QStringLiteral("FIRMA_ADI"))},
            {{QStringLiteral("FIRMA_ADI"), QLatin1Char('%') + SqlDialect::escapeLike(text) + QLatin1Char('%')}});
}

QString TFirmaProjeKayit::focused(const QString &field) const
{
    return DM->FirmalarDB->asString(field); // empty when the list is
}

void TFirmaProjeKayit::openRecordEditor(const QString &mode, const QString &firmNo)
{
    {
        // The editor lives in its own block, so it is destroyed before the list is requeried
        // below.
        TFirmaKayit editor(this);
        editor.FGelen = mode;
        editor.FFirmaNo = firmNo;
        Dialogs::instance().exec(&editor);
    }
    // The editor leaves FirmalarDB holding its own query.
    Yenile();
}

void TFirmaProjeKayit::SpeedButton2Click()
{
    requirePermission(flag("KFirmaKayitEkle"));
    openRecordEditor(TFirmaKayit::NewMode, QString());
}

void TFirmaProjeKayit::SpeedButton1Click()
{
    requirePermission(flag("KFirmaKayitDuzenle"));
    // The focused firm's key; it is empty when the list is empty.
    openRecordEditor(TFirmaKayit::EditMode, focused(QStringLiteral("KIMLIK")));
}

void TFirmaProjeKayit::spd_HakkindaClick()
{
    requirePermission(flag("KFirmaKayitSil"));
    // Confirmation is asked before the emptiness check, so on an empty list the user first
    // confirms and then gets the message.
    if (!confirmDeletion())
        return;
    Dataset &firms = *DM->FirmalarDB;
    if (firms.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("kayıt bulunamadı."));
        return;
    }
    // Deletes the focused row of FirmalarDB.
    firms.remove();
}

void TFirmaProjeKayit::SpeedButton4Click()
{
    requirePermission(flag("KFirmaProjeler"));
    TFirmaProjeleri projects(this);
    // Name and key of the focused firm. On an empty list both are empty, and
    // TFirmaProjeleri::SpeedButton2Click then refuses to save a project.
    projects.FFirmaAdi = focused(QStringLiteral("FIRMA_ADI"));
    projects.FFirmaNo = focused(QStringLiteral("KIMLIK"));
    Dialogs::instance().exec(&projects);
}

void TFirmaProjeKayit::SpeedButton3Click()
{
    close();
}
