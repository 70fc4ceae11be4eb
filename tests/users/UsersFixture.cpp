/*
 * Drives the accounts screen and the permission editor the way a user does, finding widgets by
 * object name, on the fresh database and program windows held by the AppFixture member.
 * openAccounts must run before accountGrid, addAccount or doubleClickAccount, because they all
 * work on the screen it stored. closeAccounts deletes that screen, and the QPointer then reads
 * null, so the destructor's delete does nothing.
 */
#include "UsersFixture.h"

#include "DataGrid.h"
#include "TDM.h"
#include "TKullaniciHesaplari.h"
#include "TKullaniciYetkileri.h"


UsersFixture::UsersFixture()
{
    // Qt's test mode points the standard locations at test-only folders, so the program's settings
    // and files stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

UsersFixture::~UsersFixture()
{
    delete m_accounts;
    // DM is program-wide, so the next test starts with no one logged in.
    if (DM)
        DM->clearCurrentUser();
}

TKullaniciHesaplari *UsersFixture::openAccounts()
{
    // Replaces any earlier pointer, so call closeAccounts first when reopening.
    m_accounts = new TKullaniciHesaplari();
    ScreenFixture::show(m_accounts);
    return m_accounts;
}

void UsersFixture::closeAccounts()
{
    m_accounts->close();
    delete m_accounts;
}

std::unique_ptr<TKullaniciYetkileri> UsersFixture::openEditor(qint64 userId)
{
    // The caller owns the editor. The account number is given as text before the screen is shown.
    auto editor = std::make_unique<TKullaniciYetkileri>();
    editor->KKunllaniciNo = QString::number(userId);
    ScreenFixture::show(editor.get());
    return editor;
}

DataGrid *UsersFixture::accountGrid() const
{
    return ScreenFixture::find<DataGrid>(m_accounts, QStringLiteral("cxGridDBTableView1"));
}

void UsersFixture::addAccount(const QString &type, const QString &name, const QString &password,
                              const QString &displayName)
{
    auto *kind = ScreenFixture::find<QComboBox>(m_accounts, QStringLiteral("ComTuru"));
    // findText gives -1 for an unknown type, which leaves the combo with no current item.
    kind->setCurrentIndex(kind->findText(type));
    ScreenFixture::type(m_accounts, QStringLiteral("EditKullaniciAdi"), name);
    ScreenFixture::type(m_accounts, QStringLiteral("EditKullaniciSifre"), password);
    ScreenFixture::type(m_accounts, QStringLiteral("EditGorunenAd"), displayName);
    ScreenFixture::click(m_accounts, QStringLiteral("SpeedButton1"));
}

void UsersFixture::doubleClickAccount(int row, const QString &field, const ScriptedDialogs::ScreenHandler &handler)
{
    // The handler is registered before the click because the screen opens during the double-click.
    if (handler)
        app.dialogs.onExec(handler);
    DataGrid *grid = accountGrid();
    const QModelIndex cell = grid->cellIndex(row, field);
    // An empty list has no cell: the click lands on the empty grid.
    const QPoint at = cell.isValid() ? grid->visualRect(cell).center() : QPoint(20, 20);
    doubleClick(grid->viewport(), at);
}

void doubleClick(QWidget *widget, QPoint at)
{
    // A window system delivers the first click, then the double-click; QTest sends only the latter.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

void UsersFixture::loginAgain(const QString &name, const QString &password)
{
    // Clearing first means that after a refused login DM holds no user, which the tests check.
    DM->clearCurrentUser();
    app.start();
    app.login(name, password);
}

