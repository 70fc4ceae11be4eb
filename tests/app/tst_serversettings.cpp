/*
 * Tests the TSunucu settings screen and ConnectionSettingsStore. The screen writes QSettings
 * values under the store's keys, each passed through TCrypt::Encripta. read() returns the stored
 * form, and load() turns it into ConnectionSettings with defaults applied. Every test builds its
 * own AppFixture, and initTestCase turns on Qt's standard-path test mode first. Form collects the
 * screen's widgets by object name, chooseKind picks a kind by its item data, and settings() opens
 * the same file the store uses.
 */
#include "AppFixture.h"

#include "Crypt.h"
#include "Errors.h"
#include "TDM.h"
#include "Connection.h"
#include "TSunucu.h"
#include "UserSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// Lets QTest::addColumn and QFETCH carry these structs as row data.
Q_DECLARE_METATYPE(StoredServerSettings)
Q_DECLARE_METATYPE(ConnectionSettings)

class ServerSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void emptyServerWritesNothing();
    void valuesAreWrittenScrambled();
    void onlyTheServerFilledWritesEveryValue();
    void embeddedKindNeedsNoServer();
    void opensWithTheStoredValuesAndFixingOneKeepsTheOthers();
    void storedValuesBecomeTheConnection_data();
    void storedValuesBecomeTheConnection();
    void unknownKindIsNamed();
    void settingsWithoutKindReadAsSqlServerWhenTheyNameAServer();
    void loginConnectsWithTheSettingsSavedThroughTheScreen();
    void storedPasswordIsNeverShownAndStaysWithItsServer_data();
    void storedPasswordIsNeverShownAndStaysWithItsServer();
    void settingsFileIsOwnerOnly();
    void verifyFullNeedsARootCertificate();
    void accountLoginsStoreNoUserOrPassword();

private:
    struct Form
    {
        // Pointers into one dialog, valid only while it lives. findChild gives null for a name the
        // dialog does not have.
        QComboBox *kind;
        QLineEdit *server, *user, *password, *database;
        QComboBox *ssl;
        QLineEdit *caFile;
        QPushButton *save;
    };
    static Form formOf(QDialog &screen);
    static void chooseKind(Form &form, DatabaseKind kind);
    // Returns a fresh QSettings each call. Instances in one process share their values, so writes
    // made through one are seen by the store.
    static QSettings settings() { return QSettings(UserSettings::Organisation, UserSettings::Application); }
};

void ServerSettingsTest::initTestCase()
{
    // Turned on before any fixture or settings file is touched, so the tests use Qt's test
    // locations for standard paths.
    QStandardPaths::setTestModeEnabled(true);
}

void ServerSettingsTest::cleanup()
{
    // DM exists only once a test has started the program, so it may be null here.
    if (DM)
        DM->clearCurrentUser();
}

ServerSettingsTest::Form ServerSettingsTest::formOf(QDialog &screen)
{
    return {screen.findChild<QComboBox *>("ComSURUCU"), screen.findChild<QLineEdit *>("edtSUNUCU"),
            screen.findChild<QLineEdit *>("edtKULLANICI"), screen.findChild<QLineEdit *>("edtSIFRE1"),
            screen.findChild<QLineEdit *>("edtDATA"), screen.findChild<QComboBox *>("ComSSL"),
            screen.findChild<QLineEdit *>("edtSERTIFIKA"), screen.findChild<QPushButton *>("SPED_BTN_1")};
}

void ServerSettingsTest::chooseKind(Form &form, DatabaseKind kind)
{
    // The kind is found by its int item data. A kind the box does not offer gives -1, which clears
    // the choice.
    form.kind->setCurrentIndex(form.kind->findData(int(kind)));
}

