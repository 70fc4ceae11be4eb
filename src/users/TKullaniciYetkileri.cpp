#include "TKullaniciYetkileri.h"

#include "ActionRunner.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DeleteQuestion.h"
#include "Errors.h"
#include "IconButton.h"
#include "LookUp.h"
#include "RowWrite.h"
#include "Permissions.h"
#include "TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Where each flag's selector stands: column 0 left, 1 right; rows from 0. The right column
// leaves row 10 empty, so "Ayarlar Girebilir" stands level with "Nakit Giriş Çıkış Siler".
struct SelectorPlace
{
    const char *name;
    const char *flag;
    int column;
    int row;
};

constexpr SelectorPlace SelectorPlaces[] = {
    {"ComKAracListesi", "KAracListesi", 0, 0},
    {"ComKAracKayitEkle", "KAracKayitEkle", 0, 1},
    {"ComKAracKayitSil", "KAracKayitSil", 0, 2},
    {"ComKAracKayitDuzenle", "KAracKayitDuzenle", 0, 3},
    {"ComKFirmaListesi", "KFirmaListesi", 0, 4},
    {"ComKFirmaKayitEkle", "KFirmaKayitEkle", 0, 5},
    {"ComKFirmaSil", "KFirmaKayitSil", 0, 6},
    {"ComKFirmaDuzenle", "KFirmaKayitDuzenle", 0, 7},
    {"ComProjeler", "KFirmaProjeler", 0, 8},
    {"KNakitGirisCikisListe", "KNakitGirisCikisListe", 0, 9},
    {"ComKNakitGirisCikisEkle", "KNakitGirisCikisEkle", 0, 10},
    {"KNakitGirisCikisSil", "KNakitGirisCikisSil", 0, 11},
    {"KNakitGirisCikisYazdir", "KNakitGirisCikisYazdir", 0, 12},
    {"ComKPuantajOdemeOnay", "KPuantajOdemeOnay", 1, 0},
    {"ComKPuantajListe", "KPuantajListe", 1, 1},
    {"ComKPuantajOnay", "KPuantajOnay", 1, 2},
    {"ComKPuantajEkle", "KPuantajEkle", 1, 3},
    {"ComKPuantajDuzenle", "KPuantajDuzenle", 1, 4},
    {"ComKPuantajSil", "KPuantajSil", 1, 5},
    {"ComboKPuantajArabaciFiyatiGor", "KPuantajArabaciFiyatiGor", 1, 6},
    {"ComKPuantajFirmaFiyatiGor", "KPuantajFirmaFiyatiGor", 1, 7},
    {"ComKPuantajFirmaYazdir", "KPuantajFirmaYazdir", 1, 8},
    {"ComKPuantajArabaciYazdir", "KPuantajArabaciYazdir", 1, 9},
    {"ComAyarlar", "KAyarlar", 1, 11},
};

const QStringList PermissionRowSql = {QStringLiteral(" SELECT * FROM KullaniciYetkileri WHERE KullaniciNo=:KullaniciNo")};

// The account a permission row belongs to.
ParentRow accountOf(const QString &accountNo)
{
    return {QStringLiteral("KULLANICILAR"), QStringLiteral("KIMLIK"), accountNo,
            QStringLiteral("Bu kullanıcı hesabı artık yok; başka bir kullanıcı silmiş olabilir.")};
}

