// tavrelo-prepare-server: prepares a PostgreSQL database so that every account is a server
// login (see ServerPreparation). Passwords are read from the environment or asked for on
// the terminal, never taken from the command line.
#include "Errors.h"
#include "ServerPreparation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Function-local statics, so each stream is made on first use and shared by every later write.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A line typed on the terminal without showing it; empty when there is no terminal.
QString askHidden(const QString &prompt)
{
    // Without a terminal, for example with input piped in, nothing is read and the empty result
    // means no password.
    if (!isatty(STDIN_FILENO))
        return QString();
    err() << prompt << Qt::flush;
    termios saved{};
    // Echo is turned off for the read and the saved settings are put back after it, so the typed
    // password never shows.
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    QTextStream in(stdin);
    const QString line = in.readLine();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // With echo off, the user's Enter printed no newline; this one moves the next output to a new
    // line.
    err() << "\n" << Qt::flush;
    return line;
}

// The environment variable's value, else the password typed twice alike.
QString newPassword(const char *variable, const QString &whose)
{
    // A set variable wins even when it is empty, so an empty password can come from the
    // environment.
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    // Up to three tries at typing the password twice alike; an empty first entry or three
    // mismatches give an empty string.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString first = askHidden(QStringLiteral("%1 için yeni şifre: ").arg(whose));
        if (first.isEmpty())
            return QString();
        if (askHidden(QStringLiteral("%1 için yeni şifre (tekrar): ").arg(whose)) == first)
            return first;
        err() << "Şifreler aynı değil.\n" << Qt::flush;
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrelo-prepare-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Bir PostgreSQL veritabanını her hesabın kendi sunucu girişiyle bağlandığı hale getirir.\n"
        "Veritabanı sahibinin şifresi PGPASSWORD'den ya da ~/.pgpass'ten okunur, yoksa sorulur;\n"
        "yöneticinin şifresi TAVRELO_ADMIN_PASSWORD'den, kapı girişininki TAVRELO_GATE_PASSWORD'den\n"
        "okunur, yoksa sorulur. Tekrar çalıştırılabilir; her güncellemeden sonra çalıştırın."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Sunucu (PGHOST)."), QStringLiteral("ad"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Kapı numarası (PGPORT)."),
                                  QStringLiteral("numara"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Veritabanı (PGDATABASE)."),
                                      QStringLiteral("ad"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Veritabanı sahibi (PGUSER)."),
                                  QStringLiteral("ad"));
    const QCommandLineOption sslmode(QStringLiteral("sslmode"),
                                     QStringLiteral("disable, require, verify-full (PGSSLMODE)."),
                                     QStringLiteral("kip"));
    const QCommandLineOption admin(QStringLiteral("admin"),
                                   QStringLiteral("İlk yöneticinin hesap adı; hesap yoksa tüm yetkilerle açılır."),
                                   QStringLiteral("ad"));
    const QCommandLineOption gate(QStringLiteral("gate-password"),
                                  QStringLiteral("Kapı girişinin (tavrelo_kapi) şifresini yeniden belirle."));
    parser.addOptions({host, port, database, user, sslmode, admin, gate});
    // process handles --help and unknown options on its own, exiting before any connection is
    // tried.
    parser.process(app);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("prepare"));
    db.setHostName(parser.value(host));
    // -1 leaves the port unset, so libpq's environment or default applies.
    db.setPort(parser.isSet(port) ? parser.value(port).toInt() : -1);
    db.setDatabaseName(parser.value(database));
    db.setUserName(parser.value(user));
    // Passed to the driver as a connect option, exactly as typed.
    if (parser.isSet(sslmode))
        db.setConnectOptions(QStringLiteral("sslmode=") + parser.value(sslmode));
    if (!db.open()) {
        // No password in the environment or ~/.pgpass: ask once.
        const QString password = askHidden(QStringLiteral("Veritabanı sahibinin şifresi: "));
        // The comma operator sets the password and then retries the open; an empty answer skips
        // the retry. Exit code 2 means no connection or missing input, and 1 means a failed
        // preparation.
        if (password.isEmpty() || (db.setPassword(password), !db.open())) {
            err() << "Bağlanılamadı: " << db.lastError().text() << "\n";
            return 2;
        }
    }

    ServerPreparation::Options options;
    if (parser.isSet(admin)) {
        options.adminName = parser.value(admin);
        // Asked only with --admin; an empty password is passed on to the preparation as given.
        options.adminPassword = newPassword("TAVRELO_ADMIN_PASSWORD", options.adminName);
    }
    if (parser.isSet(gate)) {
        options.gatePassword = newPassword("TAVRELO_GATE_PASSWORD", ServerPreparation::GateLogin);
        // The gate login must get a password, so an empty one stops here with exit code 2.
        if (options.gatePassword.isEmpty()) {
            err() << "Kapı girişi için şifre verilmedi.\n";
            return 2;
        }
    }

    try {
        // ServerPreparation works on the connection opened above as the database owner.
        const ServerPreparation::Report report = ServerPreparation(db).run(options);
        // Refused names mean nothing was prepared; each one is listed and the run exits with 1 so
        // the accounts can be renamed first.
        if (!report.refusedNames.isEmpty()) {
            err() << "Hazırlık yapılmadı: şu hesap adları sunucu girişi olamaz. Hesapları yeniden adlandırıp "
                     "tekrar çalıştırın.\n";
            for (const QString &line : report.refusedNames)
                err() << "  " << line << "\n";
            return 1;
        }
        out() << "Veritabanı hazır.\n";
        // Reports what the run changed: plain-text passwords it hashed, logins it made, and
        // accounts left waiting for an administrator to set a password.
        if (report.rehashedPasswords > 0)
            out() << "Açık yazılmış " << report.rehashedPasswords << " şifre özetlendi.\n";
        for (const QString &name : report.loginsMade)
            out() << "Sunucu girişi hazırlandı: " << name << "\n";
        if (!report.waiting.isEmpty()) {
            out() << "Şifresi yönetici tarafından belirlenene kadar giriş yapamayacak hesaplar:\n";
            for (const QString &name : report.waiting)
                out() << "  " << name << "\n";
        }
        return 0;
    } catch (const AppError &error) {
        err() << "Hazırlık yapılmadı: " << error.message() << "\n";
        return 1;
    }
}
