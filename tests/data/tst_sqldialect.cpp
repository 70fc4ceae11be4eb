#include "ConnectionSettings.h"
#include "SqlDialect.h"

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
};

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
    settings.setHostText(QStringLiteral("db.office.lan:1444"));
    settings.user = QStringLiteral("tavrelo");
    settings.password = password;
    const QString text = SqlDialect::odbcConnectionString(settings);
    QVERIFY(text.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER=db.office.lan;PORT=1444;DATABASE=TOLVAN;UID=tavrelo;")));
    QVERIFY2(text.contains(expectedPwd), qPrintable(text));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).driverName(), QStringLiteral("QODBC"));
}

void SqlDialectTest::insertHandsBackTheRow()
{
    const QStringList columns{QStringLiteral("PLAKA"), QStringLiteral("ARAC_SAHIBI")};
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).insertReturningRow(QStringLiteral("ARACLAR"), columns),
             QStringLiteral("INSERT INTO ARACLAR (PLAKA,ARAC_SAHIBI) OUTPUT INSERTED.* VALUES (?,?)"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::PostgreSql).insertReturningRow(QStringLiteral("ARACLAR"), columns),
             QStringLiteral("INSERT INTO ARACLAR (PLAKA,ARAC_SAHIBI) VALUES (?,?) RETURNING *"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).insertReturningRow(QStringLiteral("ARACLAR"), {}),
             QStringLiteral("INSERT INTO ARACLAR OUTPUT INSERTED.* DEFAULT VALUES"));
}

void SqlDialectTest::likeWildcardsAreEscaped()
{
    QCOMPARE(SqlDialect::escapeLike(QStringLiteral("34_%a\\[")), QStringLiteral("34\\_\\%a\\\\\\["));
}

void SqlDialectTest::hostTextSplitsThePort()
{
    ConnectionSettings settings;
    settings.setHostText(QStringLiteral("10.0.0.5:5433"));
    QCOMPARE(settings.host, QStringLiteral("10.0.0.5"));
    QCOMPARE(settings.port, 5433);
    settings.setHostText(QStringLiteral("SUNUCU\\SQLEXPRESS"));
    QCOMPARE(settings.host, QStringLiteral("SUNUCU\\SQLEXPRESS"));
    QCOMPARE(settings.port, 0);
}

Q_DECLARE_METATYPE(SslMode)

void SqlDialectTest::sslSettingReachesBothServers_data()
{
    QTest::addColumn<SslMode>("ssl");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QString>("odbcSecurity"); // what the ODBC text carries after ClientCharset
    QTest::newRow("driver's default") << SslMode::Default << "connect_timeout=10" << "";
    QTest::newRow("encrypted") << SslMode::Require << "connect_timeout=10;sslmode=require"
                               << "Encryption=require;Encrypt=yes;";
    QTest::newRow("certificate checked") << SslMode::VerifyFull << "connect_timeout=10;sslmode=verify-full"
                                         << "Encryption=require;Encrypt=yes;TrustServerCertificate=no;";
}

void SqlDialectTest::sslSettingReachesBothServers()
{
    QFETCH(SslMode, ssl);
    QFETCH(QString, postgres);
    QFETCH(QString, odbcSecurity);
    ConnectionSettings settings;
    settings.host = QStringLiteral("db");
    settings.ssl = ssl;
    QCOMPARE(SqlDialect::postgresConnectOptions(settings), postgres);
    const QString odbc = SqlDialect::odbcConnectionString(settings);
    QVERIFY2(odbc.endsWith(QStringLiteral("ClientCharset=UTF-8;") + odbcSecurity), qPrintable(odbc));
}

// The column must still hold what was read, a NULL included; SQL Server has no NULL-safe
// equality operator, so the value is bound twice there.
void SqlDialectTest::compareAndSetIsNullSafe()
{
    const QString column = QStringLiteral("ARAC_SAHIBI");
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
    QCOMPARE(SqlDialect::forKind(DatabaseKind::SqlServer).lockRow(table, key),
             QStringLiteral("SELECT KIMLIK FROM PROJELER WITH (UPDLOCK, ROWLOCK) WHERE KIMLIK = ?"));
    QCOMPARE(SqlDialect::forKind(DatabaseKind::PostgreSql).lockRow(table, key),
             QStringLiteral("SELECT KIMLIK FROM PROJELER WHERE KIMLIK = ? FOR UPDATE"));
    // SQLite's transaction for writing holds the whole file from its BEGIN IMMEDIATE.
    QCOMPARE(SqlDialect::forKind(DatabaseKind::Embedded).beginForWriting(), QStringLiteral("BEGIN IMMEDIATE"));
}

QTEST_GUILESS_MAIN(SqlDialectTest)
#include "tst_sqldialect.moc"
