/*
 * Carries out the server preparation over the libpq connection underneath an open Qt PostgreSQL
 * connection, inside one transaction that a Transaction object rolls back unless run reaches
 * commit. run takes an advisory lock, loads the schema scripts and checks account names, stopping
 * with a rollback if any are refused. Only then does it make the gate login, apply the security
 * script, re-hash clear-text passwords, set up the administrator and list the accounts still
 * waiting. Every step goes through exec, which throws DatabaseError with the server's message, so
 * a failure unwinds through the Transaction destructor. Passwords reach the server only as hashes
 * and SCRAM verifiers computed on this side.
 */
#include "ServerPreparation.h"

#include "Errors.h"
#include "PasswordHash.h"
#include "Permissions.h"

#include <QFile>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

PGconn *nativeConnection(const QSqlDatabase &db)
{
    // Throws AppError when the database is closed, has no driver, or its driver does not hand out
    // a libpq connection.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands its libpq connection out under libpq's own struct name.
    if (!db.isOpen() || !handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw AppError(QStringLiteral("Sunucu hazırlığı açık bir PostgreSQL bağlantısı ister."));
    // The variant holds a PGconn pointer, so its data is read as a pointer to that pointer; the Qt
    // driver keeps owning the connection.
    return *static_cast<PGconn *const *>(handle.constData());
}

// Runs one statement (or a script of several when it has no parameters) and throws the
// server's message when it fails.
Result exec(PGconn *conn, const QString &sql, const QStringList &params = {})
{
    const QByteArray text = sql.toUtf8();
    Result result;
    // PQexec runs the whole text, so a script of many statements goes through in one call;
    // PQexecParams allows a single statement only.
    if (params.isEmpty()) {
        result.reset(PQexec(conn, text.constData()));
    } else {
        std::vector<QByteArray> bytes;
        std::vector<const char *> values;
        bytes.reserve(size_t(params.size()));
        for (const QString &param : params) {
            bytes.push_back(param.toUtf8());
            // A null QString becomes SQL NULL, while an empty one stays an empty text.
            values.push_back(param.isNull() ? nullptr : bytes.back().constData());
        }
        result.reset(PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                  nullptr, 0));
    }
    const ExecStatusType status = PQresultStatus(result.get());
    // PQresultStatus of a null result is PGRES_FATAL_ERROR, so a result libpq could not allocate
    // also throws here.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DatabaseError(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed());
    return result;
}

QString value(const Result &result, int row, int column)
{
    // A NULL cell gives a null QString, which callers test with isNull; PQgetvalue alone would
    // give an empty text.
    if (PQgetisnull(result.get(), row, column))
        return QString();
    return QString::fromUtf8(PQgetvalue(result.get(), row, column));
}

QStringList column(const Result &result, int column = 0)
{
    QStringList values;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        values << value(result, row, column);
    return values;
}

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Betik okunamadı: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// A statement's text literal, quoted by the server library.
QString literal(PGconn *conn, const QByteArray &text)
{
    // PQescapeLiteral adds the quotes and escapes what needs it; it returns null only on failure,
    // and its buffer is freed with PQfreemem.
    char *quoted = PQescapeLiteral(conn, text.constData(), size_t(text.size()));
    if (!quoted)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

// Undoes everything of the run unless commit() was reached.
class Transaction
{
public:
    explicit Transaction(PGconn *conn) : m_conn(conn) { exec(conn, QStringLiteral("BEGIN")); }
    ~Transaction()
    {
        // Reached when an exception unwinds past an uncommitted run; the ROLLBACK result is
        // discarded because a destructor must not throw.
        if (m_open)
            PQclear(PQexec(m_conn, "ROLLBACK"));
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        exec(m_conn, QStringLiteral("COMMIT"));
        // Marked closed only after COMMIT succeeded; a failed COMMIT throws with m_open still
        // true, so the destructor still sends ROLLBACK.
        m_open = false;
    }
    void rollback()
    {
        exec(m_conn, QStringLiteral("ROLLBACK"));
        m_open = false;
    }

private:
    PGconn *m_conn;
    bool m_open = true;
};

const QString StaffType = QStringLiteral("Kullanıcı");

} // namespace

ServerPreparation::ServerPreparation(QSqlDatabase owner) : m_owner(std::move(owner)) {}

QByteArray ServerPreparation::scramVerifier(const QSqlDatabase &connection, const QString &password,
                                            const QString &login)
{
    PGconn *conn = nativeConnection(connection);
    // libpq computes the verifier on this side; its buffer is copied and then freed with
    // PQfreemem.
    char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), login.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QByteArray result(verifier);
    PQfreemem(verifier);
    return result;
}

