/*
 * Gives each kind of database its own SQL text and connection settings: the Qt driver name, schema
 * scripts, insert-and-return statements, locking statements, null-safe comparisons, key lists,
 * collations and connection strings. forKind hands out one shared instance per kind and each
 * member switches on m_kind. Most members return text with ? placeholders for the caller to bind,
 * and an empty text means the kind needs no such statement. keysPerStatement bounds a batch of
 * keys, keysCondition writes its condition and keyValues shapes the values bound to it.
 */
#include "SqlDialect.h"

#include <QRegularExpression>

const SqlDialect &SqlDialect::forKind(DatabaseKind kind)
{
    // Built on first use and kept for the program's life, so the returned references stay valid;
    // any kind not named below gets the embedded dialect.
    static const SqlDialect embedded(DatabaseKind::Embedded);
    static const SqlDialect postgres(DatabaseKind::PostgreSql);
    static const SqlDialect sqlServer(DatabaseKind::SqlServer);
    switch (kind) {
    case DatabaseKind::PostgreSql: return postgres;
    case DatabaseKind::SqlServer: return sqlServer;
    default: return embedded;
    }
}

QString SqlDialect::driverName() const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql: return QStringLiteral("QPSQL");
    case DatabaseKind::SqlServer: return QStringLiteral("QODBC");
    default: return QStringLiteral("QSQLITE");
    }
}

QString SqlDialect::insertReturningRow(const QString &table, const QStringList &columns) const
{
    // For table T and columns a, b this gives "INSERT INTO T (a,b) VALUES (?,?) RETURNING *"; SQL
    // Server names the returned row with OUTPUT INSERTED.* before VALUES.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    const QString columnList = columns.join(QLatin1Char(','));
    if (m_kind == DatabaseKind::SqlServer) {
        if (columns.isEmpty())
            return QStringLiteral("INSERT INTO %1 OUTPUT INSERTED.* DEFAULT VALUES").arg(table);
        return QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.* VALUES (%3)").arg(table, columnList, marks);
    }
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(table);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *").arg(table, columnList, marks);
}

QString SqlDialect::escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Each LIKE wildcard and the backslash itself get a leading backslash, so "50%_a" becomes
        // "50\%\_a"; the LIKE must name backslash as its escape character. The bracket matters
        // where brackets form character classes.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString SqlDialect::turkishCollate(const QString &column) const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql: return column + QStringLiteral(" COLLATE \"tr-x-icu\"");
    case DatabaseKind::SqlServer: return column + QStringLiteral(" COLLATE Turkish_CI_AS");
    default: return column + QStringLiteral(" COLLATE ") + QLatin1String(SqliteTurkishCollation);
    }
}

QString SqlDialect::lockTableForWriting(const QString &table) const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql:
        // This mode conflicts with itself, so two writers of the table wait for each other while
        // plain readers go on.
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    case DatabaseKind::SqlServer:
        // TABLOCKX with HOLDLOCK keeps an exclusive table lock until the transaction ends.
        return QStringLiteral("SELECT COUNT(*) FROM %1 WITH (TABLOCKX, HOLDLOCK)").arg(table);
    default:
        return QString(); // SQLite locks the whole file from BEGIN IMMEDIATE on
    }
}

QString SqlDialect::unchangedCondition(const QString &column) const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql:
        // Each form treats two NULLs as equal; the SQL Server one holds two placeholders, so the
        // caller binds the value twice there.
        return column + QStringLiteral(" IS NOT DISTINCT FROM ?");
    case DatabaseKind::SqlServer:
        return QStringLiteral("(%1 = ? OR (%1 IS NULL AND ? IS NULL))").arg(column);
    default:
        return column + QStringLiteral(" IS ?");
    }
}

qsizetype SqlDialect::keysPerStatement() const
{
    // PostgreSQL takes the keys as one array; elsewhere each is a parameter of its own.
    return m_kind == DatabaseKind::PostgreSql ? 100000 : 500;
}

QString SqlDialect::keysCondition(const QString &keyColumn, qsizetype keyCount) const
{
    // One key is always a plain "=?"; three keys elsewhere give "k IN (?,?,?)", while PostgreSQL
    // binds them all as one array.
    if (keyCount == 1)
        return keyColumn + QStringLiteral("=?");
    if (m_kind == DatabaseKind::PostgreSql)
        return keyColumn + QStringLiteral(" = ANY(?)");
    return QStringLiteral("%1 IN (%2)").arg(keyColumn, QStringList(keyCount, QStringLiteral("?")).join(QLatin1Char(',')));
}

QVariantList SqlDialect::keyValues(const QVariantList &keys) const
{
    // Mirrors keysCondition: a single key, or any kind but PostgreSQL, is bound as the list
    // itself.
    if (m_kind != DatabaseKind::PostgreSql || keys.size() == 1)
        return keys;
    // An array literal of quoted elements, which the server reads as an array of the key's type.
    QString array(QLatin1Char('{'));
    array.reserve(keys.size() * 8);
    for (const QVariant &key : keys) {
        if (array.size() > 1)
            array += QLatin1Char(',');
        switch (key.typeId()) {
        // Integers go in bare; anything else is quoted with backslashes and quotes escaped, so the
        // keys 1, 2 give "{1,2}" and a"b, c give {"a\"b","c"}.
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            array += QString::number(key.toLongLong());
            break;
        default: {
            QString element = key.toString();
            element.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            array += QLatin1Char('"') + element + QLatin1Char('"');
        }
        }
    }
    array += QLatin1Char('}');
    return {array};
}