void ServerSettingsTest::emptyServerWritesNothing()
{
    AppFixture app;
    // The file is removed first, so an empty key list afterwards proves the save wrote nothing.
    QFile::remove(settings().fileName());
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    chooseKind(form, DatabaseKind::PostgreSql);
    ScreenFixture::retype(form.user, "tavrelo");
    ScreenFixture::retype(form.password, "Gizli");
    ScreenFixture::retype(form.database, "TOLVAN");
    QTest::mouseClick(form.save, Qt::LeftButton);
    QCOMPARE(app.dialogs.messages(), QStringList{TSunucu::NoServerMessage});
    QVERIFY(settings().allKeys().isEmpty());
    QVERIFY(screen.isVisible());
    // The screen stays open with the Rejected result, because saving without a server stopped at
    // the message.
    QCOMPARE(screen.result(), int(QDialog::Rejected));
}

void ServerSettingsTest::valuesAreWrittenScrambled()
{
    AppFixture app;
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Sunucu"));
    QCOMPARE(form.password->echoMode(), QLineEdit::Password);
    chooseKind(form, DatabaseKind::PostgreSql);
    ScreenFixture::retype(form.server, "db.example:5433");
    ScreenFixture::retype(form.user, "müdür");
    ScreenFixture::retype(form.password, "P'ass-Ş");
    ScreenFixture::retype(form.database, "TOLVAN_2");
    // The SSL box starts on Default, and the root certificate box is enabled only once VerifyFull
    // is chosen.
    QCOMPARE(form.ssl->currentData().toInt(), int(SslMode::Default));
    QVERIFY(!form.caFile->isEnabled());
    form.ssl->setCurrentIndex(form.ssl->findData(int(SslMode::VerifyFull)));
    QVERIFY(form.caFile->isEnabled());
    // The name holds a space, an apostrophe and a Turkish letter. The file has only a header line,
    // enough to exist and be readable.
    const QString rootCertificate = app.scratchFolder() + "/kök sertifika's.crt";
    QFile certificate(rootCertificate);
    QVERIFY(certificate.open(QIODevice::WriteOnly));
    certificate.write("-----BEGIN CERTIFICATE-----\n");
    certificate.close();
    ScreenFixture::retype(form.caFile, rootCertificate);
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY(app.dialogs.shown().isEmpty());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QVERIFY(!screen.isVisible());

    const QSettings stored = settings();
    // The kind and the SSL mode are stored as text ("PostgreSQL", "verify-full"), not as enum
    // numbers.
    const QList<QPair<QString, QString>> expected = {
        {ConnectionSettingsStore::ServerKey, "db.example:5433"},
        {ConnectionSettingsStore::UserKey, "müdür"},
        {ConnectionSettingsStore::PasswordKey, "P'ass-Ş"},
        {ConnectionSettingsStore::DatabaseKey, "TOLVAN_2"},
        {ConnectionSettingsStore::KindKey, "PostgreSQL"},
        {ConnectionSettingsStore::SslKey, "verify-full"},
        {ConnectionSettingsStore::CaFileKey, rootCertificate},
    };
    for (const auto &[key, text] : expected) {
        const QString raw = stored.value(key).toString();
        QCOMPARE(raw, TCrypt::Encripta(text));
        // The raw value must not hold even the first three characters of the plain text. For
        // example, "müd" may not appear in the stored user.
        QVERIFY(!raw.contains(text.left(3)));
    }
    // Turkish letters come back as typed.
    QCOMPARE(ConnectionSettingsStore::read().user, QStringLiteral("müdür"));
    QCOMPARE(ConnectionSettingsStore::read().password, QStringLiteral("P'ass-Ş"));
    QCOMPARE(ConnectionSettingsStore::load().ssl, SslMode::VerifyFull);
    // Opened again, the screen offers the stored SSL mode.
    TSunucu again;
    QCOMPARE(formOf(again).ssl->currentData().toInt(), int(SslMode::VerifyFull));
    // The user bits mirror the owner bits for the file's owner, so they are masked off and the
    // rest must be exactly owner read and write.
    QCOMPARE(QFile::permissions(stored.fileName()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void ServerSettingsTest::onlyTheServerFilledWritesEveryValue()
{
    AppFixture app;
    QFile::remove(settings().fileName());
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    chooseKind(form, DatabaseKind::SqlServer);
    ScreenFixture::retype(form.server, "sunucu");
    QTest::mouseClick(form.save, Qt::LeftButton);
    const QSettings stored = settings();
    QCOMPARE(stored.value(ConnectionSettingsStore::ServerKey).toString(), TCrypt::Encripta("sunucu"));
    // With only the server typed, the user, password and database keys still exist, each holding
    // an empty string.
    for (const QString &key : {ConnectionSettingsStore::UserKey, ConnectionSettingsStore::PasswordKey,
                               ConnectionSettingsStore::DatabaseKey}) {
        QVERIFY(stored.contains(key));
        QCOMPARE(stored.value(key).toString(), QString());
    }
    const ConnectionSettings connection = ConnectionSettingsStore::load();
    QCOMPARE(connection.kind, DatabaseKind::SqlServer);
    // The empty stored database becomes TOLVAN only when load() builds the connection.
    QCOMPARE(connection.database, QStringLiteral("TOLVAN"));
}

void ServerSettingsTest::embeddedKindNeedsNoServer()
{
    AppFixture app;
    // The values run kind, server, user, password, database, SSL mode, as in the other
    // storeSettings calls.
    app.storeSettings({DatabaseKind::PostgreSql, "eski", "u", "p", "d", SslMode::Require});
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    QCOMPARE(form.kind->currentData().toInt(), int(DatabaseKind::PostgreSql)); // offers the stored kind
    QVERIFY(form.server->isEnabled());
    chooseKind(form, DatabaseKind::Embedded);
    // Choosing Embedded disables the server, user, password and SSL boxes.
    QVERIFY(!form.server->isEnabled() && !form.user->isEnabled() && !form.password->isEnabled());
    QVERIFY(!form.ssl->isEnabled());
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY(app.dialogs.shown().isEmpty());
    const StoredServerSettings stored = ConnectionSettingsStore::read();
    QCOMPARE(stored.kind, DatabaseKind::Embedded);
    QVERIFY(stored.server.isEmpty() && stored.user.isEmpty() && stored.password.isEmpty());
    // Saving as Embedded clears the server fields and puts SSL back to Default, even though
    // Require was stored before.
    QCOMPARE(stored.ssl, SslMode::Default);
}

void ServerSettingsTest::opensWithTheStoredValuesAndFixingOneKeepsTheOthers()
{
    AppFixture app;
    // 254 x's plus an apostrophe, 255 characters in all.
    const QString longName = QString(254, QLatin1Char('x')) + QLatin1Char('\'');
    app.storeSettings({DatabaseKind::PostgreSql, "db.example:5433", "müdürr", "P'ass-Ş", longName, SslMode::Require});
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    QCOMPARE(form.kind->currentData().toInt(), int(DatabaseKind::PostgreSql));
    QCOMPARE(form.server->text(), QString("db.example:5433"));
    QCOMPARE(form.user->text(), QString("müdürr"));
    // The stored password is never put in the box: it only says that one is stored.
    QCOMPARE(form.password->text(), QString());
    QCOMPARE(form.password->placeholderText(), TSunucu::StoredPasswordHint);
    QCOMPARE(form.database->text(), longName);
    QCOMPARE(form.ssl->currentData().toInt(), int(SslMode::Require));
    QCOMPARE(form.password->echoMode(), QLineEdit::Password);

    // Only the user is changed. Every other value, including the password that was never shown,
    // must come back as stored.
    ScreenFixture::retype(form.user, "müdür");
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY(app.dialogs.shown().isEmpty());
    const StoredServerSettings stored = ConnectionSettingsStore::read();
    QCOMPARE(stored.server, QString("db.example:5433"));
    QCOMPARE(stored.user, QString("müdür"));
    QCOMPARE(stored.password, QString("P'ass-Ş"));
    QCOMPARE(stored.database, longName);
    QCOMPARE(stored.kind, DatabaseKind::PostgreSql);
    QCOMPARE(stored.ssl, SslMode::Require);
}

void ServerSettingsTest::storedValuesBecomeTheConnection_data()
{
    QTest::addColumn<StoredServerSettings>("stored");
    QTest::addColumn<ConnectionSettings>("expected");
    // A bare embedded file name is expected to land in this folder; a full path is kept as given.
    const QString dataFolder = QFileInfo(ConnectionSettings::defaultEmbeddedPath()).path();
    auto server = [](DatabaseKind kind, const QString &host, int port, const QString &database) {
        ConnectionSettings s;
        s.kind = kind;
        s.host = host;
        s.port = port;
        s.user = "u";
        s.password = "p";
        s.database = database;
        return s;
    };
    auto embedded = [](const QString &file) {
        ConnectionSettings s;
        s.filePath = file;
        return s;
    };
    QTest::newRow("nothing stored") << StoredServerSettings{} << embedded(QString());
    // "firma.sqlite" becomes dataFolder + "/firma.sqlite", while "/srv/t.sqlite" is left
    // unchanged.
    QTest::newRow("embedded file name") << StoredServerSettings{DatabaseKind::Embedded, "", "", "", "firma.sqlite"}
                                        << embedded(dataFolder + "/firma.sqlite");
    QTest::newRow("embedded full path") << StoredServerSettings{DatabaseKind::Embedded, "", "", "", "/srv/t.sqlite"}
                                        << embedded("/srv/t.sqlite");
    // "db:6543" splits into host db and port 6543; a server given without a port yields port 0.
    QTest::newRow("PostgreSQL with port") << StoredServerSettings{DatabaseKind::PostgreSql, "db:6543", "u", "p", "X"}
                                          << server(DatabaseKind::PostgreSql, "db", 6543, "X");
    ConnectionSettings encrypted = server(DatabaseKind::SqlServer, "db", 0, "X");
    encrypted.ssl = SslMode::Require;
    QTest::newRow("SQL Server with SSL") << StoredServerSettings{DatabaseKind::SqlServer, "db", "u", "p", "X", SslMode::Require}
                                         << encrypted;
    ConnectionSettings prepared = server(DatabaseKind::PostgreSql, "db", 0, "X");
    prepared.user.clear();
    prepared.password.clear();
    prepared.accountLogins = true;
    // For PostgreSQL the account-login flag drops the stored user and password from the connection
    // and sets accountLogins.
    QTest::newRow("PostgreSQL account logins: no stored user or password reaches the connection")
        << StoredServerSettings{DatabaseKind::PostgreSql, "db", "u", "p", "X", SslMode::Default, QString(), true} << prepared;
    // The same flag on SQL Server is ignored: user and password stay and accountLogins stays
    // false.
    QTest::newRow("account logins are PostgreSQL's only")
        << StoredServerSettings{DatabaseKind::SqlServer, "db", "u", "p", "X", SslMode::Default, QString(), true}
        << server(DatabaseKind::SqlServer, "db", 0, "X");
    QTest::newRow("database defaults to TOLVAN") << StoredServerSettings{DatabaseKind::SqlServer, "db", "u", "p", ""}
                                                 << server(DatabaseKind::SqlServer, "db", 0, "TOLVAN");
}

void ServerSettingsTest::storedValuesBecomeTheConnection()
{
    QFETCH(StoredServerSettings, stored);
    QFETCH(ConnectionSettings, expected);
    AppFixture app;
    QFile::remove(settings().fileName());
    // Only the "nothing stored" row is skipped, so load() then reads from a removed file.
    if (stored.kind != DatabaseKind::Embedded || !stored.database.isEmpty())
        app.storeSettings(stored);
    QVERIFY(ConnectionSettingsStore::load() == expected);
}

void ServerSettingsTest::unknownKindIsNamed()
{
    AppFixture app;
    // Written through Encripta as the store would, so only the kind name itself is unknown.
    settings().setValue(ConnectionSettingsStore::KindKey, TCrypt::Encripta("Oracle"));
    try {
        ConnectionSettingsStore::read();
        QFAIL("an unknown kind was accepted");
    } catch (const AppError &e) {
        // The error must name the field as "Sürücü" in quotes.
        QVERIFY2(e.message().contains(QStringLiteral("\"Sürücü\"")), qPrintable(e.message()));
    }
    settings().setValue(ConnectionSettingsStore::KindKey, TCrypt::Encripta("PostgreSQL"));
    settings().setValue(ConnectionSettingsStore::SslKey, TCrypt::Encripta("sometimes"));
    // An unknown SSL text is refused the same way as an unknown kind.
    QVERIFY_THROWS_EXCEPTION(AppError, ConnectionSettingsStore::read());
}

void ServerSettingsTest::settingsWithoutKindReadAsSqlServerWhenTheyNameAServer()
{
    // Settings stored before the kind was: a server means the SQL Server they were made for.
    AppFixture app;
    app.storeSettings({DatabaseKind::PostgreSql, "eski-sunucu", "sa", "p", "TOLVAN"});
    settings().remove(ConnectionSettingsStore::KindKey);
    // Without a kind key, a stored server makes read() report SqlServer, and load() still uses
    // that server as the host.
    QCOMPARE(ConnectionSettingsStore::read().kind, DatabaseKind::SqlServer);
    QCOMPARE(ConnectionSettingsStore::load().host, QString("eski-sunucu"));

    app.storeSettings({DatabaseKind::PostgreSql, "", "", "", ""});
    settings().remove(ConnectionSettingsStore::KindKey);
    // With no server either, the missing kind reads as Embedded.
    QCOMPARE(ConnectionSettingsStore::read().kind, DatabaseKind::Embedded);
}

void ServerSettingsTest::loginConnectsWithTheSettingsSavedThroughTheScreen()
{
    AppFixture app;
    app.addUser("ali", AppFixture::hashed("Gizli-1"));
    // The program starts on another, empty embedded database: it offers the first account there.
    app.storeSettings({DatabaseKind::Embedded, "", "", "", app.scratchFolder() + "/baska.sqlite"});
    AppShell &shell = app.start();
    QCOMPARE(DM->DB.settings().filePath, app.scratchFolder() + "/baska.sqlite");
    QVERIFY(app.control<QWidget>("pnlILK_HESAP")->isVisible());

    const StoredServerSettings target = app.testDatabaseSettings();
    // Runs when the program execs the settings dialog. It fills the screen from the test
    // database's settings, saves, and returns the dialog's result as exec would.
    app.dialogs.onExec([&](QDialog *screen) {
        Form form = formOf(*screen);
        chooseKind(form, target.kind);
        // An embedded target has no server, user or password boxes to fill; only its database is
        // typed.
        if (target.kind != DatabaseKind::Embedded) {
            ScreenFixture::retype(form.server, target.server);
            ScreenFixture::retype(form.user, target.user);
            ScreenFixture::retype(form.password, target.password);
        }
        ScreenFixture::retype(form.database, target.database);
        QTest::mouseClick(form.save, Qt::LeftButton);
        return screen->result();
    });
    QTest::mouseClick(app.control<QLabel>("Label1"), Qt::LeftButton);
    // Exactly one dialog, the settings screen, was exec'd, and no message followed it.
    QCOMPARE(app.dialogs.screens(), QStringList{"Sunucu"});
    QVERIFY(app.dialogs.shown().isEmpty());
    QVERIFY(app.control<QWidget>("pnlGIRIS")->isVisible());

    app.login("ali", "Gizli-1");
    QVERIFY(app.dialogs.shown().isEmpty());
    // The login connected with the settings just saved, the same ones the fixture's own database
    // uses.
    QVERIFY(DM->DB.settings() == app.db.settings());
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
    QVERIFY(shell.anasayfa().isVisible());
}

void ServerSettingsTest::storedPasswordIsNeverShownAndStaysWithItsServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("sameServer");
    QTest::addColumn<QString>("storedPassword");
    const int postgres = int(DatabaseKind::PostgreSql);
    // Columns: server typed, kind chosen, password typed, whether the stored password is still
    // offered, and the password expected in storage.
    QTest::newRow("nothing changed: the stored one is kept") << "db.example" << postgres << "" << true << "P'ass-Ş";
    QTest::newRow("a new one typed") << "db.example" << postgres << "Yeni'Ş" << true << "Yeni'Ş";
    QTest::newRow("host changed: the stored one is dropped") << "baska.example" << postgres << "" << false << "";
    QTest::newRow("host changed, a new one typed") << "baska.example" << postgres << "Yeni'Ş" << false << "Yeni'Ş";
    QTest::newRow("driver changed: the stored one is dropped")
        << "db.example" << int(DatabaseKind::SqlServer) << "" << false << "";
}

void ServerSettingsTest::storedPasswordIsNeverShownAndStaysWithItsServer()
{
    QFETCH(QString, server);
    QFETCH(int, kind);
    QFETCH(QString, typedPassword);
    QFETCH(bool, sameServer);
    QFETCH(QString, storedPassword);
    AppFixture app;
    app.storeSettings({DatabaseKind::PostgreSql, "db.example", "müdür", "P'ass-Ş", "TOLVAN"});
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    // The stored password is never put in the box. Only the placeholder says that one is kept.
    QCOMPARE(form.password->text(), QString());
    QCOMPARE(form.password->placeholderText(), TSunucu::StoredPasswordHint);
    chooseKind(form, DatabaseKind(kind));
    ScreenFixture::retype(form.server, server);
    if (!typedPassword.isEmpty())
        ScreenFixture::retype(form.password, typedPassword);
    // For another server the box no longer says a password is kept.
    QCOMPARE(form.password->placeholderText().isEmpty(), !sameServer);
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY(app.dialogs.shown().isEmpty());
    const StoredServerSettings stored = ConnectionSettingsStore::read();
    QCOMPARE(stored.server, server);
    // A typed password is always stored. An empty box keeps the old password only for the same
    // kind and server, and clears it otherwise.
    QCOMPARE(stored.password, storedPassword);
    // The user is never typed here, so the stored one must survive every row.
    QCOMPARE(stored.user, QStringLiteral("müdür"));
}

void ServerSettingsTest::settingsFileIsOwnerOnly()
{
    AppFixture app;
    // The file and its folder were left readable by others (another setting written first).
    const QString fileName = settings().fileName();
    const QString folder = QFileInfo(fileName).path();
    QFile::remove(fileName);
    // Another value is written first, so the file exists with default permissions before the
    // screen saves.
    settings().setValue("Başka Ayar", 1);
    QVERIFY(QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther));

    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    chooseKind(form, DatabaseKind::PostgreSql);
    ScreenFixture::retype(form.server, "db.example");
    ScreenFixture::retype(form.password, "Gizli'Ş");
    QTest::mouseClick(form.save, Qt::LeftButton);
    QCOMPARE(ConnectionSettingsStore::read().password, QStringLiteral("Gizli'Ş"));
    const auto mode = [](const QString &path) {
        // The user bits mirror the owner bits for the owner, so they are masked off and only the
        // owner bits must remain.
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    QCOMPARE(mode(fileName), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(mode(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Tightening the permissions must not lose settings written by others.
    QCOMPARE(settings().value("Başka Ayar").toInt(), 1);
}

// "verify-full" is stored only where the check can be made: PostgreSQL with a readable root
// certificate, SQL Server (FreeTDS) with a "ca file" in its own configuration.
void ServerSettingsTest::verifyFullNeedsARootCertificate()
{
    // The store's server is PostgreSQL db.example, and FREETDSCONF points FreeTDS at a
    // configuration file in the scratch folder.
    AppFixture app;
    app.storeSettings({DatabaseKind::PostgreSql, "db.example", "u", "p", "TOLVAN"});
    const QString freeTdsConfig = app.scratchFolder() + "/freetds.conf";
    qputenv("FREETDSCONF", freeTdsConfig.toLocal8Bit());
    auto writeFile = [](const QString &name, const QByteArray &text) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // The first configuration names no "ca file".
    writeFile(freeTdsConfig, "[global]\n\ttds version = 7.4\n");
    auto save = [&](DatabaseKind kind, const QString &caFile) {
        TSunucu screen;
        screen.show();
        Form form = formOf(screen);
        chooseKind(form, kind);
        form.ssl->setCurrentIndex(form.ssl->findData(int(SslMode::VerifyFull)));
        // Only PostgreSQL takes its root certificate from the screen.
        if (form.caFile->isEnabled() != (kind == DatabaseKind::PostgreSql))
            qFatal("the root certificate box is enabled for the wrong driver");
        ScreenFixture::retype(form.caFile, caFile);
        app.dialogs.clear();
        QTest::mouseClick(form.save, Qt::LeftButton);
        // Reports whether the save was accepted, that is whether the settings were written.
        return screen.result() == QDialog::Accepted;
    };

    // A missing root certificate is refused with one message naming the file, and SSL stays at
    // Default.
    QVERIFY(!save(DatabaseKind::PostgreSql, app.scratchFolder() + "/yok.crt"));
    QCOMPARE(app.dialogs.messages().size(), 1);
    QVERIFY2(app.dialogs.messages().first().contains("yok.crt"), qPrintable(app.dialogs.messages().first()));
    QCOMPARE(ConnectionSettingsStore::read().ssl, SslMode::Default);

    // SQL Server without a "ca file" entry is refused with a message naming the entry and the
    // configuration file. The stored kind stays PostgreSQL, so nothing was written.
    QVERIFY(!save(DatabaseKind::SqlServer, QString()));
    QCOMPARE(app.dialogs.messages().size(), 1);
    QVERIFY2(app.dialogs.messages().first().contains("\"ca file\"") && app.dialogs.messages().first().contains(freeTdsConfig),
             qPrintable(app.dialogs.messages().first()));
    QCOMPARE(ConnectionSettingsStore::read().kind, DatabaseKind::PostgreSql);

    // Stored some other way, the setting still does not connect unchecked.
    StoredServerSettings unchecked{DatabaseKind::SqlServer, "db.example", "u", "p", "TOLVAN", SslMode::VerifyFull};
    // Written straight to the store, skipping the screen's check.
    app.storeSettings(unchecked);
    try {
        Connection connection(QStringLiteral("tls-check"));
        connection.setSettings(ConnectionSettingsStore::load());
        // Opening must throw a DatabaseError that names the "ca file" entry rather than connect
        // without the check.
        connection.open();
        QFAIL("connected without a certificate check");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains("\"ca file\""), qPrintable(e.message()));
    }

    // Named in the configuration FreeTDS reads, the check can be made; switched off, it cannot.
    const QString rootCertificate = app.scratchFolder() + "/ca.crt";
    writeFile(rootCertificate, "-----BEGIN CERTIFICATE-----\n");
    writeFile(freeTdsConfig, "[global]\n\tca file = " + rootCertificate.toLocal8Bit() + "\n");
    QVERIFY(save(DatabaseKind::SqlServer, QString()));
    QCOMPARE(ConnectionSettingsStore::read().ssl, SslMode::VerifyFull);
    // A host section turning off the hostname check makes the same save refused again.
    writeFile(freeTdsConfig, "[global]\n\tca file = " + rootCertificate.toLocal8Bit() + "\n[db.example]\n\tcheck certificate hostname = no\n");
    QVERIFY(!save(DatabaseKind::SqlServer, QString()));

    // For PostgreSQL the certificate comes from the screen and is stored as the connection's
    // caFile.
    QVERIFY(save(DatabaseKind::PostgreSql, rootCertificate));
    QCOMPARE(ConnectionSettingsStore::load().caFile, rootCertificate);
    qunsetenv("FREETDSCONF");
}

QTEST_MAIN(ServerSettingsTest)
#include "tst_serversettings.moc"

void ServerSettingsTest::accountLoginsStoreNoUserOrPassword()
{
    // The account-login box is enabled only for PostgreSQL. Ticking it disables the user and
    // password boxes and switches SSL to VerifyFull.
    AppFixture app;
    TSunucu screen;
    screen.show();
    Form form = formOf(screen);
    auto *accountLogins = screen.findChild<QCheckBox *>("chkHESAP_GIRISI");
    QVERIFY(accountLogins);
    chooseKind(form, DatabaseKind::SqlServer);
    QVERIFY(!accountLogins->isEnabled());
    chooseKind(form, DatabaseKind::PostgreSql);
    QVERIFY(accountLogins->isEnabled());
    ScreenFixture::retype(form.server, "db.example");
    ScreenFixture::retype(form.user, "tavrelo");
    ScreenFixture::retype(form.password, "Gizli");
    ScreenFixture::retype(form.database, "TOLVAN");
    // The user and password typed before ticking must still not be stored.
    QTest::mouseClick(accountLogins, Qt::LeftButton);
    QVERIFY(accountLogins->isChecked());
    QVERIFY(!form.user->isEnabled());
    QVERIFY(!form.password->isEnabled());
    QVERIFY(form.server->isEnabled());
    QVERIFY(form.ssl->isEnabled());
    // Ticking it chooses the certificate check, refused here for want of a root certificate.
    QCOMPARE(SslMode(form.ssl->currentData().toInt()), SslMode::VerifyFull);
    // With no root certificate the VerifyFull save is refused: the screen stays open after one
    // message.
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY(screen.isVisible());
    QCOMPARE(app.dialogs.messages().size(), 1);
    // Require needs no certificate, so the second save is accepted.
    form.ssl->setCurrentIndex(form.ssl->findData(int(SslMode::Require)));
    QTest::mouseClick(form.save, Qt::LeftButton);
    QCOMPARE(screen.result(), int(QDialog::Accepted));

    const QSettings stored = settings();
    // Both keys are written with empty text, even though values were typed.
    QCOMPARE(stored.value(ConnectionSettingsStore::UserKey).toString(), QString());
    QCOMPARE(stored.value(ConnectionSettingsStore::PasswordKey).toString(), QString());
    const ConnectionSettings connection = ConnectionSettingsStore::load();
    QVERIFY(connection.accountLogins);
    QCOMPARE(connection.host, QStringLiteral("db.example"));
    QVERIFY(connection.user.isEmpty());
    QVERIFY(connection.password.isEmpty());

    // Opened again it shows the choice; unticked, the user and password boxes are back.
    TSunucu again;
    again.show();
    auto *againChoice = again.findChild<QCheckBox *>("chkHESAP_GIRISI");
    // Reopened, the screen shows the choice ticked with the user box disabled; unticking enables
    // the user and password boxes again.
    QVERIFY(againChoice->isChecked());
    QVERIFY(!formOf(again).user->isEnabled());
    QTest::mouseClick(againChoice, Qt::LeftButton);
    QVERIFY(formOf(again).user->isEnabled());
    QVERIFY(formOf(again).password->isEnabled());
}
