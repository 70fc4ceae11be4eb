/*
 * Checks, without any server, the SQL and connection text that SqlDialect and ConnectionSettings
 * build for SQL Server, PostgreSQL and the embedded SQLite kind. Each slot either fills a
 * ConnectionSettings or picks a dialect with SqlDialect::forKind, then compares the produced
 * string to an exact expected form. Any change to a generated statement therefore has to be
 * matched here. The last slot reads the schema script each dialect names as a resource, flattens
 * it to one line per statement and compares what the three scripts create.
 */
#include "ConnectionSettings.h"
#include "SqlDialect.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// What can be checked of the server dialects without a server.
class SqlDialectTest : public QObject
{
    Q_OBJECT

private slots:
    void odbcConnectionString_data();
    void odbcConnectionString();
    void insertHandsBackTheRow();
    void likeWildcardsAreEscaped();
    void hostTextSplitsThePort();
    void sslSettingReachesBothServers_data();
    void sslSettingReachesBothServers();
    void compareAndSetIsNullSafe();
    void parentRowIsLockedForTheTransaction();
    void addedTablesAreCreatedOnlyWhereMissing();
};

// Each row pairs a password with the PWD part the ODBC text must contain. Plain text goes in as it
// is, and a password holding the ';' separator is wrapped in braces. A closing brace inside is
// doubled, so "x}y=" becomes "{x}}y=}".
void SqlDialectTest::odbcConnectionString_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expectedPwd");
    QTest::newRow("plain") << "s3cret" << "PWD=s3cret;";
    QTest::newRow("separator") << "a;b" << "PWD={a;b};";
    QTest::newRow("brace") << "x}y=" << "PWD={x}}y=};";
}

void SqlDialectTest::odbcConnectionString()
{
    QFETCH(QString, password);
    QFETCH(QString, expectedPwd);
    ConnectionSettings settings;
    settings.kind = DatabaseKind::SqlServer;
    // The expected prefix below shows this host text split at the colon into SERVER=db.office.lan
    // and PORT=1444.
    settings.setHostText(QStringLiteral("db.office.lan:1444"));
    settings.user = QStringLiteral("tavrelo");
    settings.password = password;
    const QString text = SqlDialect::odbcConnectionString(settings);
    // The prefix fixes the keys and their order up to UID; the password part is looked for
    // anywhere, since its form depends on the row.
    QVERIFY(text.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER=db.office.lan;PORT=1444;DATABASE=TOLVAN;UID=tavrelo;")));
    QVERIFY2(text.contains(expectedPwd), qPrintable(text));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).driverName(), QStringLiteral("QODBC"));
}

void SqlDialectTest::insertHandsBackTheRow()
{
    const QStringList columns{QStringLiteral("PLAKA"), QStringLiteral("ARAC_SAHIBI")};
    // SQL Server hands the inserted row back with OUTPUT INSERTED.* placed before VALUES, and
    // PostgreSQL with RETURNING * at the end. There is one placeholder per column, in the order
    // given.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).insertReturningRow(QStringLiteral("ARACLAR"), columns),
             QStringLiteral("INSERT INTO ARACLAR (PLAKA,ARAC_SAHIBI) OUTPUT INSERTED.* VALUES (?,?)"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::PostgreSql).insertReturningRow(QStringLiteral("ARACLAR"), columns),
             QStringLiteral("INSERT INTO ARACLAR (PLAKA,ARAC_SAHIBI) VALUES (?,?) RETURNING *"));
    // With no columns the statement falls back to DEFAULT VALUES but keeps the OUTPUT clause, so a
    // row made only of defaults is still returned.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).insertReturningRow(QStringLiteral("ARACLAR"), {}),
             QStringLiteral("INSERT INTO ARACLAR OUTPUT INSERTED.* DEFAULT VALUES"));
}

void SqlDialectTest::likeWildcardsAreEscaped()
{
    // Input 34_%a\[ comes out as 34\_\%a\\\[. Each of _, %, backslash and [ gets a backslash in
    // front, so none of them keeps its LIKE meaning.
    QCOMPARE(SqlDialect::escapeLike(QStringLiteral("34_%a\\[")), QStringLiteral("34\\_\\%a\\\\\\["));
}

