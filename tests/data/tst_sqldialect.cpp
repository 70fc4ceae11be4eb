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

QTEST_GUILESS_MAIN(SqlDialectTest)
#include "tst_sqldialect.moc"
