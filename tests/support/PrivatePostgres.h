#pragma once

#include "ConnectionSettings.h"

#include <QString>

// A PostgreSQL server of one test's own, on loopback, in a temporary folder: a test that
// stops or restarts its server uses this one, never the server other tests share.
// Under root the server runs as the postgres user, since it refuses to run as root.
class PrivatePostgres
{
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    // Whether the server programs are installed; start() needs them.
    static bool available();
    // Before start(): the server takes TLS connections with this certificate and key.
    void useTls(const QString &certificateFile, const QString &keyFile);
    // Creates the cluster and starts it; false (with the reason in error()) when it cannot.
    bool start();
    bool stop();
    bool restart();
    // Makes every login but the superuser "postgres" give its password (SCRAM-SHA-256), as a
    // real server does; the superuser stays trusted on loopback for the fixtures.
    bool requirePasswords();
    QString error() const { return m_error; }

    // Settings for a database of this server, which createDatabase() makes.
    ConnectionSettings settings(const QString &database) const;
    bool createDatabase(const QString &name);

private:
    bool run(const QString &program, const QStringList &arguments);
    bool startOnPort();
    bool installTlsFiles();

    QString m_bin;
    QString m_folder;
    int m_port = 0;
    QString m_certificateFile, m_keyFile;
    QString m_error;
};