QString SqlDialect::lockRowsInKeyOrder(const QString &table, const QString &keyColumn, qsizetype keyCount) const
{
    // Only SQL Server gets this; locking the rows in key order makes two batches over the same
    // keys take their locks in the same order.
    if (m_kind != DatabaseKind::SqlServer)
        return QString();
    return QStringLiteral("SELECT %2 FROM %1 WITH (UPDLOCK, ROWLOCK) WHERE %3 ORDER BY %2")
        .arg(table, keyColumn, keysCondition(keyColumn, keyCount));
}

QString SqlDialect::lockForBatch() const
{
    // Taking every row lock in key order first would cost as much again as the write.
    return m_kind == DatabaseKind::PostgreSql ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))") : QString();
}

QString SqlDialect::batchLockName(const QString &table)
{
    // Lower-casing makes "Araclar" and "ARACLAR" share the one lock "tavrelo_toplu_araclar", the
    // value bound to lockForBatch's placeholder.
    return QStringLiteral("tavrelo_toplu_") + table.toLower();
}

QString SqlDialect::lockRow(const QString &table, const QString &keyColumn) const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql:
        // FOR UPDATE and UPDLOCK hold the row until the transaction ends, so a concurrent writer
        // of the same key waits.
        return QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? FOR UPDATE").arg(table, keyColumn);
    case DatabaseKind::SqlServer:
        return QStringLiteral("SELECT %2 FROM %1 WITH (UPDLOCK, ROWLOCK) WHERE %2 = ?").arg(table, keyColumn);
    default:
        return QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(table, keyColumn); // the write lock covers it
    }
}

QString SqlDialect::beginForWriting() const
{
    // Only the embedded kind gets a statement, which takes SQLite's write lock at once rather than
    // at the first write.
    return m_kind == DatabaseKind::Embedded ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

QString SqlDialect::schemaResource() const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql: return QStringLiteral(":/schema/postgresql.sql");
    case DatabaseKind::SqlServer: return QStringLiteral(":/schema/sqlserver.sql");
    default: return QStringLiteral(":/schema/sqlite.sql");
    }
}

QString SqlDialect::schemaAdditionsResource() const
{
    switch (m_kind) {
    case DatabaseKind::PostgreSql: return QStringLiteral(":/schema/postgresql-additions.sql");
    case DatabaseKind::SqlServer: return QStringLiteral(":/schema/sqlserver-additions.sql");
    default: return QStringLiteral(":/schema/sqlite-additions.sql");
    }
}

static QString odbcValue(const QString &value)
{
    // Values with separators or braces are wrapped in braces, a closing brace doubled.
    if (!value.contains(QRegularExpression(QStringLiteral("[;{}=\\s]"))))
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

QString SqlDialect::odbcConnectionString(const ConnectionSettings &settings)
{
    QStringList parts;
    // Without a port the SQL Server default 1433 is used; the string ends with its own ";".
    parts << QStringLiteral("DRIVER={FreeTDS}")
          << QStringLiteral("SERVER=") + odbcValue(settings.host)
          << QStringLiteral("PORT=%1").arg(settings.port > 0 ? settings.port : 1433)
          << QStringLiteral("DATABASE=") + odbcValue(settings.database)
          << QStringLiteral("UID=") + odbcValue(settings.user)
          << QStringLiteral("PWD=") + odbcValue(settings.password)
          << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    if (settings.ssl != SslMode::Default) {
        // FreeTDS reads "Encryption", Microsoft's driver "Encrypt".
        parts << QStringLiteral("Encryption=require") << QStringLiteral("Encrypt=yes");
        if (settings.ssl == SslMode::VerifyFull)
            parts << QStringLiteral("TrustServerCertificate=no");
    }
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

// A libpq connection value in single quotes, its quotes and backslashes escaped. The Qt
// driver turns every ";" into a space, so a value never holds one (TlsCheck refuses it).
static QString conninfoValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // For C:\ca's this gives 'C:\\ca\'s'.
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString SqlDialect::postgresConnectOptions(const ConnectionSettings &settings)
{
    QString options = QStringLiteral("connect_timeout=10");
    // Options are separated by ";" as the Qt driver takes them; sslrootcert is added only with
    // VerifyFull and a CA file, as ServerLogin's connect does.
    switch (settings.ssl) {
    case SslMode::Default: break;
    case SslMode::Require: options += QStringLiteral(";sslmode=require"); break;
    case SslMode::VerifyFull:
        options += QStringLiteral(";sslmode=verify-full");
        if (!settings.caFile.isEmpty())
            options += QStringLiteral(";sslrootcert=") + conninfoValue(settings.caFile);
        break;
    }
    return options;
}
