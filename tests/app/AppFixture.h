#pragma once

#include "AppShell.h"
#include "ConnectionSettingsStore.h"
#include "ScreenFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QHash>
#include <QTemporaryDir>

#include <memory>

// One screen test of the shell: the user settings in a private folder, a fresh database
// and DM, stored server settings naming that database, scripted dialogs, and the
// program's windows as start-up creates them.
class AppFixture
{
    // First, so the settings folder exists before the database and settings are made.
    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_scratch;

public:
    explicit AppFixture(bool withSchema = true);
    ~AppFixture();

    TestDatabase db;
    ScriptedDialogs &dialogs;

    // The stored settings that reach the test database.
    StoredServerSettings testDatabaseSettings() const;
    void storeSettings(const StoredServerSettings &values);
    QString settingsFolder() const { return m_settingsFolder.path(); }
    QString scratchFolder() const { return m_scratch.path(); }

    // A KULLANICILAR row; the password is stored as given (a hash or a clear text).
    qint64 addUser(const QString &name, const QString &storedPassword,
                   const QString &type = QStringLiteral("Kullanıcı"), const QString &displayName = QString());
    // The user's KullaniciYetkileri row; flags left out are NULL.
    void addPermissions(qint64 userId, const QHash<QString, QString> &flags);
    // Argon2id hash of a password, computed once per test run.
    static QString hashed(const QString &password);

    // Creates the windows and shows the login window as start-up does.
    AppShell &start();
    AppShell &shell() { return *m_shell; }
    // Types the two boxes (replacing their text) and clicks "Giriş".
    void login(const QString &name, const QString &password);
    // A user of the type with every permission "Evet", logged in through the screen.
    void loginAsNewUser(const QString &type);

    template <typename T>
    T *control(const QString &name)
    {
        T *found = m_shell->KullaniciGiris.findChild<T *>(name);
        if (!found)
            found = m_shell->anasayfa().findChild<T *>(name);
        return found;
    }

private:
    std::unique_ptr<AppShell> m_shell;
};
