/*
 * Shows the KULLANICILAR accounts in an editable grid below an entry panel that adds accounts. The
 * panel's buttons delete the current row, open the report designer and open backups, and a
 * double-click on a row opens that account's permissions. ServerAccounts::inUse chooses between
 * two modes: with server logins the password lives on the login and new accounts go through
 * ServerAccounts, otherwise the row's SIFRE holds a hash. Actions that touch the rows first post
 * any pending cell edit and stop when that fails, and closing the dialog is held back the same
 * way.
 */
#include "TKullaniciHesaplari.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DeleteQuestion.h"
#include "Errors.h"
#include "Dialogs.h"
#include "IconButton.h"
#include "LookUp.h"
#include "RowWrite.h"
#include "ServerAccounts.h"
#include "PasswordHash.h"
#include "PermissionGate.h"
#include "SpeedButton.h"
#include "ReportDesigner.h"
#include "TDM.h"
#include "TKullaniciYetkileri.h"
#include "TYedekleme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// KULLANICI_ADI and GORUNEN_AD are varchar(255).
constexpr int NameLength = 255;

// The default type; clearEntry selects it again after each add and on every show.
const QString StaffType = QStringLiteral("Kullanıcı");

// A new password shorter than the program allows is refused with a message.
void refuseShortPassword(const QString &password)
{
    // The length is counted in QString characters. The SilentAbort thrown after the message stops
    // the calling step, so SpeedButton1Click writes neither a row nor a login.
    if (password.size() >= PasswordHash::MinNewLength)
        return;
    Dialogs::instance().message(PasswordHash::TooShortMessage);
    throw SilentAbort();
}

QVector<GridColumn> accountColumns()
{
    GridColumn password{.caption = QStringLiteral("Şifre"), .field = QStringLiteral("SIFRE"), .width = 160,
                        .editable = true, .input = CellInput::Secret, .maxLength = PasswordHash::MaxTypedLength,
                        .check = [](const QString &typed) { refuseShortPassword(typed); }};
    // The mode is decided when the columns are built in the constructor, so the grid keeps it for
    // the life of the dialog.
    if (ServerAccounts::inUse(DM->DB)) {
        // The password is the account's server login's; nothing is stored in the row.
        password.store = [](int row, const QString &typed) {
            // The row's KIMLIK and KULLANICI_ADI are read by grid row index, and the login's
            // password is changed as soon as the cell is stored.
            const Dataset &users = *DM->KullaniciHesaplariDB;
            ServerAccounts::setPassword(DM->DB, users.valueAt(row, users.fieldIndex(QStringLiteral("KIMLIK"))).toLongLong(),
                                        users.textAt(row, users.fieldIndex(QStringLiteral("KULLANICI_ADI"))), typed);
        };
    } else {
        // The stored value is a hash: the cell shows a mask and takes a new password.
        password.encode = [](const QString &typed) { return PasswordHash::hash(typed); };
    }
    return {
        {.caption = QStringLiteral("Türü"), .field = QStringLiteral("TURU"), .width = 140},
        {.caption = QStringLiteral("Kullanıcı Adı"), .field = QStringLiteral("KULLANICI_ADI"), .width = 240},
        password,
        {.caption = QStringLiteral("Görünen Ad"), .field = QStringLiteral("GORUNEN_AD"), .width = 240},
    };
}

