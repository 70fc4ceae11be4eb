/*
 * Tests the backup screen reached from the accounts screen: the settings flag that gates it, the
 * server-database notice, a backup taken while other work is pending, refused restores, a
 * confirmed restore, and the reminder timing. BackupFixture opens a database with three vehicle
 * rows and drives the screen through a dialogs().onExec hook that presses one button and then
 * accepts. countIn reads each resulting file over its own read-only connection. init builds a new
 * fixture and temporary folder for every test and clears the stored "Yedekleme" settings, so no
 * test sees a backup recorded by an earlier one.
 */
#include "BackupReminder.h"
#include "EmbeddedBackup.h"
#include "ScreenFixture.h"
#include "TDM.h"
#include "TKullaniciHesaplari.h"
#include "TYedekleme.h"
#include "UserSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The accounts screen, from which the backups are reached, on a database with three vehicles.
class BackupFixture : public ScreenFixture
{
public:
    // The third owner's quotes are doubled inside the SQL literal, so the stored name holds real
    // single quotes; every test relies on these three rows as its baseline.
    BackupFixture() : ScreenFixture(QStringLiteral("cxGridDBTableView1"), QStringLiteral("ARACLAR"))
    {
        exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC12', 'Kemal Usta'), ('06XYZ99', 'Selim Ağa'),"
             " ('35KLM77', 'Şükrü ''Çavuş''')");
    }

    TKullaniciHesaplari *openAccounts() { return showScreen<TKullaniciHesaplari>(); }
    QString database() const { return QFileInfo(m_dbPath).absoluteFilePath(); }

    // Presses "Yedekleme" and, on the backups screen, the button; the screen is handed
    // to `more` before it closes.
    void onBackupScreen(const QString &button, const std::function<void(TYedekleme *)> &more = {})
    {
        // Any dialog other than the backups screen is rejected; the hook must be installed before
        // the click below, since that click is what opens the screen.
        dialogs().onExec([&](QDialog *opened) {
            auto *screen = qobject_cast<TYedekleme *>(opened);
            if (!screen)
                return int(QDialog::Rejected);
            if (!button.isEmpty())
                click(screen, button);
            if (more)
                more(screen);
            return int(QDialog::Accepted);
        });
        click("SpeedYedekleme");
    }

    // An unreadable or missing file yields an empty digest, so two such files compare equal.
    QByteArray digest(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }
    // Hidden files are included and the list is sorted by name, so a before/after comparison
    // catches any temporary or journal file left beside the database.
    QStringList filesBeside() const
    {
        return QFileInfo(database()).absoluteDir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Taken from the fixture's settings at construction; database() turns it into an absolute
    // path.
    QString m_dbPath = db().settings().filePath;
};