void SqlDialectTest::hostTextSplitsThePort()
{
    ConnectionSettings settings;
    settings.setHostText(QStringLiteral("10.0.0.5:5433"));
    QCOMPARE(settings.host, QStringLiteral("10.0.0.5"));
    QCOMPARE(settings.port, 5433);
    // A named instance has no colon, so the whole text stays the host. The port goes back from the
    // 5433 of the previous call to 0, so an earlier port does not survive.
    settings.setHostText(QStringLiteral("SUNUCU\\SQLEXPRESS"));
    QCOMPARE(settings.host, QStringLiteral("SUNUCU\\SQLEXPRESS"));
    QCOMPARE(settings.port, 0);
}

// Registers SslMode with Qt's meta-type system, which QTest::addColumn and QFETCH need in order to
// carry it as row data.
Q_DECLARE_METATYPE(SslMode)

void SqlDialectTest::sslSettingReachesBothServers_data()
{
    QTest::addColumn<SslMode>("ssl");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QString>("odbcSecurity"); // what the ODBC text carries after ClientCharset
    QTest::addColumn<QString>("caFile");
    // With the default mode PostgreSQL gets only its connect timeout, and the ODBC text ends right
    // at ClientCharset with no encryption keys.
    QTest::newRow("driver's default") << SslMode::Default << "connect_timeout=10" << "" << "";
    // Under require the caFile given is not passed on. In these rows, sslrootcert appears only
    // with verify-full and a non-empty caFile.
    QTest::newRow("encrypted") << SslMode::Require << "connect_timeout=10;sslmode=require"
                               << "Encryption=require;Encrypt=yes;" << "/srv/kok.crt";
    QTest::newRow("certificate checked") << SslMode::VerifyFull << "connect_timeout=10;sslmode=verify-full"
                                         << "Encryption=require;Encrypt=yes;TrustServerCertificate=no;" << "";
    // The root path is quoted for libpq: it is wrapped in single quotes, each backslash is doubled
    // and the apostrophe gets a backslash in front, so sertifika's becomes sertifika\'s.
    QTest::newRow("certificate checked against a named root")
        << SslMode::VerifyFull << "connect_timeout=10;sslmode=verify-full;sslrootcert='/srv/kök \\\\ sertifika\\'s.crt'"
        << "Encryption=require;Encrypt=yes;TrustServerCertificate=no;" << "/srv/kök \\ sertifika's.crt";
}

void SqlDialectTest::sslSettingReachesBothServers()
{
    QFETCH(SslMode, ssl);
    QFETCH(QString, postgres);
    QFETCH(QString, odbcSecurity);
    QFETCH(QString, caFile);
    ConnectionSettings settings;
    settings.host = QStringLiteral("db");
    settings.ssl = ssl;
    settings.caFile = caFile;
    QCOMPARE(SqlDialect::postgresConnectOptions(settings), postgres);
    const QString odbc = SqlDialect::odbcConnectionString(settings);
    QVERIFY2(odbc.endsWith(QStringLiteral("ClientCharset=UTF-8;") + odbcSecurity), qPrintable(odbc));
}

// The column must still hold what was read, a NULL included; SQL Server has no NULL-safe
// equality operator, so the value is bound twice there.
void SqlDialectTest::compareAndSetIsNullSafe()
{
    const QString column = QStringLiteral("ARAC_SAHIBI");
    // With NULL read, "= ?" is unknown but the second branch holds when NULL is bound again. With
    // a value read, the first branch decides and the second is false.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).unchangedCondition(column),
             QStringLiteral("(ARAC_SAHIBI = ? OR (ARAC_SAHIBI IS NULL AND ? IS NULL))"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::PostgreSql).unchangedCondition(column),
             QStringLiteral("ARAC_SAHIBI IS NOT DISTINCT FROM ?"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::Embedded).unchangedCondition(column), QStringLiteral("ARAC_SAHIBI IS ?"));
}

void SqlDialectTest::parentRowIsLockedForTheTransaction()
{
    const QString table = QStringLiteral("PROJELER");
    const QString key = QStringLiteral("KIMLIK");
    // SQL Server takes the lock as a table hint after the table name, and PostgreSQL as FOR UPDATE
    // after WHERE. Both select only the key, bound to the one placeholder.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).lockRow(table, key),
             QStringLiteral("SELECT KIMLIK FROM PROJELER WITH (UPDLOCK, ROWLOCK) WHERE KIMLIK = ?"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::PostgreSql).lockRow(table, key),
             QStringLiteral("SELECT KIMLIK FROM PROJELER WHERE KIMLIK = ? FOR UPDATE"));
    // SQLite's transaction for writing holds the whole file from its BEGIN IMMEDIATE.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::Embedded).beginForWriting(), QStringLiteral("BEGIN IMMEDIATE"));
}

