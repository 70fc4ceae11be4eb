#include "UsersFixture.h"

#include "ActiveWindow.h"
#include "DataGrid.h"
#include "TDM.h"
#include "TKullaniciHesaplari.h"
#include "TKullaniciYetkileri.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

UsersFixture::UsersFixture()
{
    QStandardPaths::setTestModeEnabled(true);
}

UsersFixture::~UsersFixture()
{
    delete m_accounts;
    if (DM)
        DM->clearCurrentUser();
}

TKullaniciHesaplari *UsersFixture::openAccounts()
{
    m_accounts = new TKullaniciHesaplari();
    m_accounts->show();
    makeActive(m_accounts);
    return m_accounts;
}

void UsersFixture::closeAccounts()
{
    m_accounts->close();
    delete m_accounts;
}

std::unique_ptr<TKullaniciYetkileri> UsersFixture::openEditor(qint64 userId)
{
    auto editor = std::make_unique<TKullaniciYetkileri>();
    editor->KKunllaniciNo = QString::number(userId);
    editor->show();
    makeActive(editor.get());
    return editor;
}

DataGrid *UsersFixture::accountGrid() const
{
    return find<DataGrid>(m_accounts, QStringLiteral("cxGridDBTableView1"));
}

void UsersFixture::addAccount(const QString &type, const QString &name, const QString &password,
                              const QString &displayName)
{
    auto *kind = find<QComboBox>(m_accounts, QStringLiteral("ComTuru"));
    kind->setCurrentIndex(kind->findText(type));
    typeInto(find<QLineEdit>(m_accounts, QStringLiteral("EditKullaniciAdi")), name);
    typeInto(find<QLineEdit>(m_accounts, QStringLiteral("EditKullaniciSifre")), password);
    typeInto(find<QLineEdit>(m_accounts, QStringLiteral("EditGorunenAd")), displayName);
    QTest::mouseClick(find<QToolButton>(m_accounts, QStringLiteral("SpeedButton1")), Qt::LeftButton);
}

void UsersFixture::doubleClickAccount(int row, const QString &field, const ScriptedDialogs::ScreenHandler &handler)
{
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

QStringList UsersFixture::shown(const DataGrid *grid, const QString &field)
{
    QStringList result;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        result << grid->cellIndex(row, field).data(Qt::DisplayRole).toString();
    return result;
}

QStringList UsersFixture::items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

void UsersFixture::loginAgain(const QString &name, const QString &password)
{
    DM->clearCurrentUser();
    app.start();
    app.login(name, password);
}

int UsersFixture::count(const QString &table, const QString &where)
{
    return stored(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

void UsersFixture::refuseWrites(const QString &table, const QString &operation)
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, operation).toLower();
    if (TestDatabase::isPostgres()) {
        app.db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$ BEGIN RAISE EXCEPTION '%1'; END $$")
                        .arg(Refusal));
        app.db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION refuse_write()")
                        .arg(trigger, operation, table));
    } else {
        app.db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                        .arg(trigger, operation, table, Refusal));
    }
}

void UsersFixture::allowWrites(const QString &table, const QString &operation)
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, operation).toLower();
    app.db.exec(TestDatabase::isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, table)
                                           : QStringLiteral("DROP TRIGGER %1").arg(trigger));
}
