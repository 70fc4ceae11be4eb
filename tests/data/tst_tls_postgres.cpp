/*
 * Starts a private PostgreSQL server with TLS and checks which host, SslMode and root certificate
 * let Connection open it. initTestCase uses openssl in a temporary folder to make two self-signed
 * roots and a server certificate for localhost signed by the first. It then starts the server with
 * that certificate and creates the test database. Each connects row either expects an error naming
 * a certificate or confirms that the session it opened is encrypted. The rows rely on m_server,
 * which only initTestCase sets.
 */
#include "Connection.h"
#include "Errors.h"
#include "PrivatePostgres.h"
#include "TlsCheck.h"

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// "verify-full" on PostgreSQL checks the server's certificate against the root certificate
// of the settings and its name against the host, on a server of the test's own whose
// certificate names "localhost" and is signed by a root made here.
class TlsPostgresTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connects_data();
    void connects();

private:
    // Runs openssl in the temporary folder. It returns true only on a normal exit with code 0
    // within 60 seconds, and otherwise logs the merged output.
    bool openssl(const QStringList &arguments);
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    // Declared after m_files, so it is destroyed first and the server stops before its certificate
    // folder is removed.
    std::unique_ptr<PrivatePostgres> m_server;
};

bool TlsPostgresTest::openssl(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_files.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    qWarning("openssl %s: %s", qPrintable(arguments.join(' ')), process.readAll().constData());
    return false;
}

void TlsPostgresTest::initTestCase()
{
    if (!PrivatePostgres::available() || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("no PostgreSQL server programs or no openssl installed");
    // Makes a self-signed root valid for two days. Its name serves as the CN and as the base of
    // its .key and .crt files.
    auto root = [&](const QString &name) {
        return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name,
                        "-keyout", name + ".key", "-out", name + ".crt"});
    };
    QVERIFY(root("kok") && root("baska-kok"));
    QFile extensions(file("san.ext"));
    QVERIFY(extensions.open(QIODevice::WriteOnly));
    extensions.write("subjectAltName=DNS:localhost\n");
    extensions.close();
    QVERIFY(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", "server.key",
                     "-out", "server.csr"}));
    // -CAcreateserial lets openssl write the serial file it needs beside the root in the working
    // folder.
    QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "kok.crt", "-CAkey", "kok.key", "-CAcreateserial",
                     "-days", "2", "-extfile", "san.ext", "-out", "server.crt"}));
    m_server = std::make_unique<PrivatePostgres>();
    m_server->useTls(file("server.crt"), file("server.key"));
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QVERIFY2(m_server->createDatabase(QStringLiteral("tavrelo_tls")), qPrintable(m_server->error()));
}

void TlsPostgresTest::connects_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<SslMode>("ssl");
    QTest::addColumn<QString>("rootCertificate");
    QTest::addColumn<bool>("connected");
    QTest::newRow("verify-full, the server's root, its name") << "localhost" << SslMode::VerifyFull << "kok.crt" << true;
    QTest::newRow("verify-full, another root") << "localhost" << SslMode::VerifyFull << "baska-kok.crt" << false;
    QTest::newRow("verify-full, a name the certificate lacks") << "127.0.0.1" << SslMode::VerifyFull << "kok.crt" << false;
    QTest::newRow("require: encrypted, nothing checked") << "127.0.0.1" << SslMode::Require << "" << true;
}

void TlsPostgresTest::connects()
{
    QFETCH(QString, host);
    QFETCH(SslMode, ssl);
    QFETCH(QString, rootCertificate);
    QFETCH(bool, connected);
    ConnectionSettings settings = m_server->settings(QStringLiteral("tavrelo_tls"));
    settings.host = host;
    settings.ssl = ssl;
    settings.caFile = rootCertificate.isEmpty() ? QString() : file(rootCertificate);
    // The settings must first pass the program's own TLS check, so any failure below comes from
    // the connection itself.
    QVERIFY(TlsCheck::problem(settings).isEmpty());
    Connection connection(QStringLiteral("tls"));
    connection.setSettings(settings);
    try {
        connection.open();
    } catch (const DatabaseError &e) {
        QVERIFY2(!connected, qPrintable(e.message()));
        QVERIFY2(e.message().contains("certificate"), qPrintable(e.message()));
        return;
    }
    QVERIFY(connected);
    QSqlQuery query(connection.database());
    // pg_stat_ssl for the current backend shows whether this session really runs encrypted, not
    // only that it opened.
    QVERIFY(query.exec("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()") && query.next());
    QVERIFY(query.value(0).toBool());
}

QTEST_MAIN(TlsPostgresTest)
#include "tst_tls_postgres.moc"
