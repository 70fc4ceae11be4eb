#include "CashFixture.h"

#include "DataGrid.h"
#include "Permissions.h"
#include "TDM.h"
#include "TNakitGirisCikisEkle.h"
#include "Today.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

CashFixture::CashFixture()
{
    m_db = std::make_unique<TestDatabase>();
    m_dialogs = &ScriptedDialogs::install();
    Today::fix(Today);

    const QStringList rows = {
        "INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC12', 'Kemal Usta'), ('06XYZ99', 'Selim Ağa'),"
        " ('34İK001', 'İsmail Kaya')",
        "INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, ODEME_TURU, FIS_TARIHI, ACIKLAMA, FIS_NO, EKLEYEN, YIL, AY,"
        " ARAC_SAHIBI) VALUES"
        " ('Yakıt Fişi', '34ABC12', 150.5, 'Nakit', '2026-03-15 00:00:00', 'mazot', '1', 'Ali', '2026', 'Mart', 'Kemal Usta'),"
        " ('Nakit Avans', '34ABC12', 1000, 'Havale', '2026-03-15 23:59:59', 'avans', '2', 'Ali', '2026', 'Mart', 'Kemal Usta'),"
        " ('Diğer Giderler', '34%_''X', 75, 'Nakit', '2026-03-15 12:00:00', '', '3', 'Ali', '2026', 'Mart', ''),"
        " ('Trafik Cezası', '06XYZ99', 250, 'Nakit', '2026-03-14 10:00:00', 'ceza', '4', 'Ali', '2026', 'Mart', 'Selim Ağa'),"
        " ('Diğer Giderler', '34İK001', 40, 'Nakit', '2026-03-16 00:00:00', 'yıkama', '5', 'Ali', '2026', 'Mart',"
        " 'İsmail Kaya')",
    };
    for (const QString &sql : rows)
        m_db->exec(sql);

    TDM &dm = m_db->dm();
    dm.KKullanci = QStringLiteral("ayse");
    dm.KGorunenAd = UserName;
    dm.KKunllaniciNo = QStringLiteral("7");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

CashFixture::~CashFixture()
{
    delete m_screen;
    Today::fix(QDate());
}

TNakitGirisCikis *CashFixture::open()
{
    m_screen = new TNakitGirisCikis();
    m_screen->show();
    activate(m_screen);
    return m_screen;
}

bool CashFixture::activate(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) {
        qWarning("%s did not become the active window", qPrintable(window->objectName()));
        return false;
    }
    return true;
}

void CashFixture::type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::KeyAction::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

DataGrid *CashFixture::grid() const
{
    return find<DataGrid>(QStringLiteral("cxGridYS_LISTEDBTableView1"));
}

void CashFixture::click(const QString &buttonName)
{
    auto *button = find<QToolButton>(buttonName);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void CashFixture::setDate(const QString &pickerName, const QDate &date)
{
    find<QDateEdit>(pickerName)->setDate(date);
}

void CashFixture::typePlate(const QString &text)
{
    auto *edit = find<QLineEdit>(QStringLiteral("EditPalaka"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    type(edit, text);
}

void CashFixture::addVoucher(const std::function<void(TNakitGirisCikisEkle *)> &drive)
{
    m_dialogs->onExec([drive](QDialog *dialog) -> int {
        auto *entry = qobject_cast<TNakitGirisCikisEkle *>(dialog);
        if (!entry || !activate(entry))
            return QDialog::Rejected;
        drive(entry);
        return entry->result();
    });
    click(QStringLiteral("SpeedEkle"));
}

QStringList CashFixture::listed(const QString &field) const
{
    QStringList result;
    DataGrid *view = grid();
    for (int row = 0; row < view->model()->rowCount(); ++row)
        result << shown(row, field);
    return result;
}

QString CashFixture::shown(int row, const QString &field) const
{
    return grid()->cellIndex(row, field).data().toString();
}

int CashFixture::count(const QString &where)
{
    return stored(QStringLiteral("SELECT COUNT(*) FROM NAKIT_HAREKET") + (where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}