// The item whose text equals the value ignoring letter case, Turkish "I/ı" and "İ/i" included; -1 when none.
int matchingItem(const QComboBox *combo, const QString &value)
{
    if (value.isEmpty())
        return -1;
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString lowered = turkish.toLower(value);
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (turkish.toLower(item) == lowered || item.compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TKullaniciYetkileri::TKullaniciYetkileri(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TKullaniciYetkileri"));
    setWindowTitle(QStringLiteral("Kullanıcı Yetkileri"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // A style sheet, since the program's sheet fixes the font size of every widget.
    setStyleSheet(QStringLiteral("QWidget { font-family: Tahoma; font-size: 11px; }"
                                 " #ComFirmalar { font-size: 19px; } #SpeedButton1 { font-size: 16px; }"));

    auto *top = new QHBoxLayout;
    top->addWidget(buildSelectors());
    top->addWidget(buildFirmPanel(), 1);

    SpeedButton1 = new QPushButton(QStringLiteral("Pencereyi Kapat"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setMinimumHeight(36);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(SpeedButton1);

    // Focus moves through the selectors in their table order, then on to the firm panel.
    QWidget *previous = nullptr;
    for (const Selector &selector : std::as_const(m_selectors)) {
        if (previous)
            setTabOrder(previous, selector.combo);
        previous = selector.combo;
    }
    for (QWidget *next : std::initializer_list<QWidget *>{ComFirmalar, SpeedButton2, SpeedButton3,
                                                          cxGridDBTableView1, SpeedButton1}) {
        setTabOrder(previous, next);
        previous = next;
    }

    setFixedSize(1000, 520);
    move(screen()->availableGeometry().center() - rect().center());
}

QWidget *TKullaniciYetkileri::buildSelectors()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlYETKILER"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(2, 16); // between the two columns
    for (const SelectorPlace &place : SelectorPlaces) {
        const QString flag = QString::fromLatin1(place.flag);
        auto *combo = new QComboBox(panel);
        combo->setObjectName(QString::fromLatin1(place.name));
        combo->addItems({Permissions::Yes, Permissions::No});
        combo->setCurrentIndex(-1);
        combo->setMinimumWidth(80);
        auto *label = new QLabel(Permissions::caption(flag), panel);
        label->setBuddy(combo);
        m_flags.add({flag, [combo] { return QVariant(combo->currentText()); },
                     [combo](const QVariant &stored) { combo->setCurrentIndex(matchingItem(combo, stored.toString())); }});
        const int column = place.column * 3;
        grid->addWidget(label, place.row, column);
        grid->addWidget(combo, place.row, column + 1);
        m_selectors.append({flag, combo});
    }
    grid->setRowMinimumHeight(10, m_selectors.first().combo->sizeHint().height());
    grid->setRowStretch(grid->rowCount(), 1);
    return panel;
}

QWidget *TKullaniciYetkileri::buildFirmPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFIRMALAR"));
    ComFirmalar = new QComboBox(panel);
    ComFirmalar->setObjectName(QStringLiteral("ComFirmalar"));
    ComFirmalar->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComFirmalar->setMinimumContentsLength(16);
    SpeedButton2 = actionButton(QStringLiteral("SpeedButton2"), QStringLiteral(":/icons/ekle.png"),
                                QStringLiteral("Firma Ata"), &TKullaniciYetkileri::SpeedButton2Click);
    SpeedButton3 = actionButton(QStringLiteral("SpeedButton3"), QStringLiteral(":/icons/sil.png"),
                                QStringLiteral("Firma Atamasını Kaldır"), &TKullaniciYetkileri::SpeedButton3Click);

    cxGridDBTableView1 = new DataGrid(panel);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns({{.caption = QStringLiteral("Firma Ünvanı"), .field = QStringLiteral("FIRMA_ADI"),
                                     .width = 300}});
    cxGridDBTableView1->setEditingEnabled(false);
    cxGridDBTableView1->setStretchColumns(true);
    cxGridDBTableView1->setDataset(DM->KullaniciFirmalarDB);

    auto *choice = new QHBoxLayout;
    choice->addWidget(ComFirmalar, 1);
    choice->addWidget(SpeedButton2);
    choice->addWidget(SpeedButton3);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(choice);
    layout->addWidget(cxGridDBTableView1, 1);
    return panel;
}

QToolButton *TKullaniciYetkileri::actionButton(const QString &name, const QString &icon, const QString &tip,
                                               void (TKullaniciYetkileri::*handler)())
{
    QToolButton *button = iconButton(name, icon, tip, this);
    connect(button, &QToolButton::clicked, this, [this, handler] { runAction([this, handler] { (this->*handler)(); }); });
    return button;
}

void TKullaniciYetkileri::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A window that could not read or create the account's permissions does not stay open.
    if (!runAction([this] { FormShow(); }))
        QMetaObject::invokeMethod(this, [this] { QDialog::done(Rejected); }, Qt::QueuedConnection);
}

void TKullaniciYetkileri::FormShow()
{
    loadAssignments();
    fillFirmChoices();
    openPermissionRow();
    // The flags as read now are what the store on closing compares with: the editor keeps the row.
    m_flags.load(*DM->KullaniciYetkileriDB);
    m_selectors.first().combo->setFocus();
}

void TKullaniciYetkileri::loadAssignments()
{
    requery(*DM->KullaniciFirmalarDB,
           {QStringLiteral("SELECT FIRMALAR.FIRMA_ADI, KullaniciFirmalar.* FROM KullaniciFirmalar LEFT OUTER JOIN "
                           "FIRMALAR ON KullaniciFirmalar.FirmaNo = FIRMALAR.KIMLIK "),
            QStringLiteral(" WHERE KullaniciFirmalar.KullaniciNo=:KullaniciNo ORDER BY ")
                + DM->DB.dialect().turkishCollate(QStringLiteral("FIRMALAR.FIRMA_ADI"))
                + QStringLiteral(", KullaniciFirmalar.Kimlik")},
           {{QStringLiteral("KullaniciNo"), KKunllaniciNo}});
}

void TKullaniciYetkileri::fillFirmChoices()
{
    const Dataset &firms = lookUp({QStringLiteral(" SELECT * FROM FIRMALAR ORDER BY ")
                                   + DM->DB.dialect().turkishCollate(QStringLiteral("FIRMA_ADI"))});
    ComFirmalar->clear();
    ComFirmalar->addItem(QString());
    const int name = firms.fieldIndex(QStringLiteral("FIRMA_ADI"));
    for (int row = 0; row < firms.rowCount(); ++row)
        ComFirmalar->addItem(firms.displayTextAt(row, name));
    ComFirmalar->setCurrentIndex(0);
}

void TKullaniciYetkileri::openPermissionRow()
{
    // The first opening for an account creates its row, every flag unset; never for an
    // account that is gone.
    Dataset &permissions = requery(*DM->KullaniciYetkileriDB, PermissionRowSql,
                                  {{QStringLiteral("KullaniciNo"), KKunllaniciNo}});
    if (permissions.isEmpty())
        appendChildRow(permissions, accountOf(KKunllaniciNo), {{QStringLiteral("KullaniciNo"), KKunllaniciNo}});
}

// Every selector is written whose text differs from the flag as the editor read it, and
// only where the flag still holds that: a flag changed on another workstation since is
// reported, never restored. A row that is gone is written anew, while its account exists.
void TKullaniciYetkileri::FormClose()
{
    Dataset &permissions = *DM->KullaniciYetkileriDB;
    if (!m_flags.save(permissions, m_flags.values()))
        storeNewRow(permissions);
}

void TKullaniciYetkileri::storeNewRow(Dataset &permissions)
{
    FieldValues row{{QStringLiteral("KullaniciNo"), KKunllaniciNo}};
    row << m_flags.values();
    appendChildRow(permissions, accountOf(KKunllaniciNo), row);
}

void TKullaniciYetkileri::done(int result)
{
    // An account deleted meanwhile has no flags to store: the window closes after saying so.
    bool accountGone = false;
    const bool stored = runAction([&] {
        try {
            FormClose();
        } catch (const MissingParentError &) {
            accountGone = true;
            throw;
        }
    });
    if (stored || accountGone)
        QDialog::done(result);
}

// Assignments are written through the scratch dataset, so the list stays as it was when a write fails.
void TKullaniciYetkileri::SpeedButton2Click()
{
    // The first firm of the chosen name; none for the empty item, which is assigned without a firm.
    const QString firmNo = lookUp({QStringLiteral(" SELECT * FROM FIRMALAR WHERE FIRMA_ADI=:FIRMA_ADI ORDER BY KIMLIK")},
                                  {{QStringLiteral("FIRMA_ADI"), ComFirmalar->currentText()}})
                               .asString(QStringLiteral("KIMLIK"));
    Dataset &assignments = lookUp({QStringLiteral("SELECT * FROM KullaniciFirmalar WHERE KullaniciNo=:KullaniciNo")},
                                  {{QStringLiteral("KullaniciNo"), KKunllaniciNo}});
    appendRow(assignments, {{QStringLiteral("KullaniciNo"), KKunllaniciNo}, {QStringLiteral("FirmaNo"), firmNo}});
    loadAssignments();
}

void TKullaniciYetkileri::SpeedButton3Click()
{
    if (!confirmDeletion())
        return;
    const QString key = DM->KullaniciFirmalarDB->asString(QStringLiteral("Kimlik"));
    Dataset &assignment = lookUp({QStringLiteral("SELECT * FROM KullaniciFirmalar WHERE Kimlik=:Kimlik")},
                                 {{QStringLiteral("Kimlik"), key}});
    if (!assignment.isEmpty())
        assignment.remove();
    loadAssignments();
}