// A count from a database file of its own.
int countIn(const QString &path, const QString &sql)
{
    // Connection names are unique per path, so counts on different files never share a connection;
    // -1 means the file did not open or the query returned no row.
    const QString name = QStringLiteral("count-") + path;
    int result = -1;
    {
        // The inner block destroys the handle and the query before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        // Read-only, so inspecting a backup cannot change it.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(sql, db);
            if (query.next())
                result = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

class TestYedekleme : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        // The fixture goes first, while the folder whose files it may still reference still
        // exists.
        m_fx.reset();
        m_folder.reset();
    }

    void reachedFromTheAccountsThroughTheSettingsFlag();
    void serverDatabaseBackupsAreTheServers();
    void backupHoldsEveryCommittedRowWhileOthersWork();
    void restoreRefusesDamagedAndForeignFiles_data();
    void restoreRefusesDamagedAndForeignFiles();
    void restorePutsTheBackupInPlaceKeepingTheOldOne();
    void reminderComesAfterTheSetDays();

private:
    std::unique_ptr<BackupFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestYedekleme::init()
{
    m_fx = std::make_unique<BackupFixture>();
    m_folder = std::make_unique<QTemporaryDir>();
    // Without this, a backup time or day count recorded by a previous test would change the
    // reminder and "last backup" results.
    QSettings(UserSettings::Organisation, UserSettings::Application).remove("Yedekleme");
    if (TestDatabase::isPostgres() && QByteArray(QTest::currentTestFunction()) != "serverDatabaseBackupsAreTheServers")
        QSKIP("backups of the embedded database");
}

void TestYedekleme::reachedFromTheAccountsThroughTheSettingsFlag()
{
    m_fx->openAccounts();
    // Lowercase "evet" is refused while "Evet" opens the screen, so the flag comparison is
    // case-sensitive.
    m_fx->db().dm().setFlag("KAyarlar", "evet");
    m_fx->click("SpeedYedekleme");
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Bu işlem için yetkiniz yoktur."});
    QVERIFY(m_fx->dialogs().screens().isEmpty());

    m_fx->db().dm().setFlag("KAyarlar", "Evet");
    QString shown;
    m_fx->onBackupScreen({}, [&](TYedekleme *screen) {
        shown = screen->findChild<QLabel *>("LabelVeritabani")->text() + " / "
                + screen->findChild<QLabel *>("LabelSonYedek")->text();
    });
    QCOMPARE(m_fx->dialogs().screens(), QStringList{"TYedekleme"});
    // "hiç alınmadı" appears because init cleared every recorded backup time.
    QCOMPARE(shown, QDir::toNativeSeparators(m_fx->database()) + " / hiç alınmadı");
}

void TestYedekleme::serverDatabaseBackupsAreTheServers()
{
    if (!TestDatabase::isPostgres())
        QSKIP("a server database");
    m_fx->openAccounts();
    QString text;
    bool buttons = true;
    m_fx->onBackupScreen({}, [&](TYedekleme *screen) {
        text = screen->findChild<QLabel *>("LabelSunucu")->text();
        // Starts out true, so the test also fails if the hook never reaches the screen.
        buttons = screen->findChild<QToolButton *>("SpeedYedekle") || screen->findChild<QToolButton *>("SpeedGeriYukle");
    });
    QCOMPARE(text, TYedekleme::ServerText);
    QVERIFY(text.contains("pg_dump"));
    QVERIFY(!buttons);
}

void TestYedekleme::backupHoldsEveryCommittedRowWhileOthersWork()
{
    m_fx->openAccounts();
    // A row typed into a list and not yet posted.
    Dataset &firms = *m_fx->db().dm().FirmalarDB;
    // The list is left in edit mode with an unposted value that must not appear in the backup.
    firms.setSql({"SELECT * FROM ARACLAR"});
    firms.open();
    firms.edit();
    firms.setString("ARAC_SAHIBI", "Yarım Kalan");
    // Another workstation's connection: one row committed, another in an open transaction.
    QSqlDatabase other = m_fx->db().checkConnection();
    QSqlQuery write(other);
    QVERIFY(write.exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('16YTR01', 'Öykü Hanım')"));
    QVERIFY(other.transaction());
    QVERIFY2(write.exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('01ADN01', 'Henüz Yazılmadı')"),
             qPrintable(write.lastError().text()));

    const QString target = m_folder->filePath(EmbeddedBackup::suggestedName(ScreenFixture::Today));
    m_fx->dialogs().chooseFile(target);
    m_fx->onBackupScreen("SpeedYedekle");
    QVERIFY(other.commit());
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Yedek alındı: " + QDir::toNativeSeparators(target)});
    QVERIFY(firms.isEditing()); // the edit goes on

    EmbeddedBackup::verify(target);
    // Three fixture rows plus the committed 16YTR01 give 4; neither the unposted edit nor the open
    // transaction's row is counted.
    QCOMPARE(countIn(target, "SELECT COUNT(*) FROM ARACLAR"), 4);
    QCOMPARE(countIn(target, "SELECT COUNT(*) FROM ARACLAR WHERE PLAKA = '16YTR01'"), 1);
    QCOMPARE(countIn(target, "SELECT COUNT(*) FROM ARACLAR WHERE ARAC_SAHIBI = 'Şükrü ''Çavuş'''"), 1);
    QCOMPARE(countIn(target, "SELECT COUNT(*) FROM ARACLAR WHERE ARAC_SAHIBI IN ('Yarım Kalan', 'Henüz Yazılmadı')"), 0);
    // Group and other read bits must both be cleared on the backup file.
    QCOMPARE(QFile(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The target folder holds only the backup itself, with no leftover temporary files.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
    QVERIFY(BackupReminder::lastBackup(m_fx->database()).isValid());
    // Drops the pending edit before cleanup tears the fixture down.
    firms.cancel();
}

void TestYedekleme::restoreRefusesDamagedAndForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    // Each refusal is matched as a prefix, so the message may carry further detail after it.
    QTest::newRow("text file") << "text" << "Seçilen dosya bir Tavrelo veritabanı yedeği değil.";
    QTest::newRow("another program's database") << "foreign" << "Seçilen dosya bir Tavrelo veritabanı yedeği değil.\nEksik: ARACLAR";
    QTest::newRow("a column missing") << "column" << "Seçilen dosya bir Tavrelo veritabanı yedeği değil.\nEksik: ARACLAR.ARAC_SAHIBI";
    QTest::newRow("damaged backup") << "damaged" << "Seçilen dosya bozuk; geri yüklenemez.";
    QTest::newRow("missing file") << "missing" << "Seçilen dosya bir Tavrelo veritabanı yedeği değil.\nDosya bulunamadı.";
}

void TestYedekleme::restoreRefusesDamagedAndForeignFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    const QString candidate = m_folder->filePath("aday.sqlite");
    if (kind == "text") {
        QFile file(candidate);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Bu bir metin dosyası, veritabanı değil.\n");
    } else if (kind != "missing") {
        // Every kind except text and missing starts from a real backup, then alters it through raw
        // sqlite3 calls outside the program's connections.
        EmbeddedBackup::backUp(m_fx->database(), candidate);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(candidate).constData(), &db), SQLITE_OK);
        // The damaged case adds 2000 rows of 200 hex characters each, about 400 KB, so the
        // midpoint overwrite lands on data pages rather than on the header.
        const char *change = kind == "foreign" ? "DROP TABLE ARACLAR"
                           : kind == "column"  ? "ALTER TABLE ARACLAR DROP COLUMN ARAC_SAHIBI"
                                               : "CREATE TABLE DOLGU (X TEXT); INSERT INTO DOLGU"
                                                 " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                                 " WHERE i < 2000) SELECT hex(randomblob(100)) FROM n";
        QCOMPARE(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        if (kind == "damaged") {
            // Bytes overwritten in the middle of the file: pages no longer hold what their tree says.
            QFile file(candidate);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // 8192 bytes at the file's midpoint are overwritten; the schema stays readable, so
            // only an integrity check catches the damage.
            file.seek(file.size() / 2);
            file.write(QByteArray(8192, '\x5A'));
        }
    }
    // The digest and the file list are taken before the attempt to show that a refused restore
    // leaves the database and its folder untouched.
    const QByteArray before = m_fx->digest(m_fx->database());
    const QStringList filesBefore = m_fx->filesBeside();
    m_fx->openAccounts();
    m_fx->dialogs().chooseFile(candidate);
    m_fx->onBackupScreen("SpeedGeriYukle");

    QCOMPARE(m_fx->dialogs().messages().size(), 1);
    QVERIFY2(m_fx->dialogs().messages().first().startsWith(refusal), qPrintable(m_fx->dialogs().messages().first()));
    // No confirmation is asked, so the file is checked before the user is ever prompted.
    QVERIFY(m_fx->dialogs().questions().isEmpty());
    QCOMPARE(m_fx->digest(m_fx->database()), before);
    QCOMPARE(m_fx->filesBeside(), filesBefore);
    QCOMPARE(m_fx->stored("SELECT COUNT(*) FROM ARACLAR").toInt(), 3);
}

