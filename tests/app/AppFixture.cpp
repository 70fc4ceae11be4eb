/*
 * Sets up and drives one application test. The constructor points user settings at a temporary
 * folder before the database is made, then stores server settings that reach it. Helpers insert
 * users and permission rows straight into the database, and start, login and loginAsNewUser drive
 * the login window as a user would. The shell is released first in the destructor.
 */
#include "AppFixture.h"

#include "PasswordHash.h"
#include "Permissions.h"
#include "TDM.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Settings go to the test's own folder, never to the user's.
QString prepareSettingsFolder(const QTemporaryDir &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return folder.path();
}

QString hostText(const ConnectionSettings &settings)
{
    // A port of 0 or less leaves the host text alone; otherwise the result is "host:port".
    return settings.port > 0 ? QStringLiteral("%1:%2").arg(settings.host).arg(settings.port) : settings.host;
}

} // namespace

AppFixture::AppFixture(bool withSchema)
    : db((prepareSettingsFolder(m_settingsFolder), withSchema)), dialogs(ScriptedDialogs::install())
{
    storeSettings(testDatabaseSettings());
}

AppFixture::~AppFixture()
{
    m_shell.reset();
}

StoredServerSettings AppFixture::testDatabaseSettings() const
{
    const ConnectionSettings &s = db.settings();
    // An embedded database keeps only its file path, while server kinds carry host, user, password
    // and database name.
    if (s.kind == DatabaseKind::Embedded)
        return {DatabaseKind::Embedded, QString(), QString(), QString(), s.filePath};
    return {s.kind, hostText(s), s.user, s.password, s.database};
}

void AppFixture::storeSettings(const StoredServerSettings &values)
{
    ConnectionSettingsStore::write(values);
}

QString AppFixture::hashed(const QString &password)
{
    // The static cache lives for the whole process and is shared by every fixture.
    static QHash<QString, QString> cache;
    if (!cache.contains(password))
        cache.insert(password, PasswordHash::hash(password));
    return cache.value(password);
}

qint64 AppFixture::addUser(const QString &name, const QString &storedPassword, const QString &type,
                           const QString &displayName)
{
    QSqlQuery query(db.checkConnection());
    query.prepare(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, SIFRE, TURU, GORUNEN_AD) VALUES (?, ?, ?, ?)"));
    query.addBindValue(name);
    query.addBindValue(storedPassword);
    query.addBindValue(type);
    query.addBindValue(displayName);
    if (!query.exec())
        qFatal("addUser: %s", qPrintable(query.lastError().text()));
    // The new row's id is taken as the largest KIMLIK, which holds only while this test is the one
    // inserting.
    return db.scalar(QStringLiteral("SELECT MAX(KIMLIK) FROM KULLANICILAR")).toLongLong();
}

// Column names come from the flag keys and are pasted into the SQL text, while the values are
// bound. KullaniciNo is bound as the id's decimal text.
void AppFixture::addPermissions(qint64 userId, const QHash<QString, QString> &flags)
{
    QStringList columns{QStringLiteral("KullaniciNo")};
    QVariantList values{QString::number(userId)};
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        columns << it.key();
        values << it.value();
    }
    QSqlQuery query(db.checkConnection());
    query.prepare(QStringLiteral("INSERT INTO KullaniciYetkileri (%1) VALUES (%2)")
                      .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("addPermissions: %s", qPrintable(query.lastError().text()));
}

AppShell &AppFixture::start()
{
    m_shell = std::make_unique<AppShell>();
    m_shell->KullaniciGiris.show();
    // A window that never appears only produces a warning; the test goes on.
    if (!QTest::qWaitForWindowExposed(&m_shell->KullaniciGiris))
        qWarning("the login window was not exposed");
    // The window checks the database right after it is shown.
    QCoreApplication::processEvents();
    return *m_shell;
}

void AppFixture::login(const QString &name, const QString &password)
{
    ScreenFixture::retype(control<QLineEdit>(QStringLiteral("editKULLANICI_ADI")), name);
    ScreenFixture::retype(control<QLineEdit>(QStringLiteral("edtSIFRE")), password);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("SPED_BTN_1")), Qt::LeftButton);
}

void AppFixture::loginAsNewUser(const QString &type)
{
    // Each call adds a new user named kullanici with password parola, and the shell is started
    // only if it is not running yet.
    const qint64 id = addUser(QStringLiteral("kullanici"), hashed(QStringLiteral("parola")), type,
                              QStringLiteral("Test Kullanıcısı"));
    QHash<QString, QString> flags;
    for (const QString &flag : Permissions::flagNames())
        flags.insert(flag, Permissions::Yes);
    addPermissions(id, flags);
    if (!m_shell)
        start();
    login(QStringLiteral("kullanici"), QStringLiteral("parola"));
}