ServerPreparation::Report ServerPreparation::run(const Options &options)
{
    PGconn *conn = nativeConnection(m_owner);
    Report report;
    Transaction transaction(conn);
    // The scripts' "already exists, skipping" notes are expected on every run after the first.
    exec(conn, QStringLiteral("SET LOCAL client_min_messages = warning"));
    // One preparation at a time: a second one waits here rather than racing this one.
    exec(conn, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tavrelo_hazirlik'))"));

    // to_regclass gives NULL when the table is missing, so the full schema runs only on a database
    // without kullanicilar; the additions script runs on every call.
    if (value(exec(conn, QStringLiteral("SELECT to_regclass('public.kullanicilar')::text")), 0, 0).isNull())
        exec(conn, resourceText(QStringLiteral(":/schema/postgresql.sql")));
    exec(conn, resourceText(QStringLiteral(":/schema/postgresql-additions.sql")));

    // A refusal rolls back even a schema created just above, so a report with refused names means
    // nothing changed.
    report.refusedNames = refusedNames();
    if (!report.refusedNames.isEmpty()) {
        transaction.rollback();
        return report;
    }
    makeGateLogin(options.gatePassword);
    exec(conn, resourceText(QStringLiteral(":/schema/postgresql-security.sql")));
    report.rehashedPasswords = rehashClearTextPasswords(report.loginsMade);
    const QString admin = prepareAdministrator(options);
    // loginsMade is already filled by the re-hash; the administrator is added only when not
    // listed, so each name appears once.
    if (!admin.isEmpty() && !report.loginsMade.contains(admin))
        report.loginsMade << admin;
    report.waiting = waitingAccounts();
    transaction.commit();
    return report;
}

QStringList ServerPreparation::refusedNames()
{
    PGconn *conn = nativeConnection(m_owner);
    QStringList refused;
    // A name can appear under several reasons; NULL names never match any of the four queries.
    for (const QString &name : column(exec(conn, QStringLiteral(
             "SELECT kullanici_adi FROM kullanicilar WHERE kullanici_adi IS NOT NULL "
             "GROUP BY kullanici_adi HAVING count(*) > 1 ORDER BY 1"))))
        refused << QStringLiteral("\"%1\": bu adla birden çok hesap var.").arg(name);
    // Role names are at most 63 bytes of UTF-8: 32 letters "ğ" of two bytes each make 64 and are
    // refused.
    for (const QString &name : column(exec(conn, QStringLiteral(
             "SELECT DISTINCT kullanici_adi FROM kullanicilar WHERE octet_length(kullanici_adi) > 63 ORDER BY 1"))))
        refused << QStringLiteral("\"%1\": ad 63 bayttan uzun.").arg(name);
    for (const QString &name : column(exec(conn, QStringLiteral(
             "SELECT DISTINCT kullanici_adi FROM kullanicilar WHERE kullanici_adi ~* '^pg_' ORDER BY 1"))))
        refused << QStringLiteral("\"%1\": \"pg_\" ile başlayan adlar sunucuya ayrılmıştır.").arg(name);
    // A role of that name passes only when it is no superuser and its comment is "tavrelo:" plus
    // this database's name, e.g. "tavrelo:filo"; a role without a comment gives NULL and is
    // refused too.
    for (const QString &name : column(exec(conn, QStringLiteral(
             "SELECT DISTINCT k.kullanici_adi FROM kullanicilar k JOIN pg_roles r ON r.rolname = k.kullanici_adi "
             "WHERE r.rolsuper OR shobj_description(r.oid, 'pg_authid') IS DISTINCT FROM "
             "'tavrelo:' || current_database() ORDER BY 1"))))
        refused << QStringLiteral("\"%1\": sunucuda bu adla bu veritabanına ait olmayan bir giriş var.").arg(name);
    return refused;
}

void ServerPreparation::makeGateLogin(const QString &password)
{
    PGconn *conn = nativeConnection(m_owner);
    const bool exists =
        PQntuples(exec(conn, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {GateLogin}).get()) > 0;
    // An existing gate keeps its password when none is given; a new gate then gets
    // DefaultGatePassword.
    if (exists && password.isEmpty())
        return;
    const QString verifier = literal(
        conn, scramVerifier(m_owner, password.isEmpty() ? DefaultGatePassword : password, GateLogin));
    if (exists) {
        // ALTER ROLE takes no bind parameters, so the verifier goes in as an escaped literal.
        exec(conn, QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(GateLogin, verifier));
        return;
    }
    // Another database of the cluster may be creating it at the same moment.
    exec(conn, QStringLiteral("DO $kapi$ BEGIN "
                              "CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD %2; "
                              "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $kapi$")
                   .arg(GateLogin, verifier));
}

int ServerPreparation::rehashClearTextPasswords(QStringList &loginsMade)
{
    PGconn *conn = nativeConnection(m_owner);
    // The fourth column is true when the name can become a login and no login of ours has it yet;
    // only such accounts get one below.
    const Result accounts = exec(conn, QStringLiteral(
        "SELECT kimlik, kullanici_adi, sifre, tavrelo_ad_gecerli(kullanici_adi) AND NOT tavrelo_bizim_giris(kullanici_adi) "
        "FROM kullanicilar WHERE sifre IS NOT NULL AND sifre <> '' ORDER BY kimlik"));
    int rehashed = 0;
    for (int row = 0; row < PQntuples(accounts.get()); ++row) {
        const QString password = value(accounts, row, 2);
        // Existing hashes are skipped, so a second run re-hashes nothing.
        if (PasswordHash::isHash(password))
            continue;
        const QString id = value(accounts, row, 0);
        const QString name = value(accounts, row, 1);
        // The clear text is replaced by its hash, while the verifier below is still made from the
        // clear text held in password.
        exec(conn, QStringLiteral("UPDATE kullanicilar SET sifre = $1 WHERE kimlik = $2"),
             {PasswordHash::hash(password), id});
        ++rehashed;
        // The password is known only now: the account gets its login with it.
        if (value(accounts, row, 3) == QLatin1String("t")) {
            exec(conn, QStringLiteral("SELECT tavrelo_hesap_sifresi($1, $2)"),
                 {id, QString::fromLatin1(scramVerifier(m_owner, password, name))});
            loginsMade << name;
        }
    }
    return rehashed;
}

QString ServerPreparation::prepareAdministrator(const Options &options)
{
    PGconn *conn = nativeConnection(m_owner);
    // Without a name nothing is created: an account with KAyarlar set to Permissions::Yes and a
    // login of ours must exist, or this throws.
    if (options.adminName.isEmpty()) {
        const Result admins = exec(conn, QStringLiteral(
            "SELECT 1 FROM kullanicilar k JOIN kullaniciyetkileri y ON y.kullanicino = k.kimlik::text "
            "WHERE y.kayarlar = $1 AND tavrelo_bizim_giris(k.kullanici_adi)"),
            {Permissions::Yes});
        if (PQntuples(admins.get()) == 0)
            throw AppError(QStringLiteral("Sunucu girişi olan bir yönetici yok: ilk yöneticinin adını verin."));
        return QString();
    }
    // Counts UTF-16 units of the QString; with MinimumPasswordLength 8 a seven-character password
    // throws.
    const int length = int(options.adminPassword.size());
    if (length < MinimumPasswordLength || length > PasswordHash::MaxTypedLength)
        throw AppError(QStringLiteral("Yöneticinin şifresi %1 ile %2 karakter arasında olmalıdır.")
                           .arg(MinimumPasswordLength)
                           .arg(PasswordHash::MaxTypedLength));

    const QString hash = PasswordHash::hash(options.adminPassword);
    Result account = exec(conn, QStringLiteral(
        "SELECT k.kimlik, k.turu, y.kayarlar FROM kullanicilar k "
        "LEFT JOIN kullaniciyetkileri y ON y.kullanicino = k.kimlik::text WHERE k.kullanici_adi = $1"),
        {options.adminName});
    QString id;
    if (PQntuples(account.get()) == 0) {
        id = value(exec(conn, QStringLiteral(
                            "INSERT INTO kullanicilar (kullanici_adi, gorunen_ad, sifre, turu) "
                            "VALUES ($1, $1, $2, $3) RETURNING kimlik"),
                        {options.adminName, hash, StaffType}),
                   0, 0);
        QStringList columns;
        QStringList marks;
        // Every flag column takes the same $2; for flags A and B the text reads (kullanicino, a,
        // b) VALUES ($1, $2, $2).
        for (const QString &flag : Permissions::flagNames()) {
            columns << flag.toLower();
            marks << QStringLiteral("$2");
        }
        exec(conn, QStringLiteral("INSERT INTO kullaniciyetkileri (kullanicino, %1) VALUES ($1, %2)")
                       .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             {id, Permissions::Yes});
    } else {
        // A missing permission row gives a NULL cell, read as a null QString, which is not Yes and
        // so is refused as well.
        if (value(account, 0, 1) == QLatin1String("Firma") || value(account, 0, 2) != Permissions::Yes)
            throw AppError(QStringLiteral("\"%1\" hesabının \"%2\" yetkisi yok; yönetici olamaz.")
                               .arg(options.adminName, Permissions::caption(QStringLiteral("KAyarlar"))));
        id = value(account, 0, 0);
        exec(conn, QStringLiteral("UPDATE kullanicilar SET sifre = $1 WHERE kimlik = $2"), {hash, id});
    }
    // Both paths end here: the account gets its login, or a new password for it, from the verifier
    // alone.
    exec(conn, QStringLiteral("SELECT tavrelo_hesap_sifresi($1, $2)"),
         {id, QString::fromLatin1(scramVerifier(m_owner, options.adminPassword, options.adminName))});
    return options.adminName;
}

QStringList ServerPreparation::waitingAccounts()
{
    return column(exec(nativeConnection(m_owner), QStringLiteral(
        "SELECT kullanici_adi FROM kullanicilar WHERE tavrelo_giris_bekliyor(kullanici_adi) ORDER BY kullanici_adi")));
}