void TestYedekleme::restorePutsTheBackupInPlaceKeepingTheOldOne()
{
    const QString backup = m_folder->filePath("yedek.sqlite");
    EmbeddedBackup::backUp(m_fx->database(), backup);
    // The backup holds three rows and the live database now four, so counts tell which file is in
    // use.
    m_fx->exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('07ANT07', 'Sonradan Eklenen')");
    m_fx->openAccounts();

    // No: nothing changes.
    m_fx->dialogs().chooseFile(backup);
    // A refused confirmation must leave all four rows in place.
    m_fx->dialogs().answer(false);
    m_fx->onBackupScreen("SpeedGeriYukle");
    QCOMPARE(m_fx->stored("SELECT COUNT(*) FROM ARACLAR").toInt(), 4);

    // Clears the recorded dialogs so the counts below cover only the second attempt.
    m_fx->dialogs().clear();
    m_fx->dialogs().chooseFile(backup);
    m_fx->dialogs().answer(true);
    m_fx->onBackupScreen("SpeedGeriYukle");
    QVERIFY2(m_fx->dialogs().errors().isEmpty(), qPrintable(m_fx->dialogs().errors().join('\n')));
    QCOMPARE(m_fx->dialogs().questions().size(), 1);
    QCOMPARE(m_fx->dialogs().messages().size(), 1);
    const QString message = m_fx->dialogs().messages().first();
    const QString prefix = "Yedek geri yüklendi. Önceki veritabanı: ";
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    // The replaced file's path comes from the message's tail, converted back from native
    // separators for comparison.
    const QString kept = QDir::fromNativeSeparators(message.mid(prefix.size()));

    // The program's own connection reads the restored rows; the replaced file is beside it.
    Dataset &check = *m_fx->db().dm().FiltreDB;
    check.setSql({"SELECT COUNT(*) AS N FROM ARACLAR"});
    check.open();
    // Three rows through the program's own dataset show its connection now reads the restored
    // file, not the old one.
    QCOMPARE(check.asString("N"), QString("3"));
    QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(m_fx->database()).absolutePath());
    // The kept file is the pre-restore database, still holding the row added after the backup.
    QCOMPARE(countIn(kept, "SELECT COUNT(*) FROM ARACLAR WHERE PLAKA = '07ANT07'"), 1);
    QCOMPARE(countIn(m_fx->database(), "SELECT COUNT(*) FROM ARACLAR"), 3);
    // Writes go to the restored file.
    check.setSql({"INSERT INTO ARACLAR (PLAKA) VALUES ('09AYD09')"});
    check.execSql();
    // 3 restored rows plus the new insert give 4 in the file at the database path.
    QCOMPARE(countIn(m_fx->database(), "SELECT COUNT(*) FROM ARACLAR"), 4);
}

