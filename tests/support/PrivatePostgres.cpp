/*
 * Runs a throwaway PostgreSQL cluster for one test: start() picks the newest installed server
 * programs, makes a temporary folder, runs initdb with trusted logins, optionally copies TLS files
 * in, then starts the server on a free loopback port, trying up to five ports. Every server
 * program goes through run(), which switches to the postgres user under root and keeps a failing
 * program's output in m_error. useTls() must come before start(), and requirePasswords(),
 * settings() and createDatabase() rely on start() having succeeded. The destructor stops the
 * server and deletes the folder, but only when start() got as far as naming one.
 */
#include "PrivatePostgres.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <unistd.h>

namespace {

QString newestServerBin()
{
    // Each entry is taken as a version folder; numeric collation puts "9.6" before "16", which
    // plain string order would reverse.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // Walking from the highest version down, the first folder holding pg_ctl wins, so a version
    // folder without server programs is skipped.
    for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*version);
        if (QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    // Empty means no usable server; both start() and available() test for it.
    return QString();
}

bool runningAsRoot() { return geteuid() == 0; }

int freePort()
{
    // Listening on port 0 lets the system pick an unused port; the probe closes when it goes out
    // of scope, so the port is free but not held, which is why start() tries again with a new one.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

PrivatePostgres::PrivatePostgres() : m_bin(newestServerBin()) {}

PrivatePostgres::~PrivatePostgres()
{
    // An empty folder means start() stopped at the missing-binaries check, so there is neither a
    // server nor a folder to clean up.
    if (m_folder.isEmpty())
        return;
    stop();
    QDir(m_folder).removeRecursively();
}

bool PrivatePostgres::available()
{
    return !newestServerBin().isEmpty();
}

bool PrivatePostgres::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_folder);
    // Merged channels make readAll() below return stdout and stderr together, so m_error holds
    // everything the program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Under root, for example, pg_ctl start runs as "runuser -u postgres -- <bin>/pg_ctl start
    // ..." with the same arguments.
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), m_bin + QLatin1Char('/') + program}
                                                     + arguments);
    else
        process.start(m_bin + QLatin1Char('/') + program, arguments);
    // Two minutes is the bound per program; a timeout, a crash or a non-zero exit code all count
    // as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PrivatePostgres::start()
{
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql");
        return false;
    }
    // Twelve hex digits of a fresh UUID keep the folders of concurrent tests apart.
    m_folder = QDir::temp().filePath(QStringLiteral("tavrelo-private-pg-")
                                     + QUuid::createUuid().toString(QUuid::Id128).left(12));
    QDir().mkpath(m_folder);
    // Owner may write, everyone may read and enter, so the postgres user can reach the folder's
    // contents.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Under root the folder goes to postgres, so initdb and the server, running as that user, can
    // create data/ and server.log in it.
    if (runningAsRoot()
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_folder}) != 0) {
        m_error = QStringLiteral("cannot hand %1 to the postgres user").arg(m_folder);
        return false;
    }
    // Trust authentication lets the fixtures log in as postgres without a password; the C.UTF-8
    // locale keeps sorting independent of the host's settings.
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-U"),
                                        QStringLiteral("postgres"), QStringLiteral("--auth=trust"),
                                        QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8")}))
        return false;
    // The TLS files go into data/ after initdb has created it and before the first start reads
    // them.
    if (!m_certificateFile.isEmpty() && !installTlsFiles())
        return false;
    // Each attempt takes a new free port; after five failures start() returns false with the last
    // pg_ctl output in m_error.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        if (startOnPort())
            return true;
    }
    return false;
}

void PrivatePostgres::useTls(const QString &certificateFile, const QString &keyFile)
{
    m_certificateFile = certificateFile;
    m_keyFile = keyFile;
}

// The server reads server.crt and server.key from its data folder; the key must be its own
// and readable by it alone.
bool PrivatePostgres::installTlsFiles()
{
    // The trailing slash lets the file names be appended directly.
    const QString data = m_folder + QStringLiteral("/data/");
    if (!QFile::copy(m_certificateFile, data + QStringLiteral("server.crt"))
        || !QFile::copy(m_keyFile, data + QStringLiteral("server.key"))
        || !QFile::setPermissions(data + QStringLiteral("server.key"), QFile::ReadOwner | QFile::WriteOwner)) {
        m_error = QStringLiteral("cannot put the TLS files into %1").arg(data);
        return false;
    }
    // Under root the copies belong to root, so they are handed to postgres as the key must be
    // readable by the server alone.
    if (runningAsRoot()
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), data + QStringLiteral("server.crt"),
                                                      data + QStringLiteral("server.key")}) != 0) {
        m_error = QStringLiteral("cannot hand the TLS files to the postgres user");
        return false;
    }
    return true;
}

bool PrivatePostgres::startOnPort()
{
    // The Unix socket lives in the test's folder, and fsync, synchronous commit and full-page
    // writes are off, giving up durability a throwaway cluster does not need for speed.
    QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2"
                                     " -c fsync=off -c synchronous_commit=off -c full_page_writes=off")
                          .arg(m_port)
                          .arg(m_folder);
    // ssl=on is added only after useTls(), when installTlsFiles() has put server.crt and
    // server.key in place.
    if (!m_certificateFile.isEmpty())
        options += QStringLiteral(" -c ssl=on");
    // With -w and -t 60 pg_ctl waits up to sixty seconds until the server accepts connections, so
    // success means it is ready.
    return run(QStringLiteral("pg_ctl"), {QStringLiteral("start"), QStringLiteral("-D"), m_folder + QStringLiteral("/data"),
                                          QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                          QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
                                          QStringLiteral("-o"), options});
}

bool PrivatePostgres::stop()
{
    // Without postmaster.pid no server is taken to be running, so stopping a stopped or never
    // started cluster succeeds without running pg_ctl.
    if (!QFile::exists(m_folder + QStringLiteral("/data/postmaster.pid")))
        return true;
    // Fast mode disconnects open sessions instead of waiting for them to end.
    return run(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-D"), m_folder + QStringLiteral("/data"),
                                          QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w")});
}

bool PrivatePostgres::restart()
{
    // The port is kept, so settings handed out earlier still reach the restarted server.
    return stop() && startOnPort();
}

bool PrivatePostgres::requirePasswords()
{
    QFile rules(m_folder + QStringLiteral("/data/pg_hba.conf"));
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = rules.errorString();
        return false;
    }
    rules.write("local all all trust\n"
                "host all postgres 127.0.0.1/32 trust\n"
                "host all all 127.0.0.1/32 scram-sha-256\n");
    rules.close();
    // A reload makes the running server reread pg_hba.conf without dropping its sessions.
    return run(QStringLiteral("pg_ctl"), {QStringLiteral("reload"), QStringLiteral("-D"), m_folder + QStringLiteral("/data")});
}

ConnectionSettings PrivatePostgres::settings(const QString &database) const
{
    ConnectionSettings settings;
    settings.kind = DatabaseKind::PostgreSql;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = m_port;
    settings.user = QStringLiteral("postgres");
    settings.database = database;
    return settings;
}

bool PrivatePostgres::createDatabase(const QString &name)
{
    // One fixed name, removed at the end, so each call adds a fresh connection under it.
    const QString connection = QStringLiteral("private-pg-admin");
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            // The name is spliced in unquoted, so it must be a plain identifier; PostgreSQL folds
            // it to lower case.
            created = query.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(name));
            if (!created)
                m_error = query.lastError().text();
            db.close();
        } else {
            m_error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return created;
}
