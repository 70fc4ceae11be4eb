/*
 * Sets up each screen test and drives widgets the way a user would. The constructor creates a test
 * database logged in through an account, installs scripted dialogs, fixes today's date, clears
 * saved window placements and sets every permission flag for the logged-in user; the destructor
 * deletes the screen and resets the date. The helpers find controls by object name, type key by
 * key and click buttons, failing the test through QVERIFY when a control is missing or unusable.
 */
#include "ScreenFixture.h"

#include "ActiveWindow.h"
#include "DataGrid.h"
#include "Permissions.h"
#include "TDM.h"
#include "Today.h"
#include "UserSettings.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>

ScreenFixture::ScreenFixture(const QString &gridName, const QString &table)
    : m_gridName(gridName), m_table(table)
{
    // On PostgreSQL the screens work as a staff administrator's own login, as on a prepared server.
    m_db = std::make_unique<TestDatabase>(true, TestDatabase::Access::AccountLogin);
    m_dialogs = &ScriptedDialogs::install();
    Today::fix(Today);
    // Window placements go to a settings file of the tests' own; every test starts without one.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(UserSettings::Organisation, UserSettings::Application).remove(WindowPlacement::Group);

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
    // Resets the date fixed in the constructor, so it does not carry into the next fixture.
    Today::fix(QDate());
}

bool ScreenFixture::activate(QWidget *window)
{
    return makeActive(window);
}

void ScreenFixture::show(QWidget *window)
{
    window->show();
    activate(window);
}

void ScreenFixture::type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII goes through keyClick, which maps it to key codes; any other character, such as
        // "ş", is sent as a press and release of Key_unknown carrying just its text, which a
        // QLineEdit still inserts.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::KeyAction::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void ScreenFixture::retype(QLineEdit *box, const QString &text)
{
    // A failed QVERIFY returns from this helper only; the caller keeps running, though the test is
    // already marked failed.
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    type(box, text);
}

void ScreenFixture::type(QWidget *window, const QString &boxName, const QString &text)
{
    QWidget *target = find<QWidget>(window, boxName);
    QVERIFY2(target, qPrintable(boxName));
    // An editable combo box is typed into through its line edit; a non-editable one has none, so
    // the check below fails.
    if (auto *combo = qobject_cast<QComboBox *>(target))
        target = combo->lineEdit();
    auto *box = qobject_cast<QLineEdit *>(target);
    QVERIFY2(box, qPrintable(boxName + " is no text box"));
    retype(box, text);
}

void ScreenFixture::click(const QWidget *window, const QString &buttonName)
{
    auto *button = find<QToolButton>(window, buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    // A hidden button is refused, since a user could not click it.
    QVERIFY2(button->isVisible(), qPrintable(buttonName + " is hidden"));
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList ScreenFixture::listed(const DataGrid *grid, const QString &field)
{
    QStringList result;
    // Reads through the grid's own cell index, so the text is what the grid shows, in row order.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        result << grid->cellIndex(row, field).data().toString();
    return result;
}

QString ScreenFixture::shown(int row, const QString &field) const
{
    return grid()->cellIndex(row, field).data().toString();
}

QStringList ScreenFixture::items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}
