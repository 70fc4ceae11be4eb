#include "VehicleFixture.h"

#include "DataGrid.h"
#include "Permissions.h"
#include "TDM.h"
#include "Today.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>

VehicleFixture::VehicleFixture(bool withVehicles)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    m_db = std::make_unique<TestDatabase>();
    m_dialogs = &ScriptedDialogs::install();
    Today::fix(Today);

    if (withVehicles) {
        m_db->exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, DURUMU, KASKO_BITIS_TARIHI, SIGORTA_BITIS_TARIHI,"
                   " MUAYENE_BITIS_TARIHI, MARKA_MODEL) VALUES"
                   " ('34DEF34', 'Nuri Bey', 'Aktif', NULL, '2027-01-01 00:00:00', '2026-04-15 00:00:00', 'Otokar Sultan'),"
                   " ('34ABC12', 'Kemal Usta', 'Aktif', '2026-03-10 00:00:00', '2026-03-15 00:00:00',"
                   "  '2026-04-14 00:00:00', 'Isuzu Turquoise'),"
                   " ('06XYZ99', 'Selim Ağa', 'Aktif', '2027-06-30 00:00:00', '2027-06-30 00:00:00',"
                   "  '2027-06-30 00:00:00', 'Ford Transit'),"
                   " ('35KL001', 'Pasif Bey', 'Pasif', '2025-12-31 00:00:00', NULL, NULL, 'Fiat Doblo'),"
                   " ('34A%B1', 'Yüzde Bey', 'Aktif', NULL, NULL, NULL, NULL),"
                   " ('34A_B2', 'Alt Çizgi', 'Aktif', NULL, NULL, NULL, NULL)");
        m_db->exec("INSERT INTO GUZERGAHLAR (GUZERGAH, PLAKA, ARAC_SAHIBI) VALUES ('Sabah', '34ABC12', 'Kemal Usta')");
    }

    TDM &dm = m_db->dm();
    dm.KKullanci = QStringLiteral("ayse");
    dm.KGorunenAd = QStringLiteral("Ayşe Yılmaz");
    dm.KKunllaniciNo = QStringLiteral("7");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

VehicleFixture::~VehicleFixture()
{
    delete m_list;
    Today::fix(QDate());
}

TAracKayit *VehicleFixture::open(bool needingAttention)
{
    m_list = new TAracKayit();
    m_list->FBelgeUyari = needingAttention;
    m_list->show();
    activate(m_list);
    return m_list;
}

DataGrid *VehicleFixture::grid() const
{
    return m_list->findChild<DataGrid *>(QStringLiteral("cxGridYS_LISTEDBTableView1"));
}

QLineEdit *VehicleFixture::searchBox() const
{
    return m_list->findChild<QLineEdit *>(QStringLiteral("EditPlaka"));
}

void VehicleFixture::click(QWidget *window, const QString &buttonName)
{
    auto *button = window->findChild<QToolButton *>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QVERIFY2(button->isVisible(), qPrintable(buttonName + " is hidden"));
    QTest::mouseClick(button, Qt::LeftButton);
}

bool VehicleFixture::activate(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) {
        qWarning("%s did not become the active window", qPrintable(window->objectName()));
        return false;
    }
    return true;
}

int VehicleFixture::withEditor(const QString &listButton, const std::function<void(TAracKayitEkle *)> &drive)
{
    int result = -1;
    m_dialogs->onExec([&](QDialog *dialog) -> int {
        auto *editor = qobject_cast<TAracKayitEkle *>(dialog);
        if (!editor || !activate(editor))
            return QDialog::Rejected;
        drive(editor);
        return result = editor->result();
    });
    click(m_list, listButton);
    return result;
}

QStringList VehicleFixture::listed(const QString &field) const
{
    QStringList result;
    for (int row = 0; row < grid()->model()->rowCount(); ++row)
        result << shown(row, field);
    return result;
}

QString VehicleFixture::shown(int row, const QString &field) const
{
    return cell(row, field, Qt::DisplayRole).toString();
}

QVariant VehicleFixture::cell(int row, const QString &field, int role) const
{
    return grid()->cellIndex(row, field).data(role);
}

int VehicleFixture::rowOf(const QString &plate) const
{
    const int row = int(listed(QStringLiteral("PLAKA")).indexOf(plate));
    if (row < 0)
        qWarning("no listed row for %s", qPrintable(plate));
    return row;
}

int VehicleFixture::count(const QString &where)
{
    return stored(QStringLiteral("SELECT COUNT(*) FROM ARACLAR") + (where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

void VehicleFixture::refuseWrites(const QString &operation)
{
    if (TestDatabase::isPostgres()) {
        m_db->exec("CREATE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION 'kayıt kilitli'; END $$");
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON ARACLAR FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_write()").arg(operation));
    } else {
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON ARACLAR "
                                  "BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END").arg(operation));
    }
}

void VehicleFixture::setSetting(const QString &key, const QVariant &value)
{
    QSettings(QStringLiteral("Norvexa"), QStringLiteral("Tavrelo")).setValue(key, value);
}