void TestYedekleme::reminderComesAfterTheSetDays()
{
    const QString database = m_fx->database();
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    // Seven days is the default once init has cleared the settings.
    QCOMPARE(BackupReminder::days(), 7);
    // The first call records when this database was first seen; six days later there is no
    // reminder, and at exactly seven the never-backed-up reminder appears.
    QCOMPARE(BackupReminder::reminder(database, start), QString()); // first seen now
    QCOMPARE(BackupReminder::reminder(database, start.addDays(6)), QString());
    QCOMPARE(BackupReminder::reminder(database, start.addDays(7)), QString("Veritabanının yedeği hiç alınmadı"));
    BackupReminder::recordBackup(database, start.addDays(7));
    // Six days after the recorded backup stays under seven; at sixteen it is nine days, so the
    // reminder names the backup date and "9 gün önce".
    QCOMPARE(BackupReminder::reminder(database, start.addDays(13)), QString());
    QCOMPARE(BackupReminder::reminder(database, start.addDays(16)), QString("Son yedek: 08.03.2026 (9 gün önce)"));
    BackupReminder::setDays(10);
    // With the limit at ten days, nine days no longer triggers a reminder.
    QCOMPARE(BackupReminder::reminder(database, start.addDays(16)), QString());
    // Another database file has its own.
    QCOMPARE(BackupReminder::reminder(database + "-baska", start.addDays(16)), QString());
}

QTEST_MAIN(TestYedekleme)
#include "tst_yedekleme.moc"
