#pragma once

#include "AppFixture.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QtTest>

#include <memory>

class DataGrid;
class QDialog;
class TKullaniciHesaplari;
class TKullaniciYetkileri;

// The accounts screen and the permission editor on a fresh database, driven as a user
// drives them, with the program's windows at hand for logging in afterwards.
class UsersFixture
{
public:
    static inline const QString Refusal = QStringLiteral("kayıt kilitli");

    UsersFixture();
    ~UsersFixture();

    AppFixture app;

    // Creates the accounts screen and shows it, as the main window does.
    TKullaniciHesaplari *openAccounts();
    TKullaniciHesaplari *accounts() const { return m_accounts; }
    void closeAccounts();
    // The permission editor of an account, shown on its own.
    std::unique_ptr<TKullaniciYetkileri> openEditor(qint64 userId);

    DataGrid *accountGrid() const;
    // Fills the entry panel and clicks the add button.
    void addAccount(const QString &type, const QString &name, const QString &password, const QString &displayName);
    // Double-clicks a cell of the account list; the screen it opens goes to `handler`.
    void doubleClickAccount(int row, const QString &field, const ScriptedDialogs::ScreenHandler &handler = {});

    // Logs in through a fresh login window (the program started again).
    void loginAgain(const QString &name, const QString &password);

    QVariant stored(const QString &sql) { return app.db.scalar(sql); }
    int count(const QString &table, const QString &where = QString()) { return app.db.count(table, where); }

private:
    QPointer<TKullaniciHesaplari> m_accounts;
};

// Double-clicks as a user does.
void doubleClick(QWidget *widget, QPoint at);