// Caps typing at the given length so the box cannot hold more than its column takes.
QLineEdit *entryBox(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

TKullaniciHesaplari::TKullaniciHesaplari(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TKullaniciHesaplari"));
    setWindowTitle(QStringLiteral("Kullanıcı Hesapları"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // A style sheet, since the program's sheet fixes the font size of every widget; the
    // password boxes show "*" for each character, as the login window does.
    setStyleSheet(QStringLiteral("QWidget { font-family: Tahoma; font-size: 16px; }"
                                 " QLineEdit { lineedit-password-character: 42; }"));

    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(accountColumns());
    cxGridDBTableView1->setStretchColumns(true);
    // A double-click opens the permissions; a new password is typed into the cell (or after F2).
    cxGridDBTableView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    cxGridDBTableView1->setDataset(DM->KullaniciHesaplariDB);
    // A pending cell edit is posted first; if it cannot be posted, the permissions do not open.
    connect(cxGridDBTableView1, &DataGrid::rowDoubleClicked, this, [this] {
        if (cxGridDBTableView1->postPendingEdit())
            runAction([this] { cxGridDBTableView1CellDblClick(); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildEntryPanel());
    layout->addWidget(cxGridDBTableView1, 1);
    // The size is fixed before centring, so rect() already gives the final size for the move.
    setFixedSize(980, 560);
    move(screen()->availableGeometry().center() - rect().center());
}

QWidget *TKullaniciHesaplari::buildEntryPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    ComTuru = new QComboBox(panel);
    ComTuru->setObjectName(QStringLiteral("ComTuru"));
    ComTuru->addItems({StaffType, QStringLiteral("Firma")});
    EditKullaniciAdi = entryBox(QStringLiteral("EditKullaniciAdi"), NameLength, panel);
    EditKullaniciSifre = entryBox(QStringLiteral("EditKullaniciSifre"), PasswordHash::MaxTypedLength, panel);
    EditKullaniciSifre->setEchoMode(QLineEdit::Password);
    EditGorunenAd = entryBox(QStringLiteral("EditGorunenAd"), NameLength, panel);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Captions go in row 0 and controls in row 1, one column each, and the four buttons then
    // continue row 1 from column 4.
    const std::pair<const char *, QWidget *> fields[] = {
        {"Kullanıcı Türü", ComTuru},
        {"Kullanıcı Adı", EditKullaniciAdi},
        {"Kullanıcı Şifre", EditKullaniciSifre},
        {"Görünen Ad", EditGorunenAd},
    };
    int column = 0;
    for (const auto &[caption, control] : fields) {
        auto *label = new QLabel(QString::fromUtf8(caption), panel);
        label->setBuddy(control);
        grid->addWidget(label, 0, column);
        grid->addWidget(control, 1, column);
        grid->setColumnStretch(column, 1);
        ++column;
    }

    SpeedButton1 = iconButton(QStringLiteral("SpeedButton1"), QStringLiteral(":/icons/ekle.png"),
                              QStringLiteral("Kullanıcı Ekle"), panel);
    SpeedButton2 = iconButton(QStringLiteral("SpeedButton2"), QStringLiteral(":/icons/sil.png"),
                              QStringLiteral("Kullanıcı Sil"), panel);
    SpeedButton3 = iconButton(QStringLiteral("SpeedButton3"), QStringLiteral(":/icons/tasarim.png"),
                              QStringLiteral("Rapor Tasarımı"), panel);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (cxGridDBTableView1->postPendingEdit())
            runAction([this] { SpeedButton1Click(); });
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        if (cxGridDBTableView1->postPendingEdit())
            runAction([this] { SpeedButton2Click(); });
    });
    // Unlike the other buttons, this one posts no pending edit before the designer opens.
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { runAction([this] { SpeedButton3Click(); }); });
    SpeedYedekleme = makeSpeedButton(panel, QStringLiteral("SpeedYedekleme"), QStringLiteral("Yedekleme"), [this] {
        if (cxGridDBTableView1->postPendingEdit())
            SpeedYedeklemeClick();
    });
    for (QToolButton *button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedYedekleme})
        grid->addWidget(button, 1, column++);
    return panel;
}

void TKullaniciHesaplari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; only a show
    // by the program reloads the list and clears the boxes.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TKullaniciHesaplari::done(int result)
{
    // Accept, reject and close all pass through here, and the dialog stays open while a pending
    // edit cannot be posted.
    if (cxGridDBTableView1->postPendingEdit())
        QDialog::done(result);
}

void TKullaniciHesaplari::clearEntry()
{
    ComTuru->setCurrentIndex(ComTuru->findText(StaffType));
    EditKullaniciAdi->clear();
    EditKullaniciSifre->clear();
    EditGorunenAd->clear();
}

void TKullaniciHesaplari::FormShow()
{
    clearEntry();
    // In the order the accounts were made, the same on every database. An account login
    // may not read the password column; the program's own accounts write it by the row.
    const QString columns = ServerAccounts::inUse(DM->DB)
                                ? QStringLiteral(" SELECT KIMLIK, KULLANICI_ADI, TURU, GORUNEN_AD, NULL AS SIFRE FROM KULLANICILAR ")
                                : QStringLiteral(" SELECT * FROM KULLANICILAR ");
    requery(*DM->KullaniciHesaplariDB, {columns, QStringLiteral(" ORDER BY KIMLIK")});
    EditKullaniciAdi->setFocus();
}

void TKullaniciHesaplari::SpeedButton1Click()
{
    // If any box is empty, the click does nothing and shows no message.
    if (EditKullaniciAdi->text().isEmpty() || EditKullaniciSifre->text().isEmpty() || EditGorunenAd->text().isEmpty())
        return;
    refuseShortPassword(EditKullaniciSifre->text());
    // With server logins the account is inserted by ServerAccounts::add rather than by appendRow,
    // and the list is reloaded afterwards.
    if (ServerAccounts::inUse(DM->DB)) {
        addServerAccount();
        return;
    }
    // The row is dropped again when the insert fails, and the boxes keep what was typed.
    appendRow(*DM->KullaniciHesaplariDB, {
        {QStringLiteral("KULLANICI_ADI"), EditKullaniciAdi->text()},
        {QStringLiteral("SIFRE"), PasswordHash::hash(EditKullaniciSifre->text())},
        {QStringLiteral("TURU"), ComTuru->currentText()},
        {QStringLiteral("GORUNEN_AD"), EditGorunenAd->text()},
    });
    clearEntry();
}

void TKullaniciHesaplari::addServerAccount()
{
    // A login's name is the account's: one per name, as long as the server allows.
    const QString refusal = ServerAccounts::refusal(DM->DB, EditKullaniciAdi->text());
    if (!refusal.isEmpty()) {
        Dialogs::instance().message(refusal);
        EditKullaniciAdi->setFocus();
        return;
    }
    // A unique violation here still becomes the name-taken message, for when another workstation
    // takes the name between the check above and the insert.
    const qint64 accountNo = ServerAccounts::add(DM->DB, EditKullaniciAdi->text(), EditKullaniciSifre->text(),
                                                 ComTuru->currentText(), EditGorunenAd->text());
    // Reloading also clears the boxes. The walk then leaves the new account current by matching
    // KIMLIK as text, e.g. accountNo 17 against "17"; if no row matches, the walk ends past the
    // last row.
    FormShow();
    Dataset &users = *DM->KullaniciHesaplariDB;
    for (users.first(); !users.eof(); users.next())
        if (users.asString(QStringLiteral("KIMLIK")) == QString::number(accountNo))
            break;
}

void TKullaniciHesaplari::SpeedButton2Click()
{
    // Nothing is removed unless the deletion is confirmed, and an empty list removes nothing.
    if (!confirmDeletion())
        return;
    Dataset &users = *DM->KullaniciHesaplariDB;
    if (!users.isEmpty())
        users.remove();
}

void TKullaniciHesaplari::cxGridDBTableView1CellDblClick()
{
    const Dataset &users = *DM->KullaniciHesaplariDB;
    if (users.isEmpty())
        return;
    TKullaniciYetkileri editor(this);
    // The permissions editor gets the current row's KIMLIK as text and runs modally.
    editor.KKunllaniciNo = users.asString(QStringLiteral("KIMLIK"));
    Dialogs::instance().exec(&editor);
}

void TKullaniciHesaplari::SpeedButton3Click()
{
    openReportDesigner(this);
}

void TKullaniciHesaplari::SpeedYedeklemeClick()
{
    // Backups need the KAyarlar permission, which is checked before the dialog is built.
    requirePermission(DM->flag(QStringLiteral("KAyarlar")));
    TYedekleme backups(this);
    Dialogs::instance().exec(&backups);
    // A restored database holds its own accounts.
    FormShow();
}