// The script run on every open: each statement of SQL Server's (which has no IF NOT EXISTS
// on CREATE) is guarded by a look for its own table or index, and all three create the
// same tables and indexes.
void SqlDialectTest::addedTablesAreCreatedOnlyWhereMissing()
{
    // Returns one string per statement of a dialect's schema resource. The text is split at every
    // ';', lines starting with -- and blank lines are dropped, and the remaining lines are trimmed
    // and joined with spaces. This lets the anchored patterns below match a statement written over
    // several lines. An unopenable resource gives an empty list, which then fails the name
    // comparison.
    auto statements = [](DatabaseKind kind) {
        QFile file(SqlDialect::forKind(kind).schemaAdditionsResource());
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList result;
        for (const QString &part : QString::fromUtf8(file.readAll()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList lines;
            for (const QString &line : part.split(QLatin1Char('\n')))
                if (!line.trimmed().startsWith(QLatin1String("--")) && !line.trimmed().isEmpty())
                    lines << line.trimmed();
            if (!lines.isEmpty())
                result << lines.join(QLatin1Char(' '));
        }
        return result;
    };
    // Captures the name after CREATE [UNIQUE] TABLE|INDEX [IF NOT EXISTS]. A statement that
    // matches nothing adds an empty capture, which keeps the list length and fails the comparison.
    auto createdNames = [](const QStringList &list) {
        static const QRegularExpression created(
            QStringLiteral(R"(CREATE (?:UNIQUE )?(?:TABLE|INDEX) (?:IF NOT EXISTS )?(\w+))"));
        QStringList names;
        for (const QString &statement : list)
            names << created.match(statement).captured(1);
        return names;
    };
    const QStringList sqlite = statements(DatabaseKind::Embedded);
    const QStringList postgres = statements(DatabaseKind::PostgreSql);
    const QStringList sqlServer = statements(DatabaseKind::SqlServer);
    QCOMPARE(createdNames(sqlite), (QStringList{"FIRMA_BILGILERI", "FIRMA_VERGI", "FATURA_SIRA", "E_FATURALAR",
                                                "UX_E_FATURALAR_NO", "IX_E_FATURALAR_DONEM", "E_FATURA_SATIRLARI",
                                                "IX_E_FATURA_SATIRLARI_NO"}));
    QCOMPARE(createdNames(postgres), createdNames(sqlite));
    QCOMPARE(createdNames(sqlServer), createdNames(sqlite));
    // Every statement of these two scripts must carry the guard words, not only those that match
    // the CREATE pattern.
    for (const QString &statement : sqlite + postgres)
        QVERIFY2(statement.contains(QLatin1String(" IF NOT EXISTS ")), qPrintable(statement));
    // A table statement must start exactly with IF OBJECT_ID(N'name', N'U') IS NULL CREATE TABLE
    // name (, where 'U' limits the look to user tables.
    static const QRegularExpression guardedTable(
        QStringLiteral(R"(^IF OBJECT_ID\(N'(\w+)', N'U'\) IS NULL CREATE TABLE (\w+) \()"));
    // An index statement must look its name up in sys.indexes before CREATE [UNIQUE] INDEX. The
    // table named in that lookup is not compared with anything.
    static const QRegularExpression guardedIndex(
        QStringLiteral(R"(^IF NOT EXISTS \(SELECT 1 FROM sys\.indexes WHERE name = N'(\w+)' AND object_id = )"
                       R"(OBJECT_ID\(N'\w+'\)\) CREATE (?:UNIQUE )?INDEX (\w+) ON )"));
    for (const QString &statement : sqlServer) {
        const auto table = guardedTable.match(statement);
        const auto index = guardedIndex.match(statement);
        QVERIFY2(table.hasMatch() || index.hasMatch(), qPrintable(statement));
        const auto &match = table.hasMatch() ? table : index;
        QCOMPARE(match.captured(1), match.captured(2)); // looks for what it creates
        // The check needs a space before the type word, so NVARCHAR passes, since N stands before
        // VARCHAR, while TEXT and VARCHAR columns fail.
        QVERIFY2(!statement.contains(QLatin1String(" TEXT")) && !statement.contains(QLatin1String(" VARCHAR")),
                 qPrintable(statement));
    }
}

QTEST_GUILESS_MAIN(SqlDialectTest)
#include "tst_sqldialect.moc"
