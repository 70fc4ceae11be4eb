#include "ScreenFixture.h"

#include "ActiveWindow.h"
#include "DataGrid.h"
#include "Permissions.h"
#include "TDM.h"
#include "Today.h"
#include "WindowPlacement.h"

#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>

ScreenFixture::ScreenFixture(const QString &gridName, const QString &table)
    : m_gridName(gridName), m_table(table)
{
    m_db = std::make_unique<TestDatabase>();
    m_dialogs = &ScriptedDialogs::install();
    Today::fix(Today);
    // Window placements go to a settings file of the tests' own; every test starts without one.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Norvexa"), QStringLiteral("Tavrelo")).remove(WindowPlacement::Group);

    TDM &dm = m_db->dm();
    dm.KKullanci = QStringLiteral("ayse");
    dm.KGorunenAd = UserName;
    dm.KKunllaniciNo = QStringLiteral("7");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

ScreenFixture::~ScreenFixture()
{
    delete m_screen;
    Today::fix(QDate());
}

bool ScreenFixture::activate(QWidget *window)
{
    return makeActive(window);
}

void ScreenFixture::type(QWidget *widget, const QString &text)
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

DataGrid *ScreenFixture::grid() const
{
    return find<DataGrid>(m_gridName);
}

void ScreenFixture::click(const QString &buttonName)
{
    auto *button = find<QToolButton>(buttonName);
    QVERIFY(button);
    QVERIFY2(button->isVisible(), qPrintable(buttonName + " is hidden"));
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList ScreenFixture::listed(const QString &field) const
{
    QStringList result;
    DataGrid *view = grid();
    for (int row = 0; row < view->model()->rowCount(); ++row)
        result << shown(row, field);
    return result;
}

QString ScreenFixture::shown(int row, const QString &field) const
{
    return grid()->cellIndex(row, field).data().toString();
}

int ScreenFixture::countRows(const QString &where)
{
    return stored("SELECT COUNT(*) FROM " + m_table + (where.isEmpty() ? QString() : " WHERE " + where)).toInt();
}
