// Linked as the program is (tavrelo_link_as_program): start-up has loaded neither the
// main-window library nor the libraries only it, the server connection or the table
// export need; the main window comes from its library, and on PostgreSQL the data layer's
// libpq, opened on demand, is the driver's, so that datasets still read through it.
#include "AppShell.h"
#include "Dataset.h"
#include "MainWindowLibrary.h"
#include "PgResult.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

namespace {

bool loaded(const QByteArray &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/" + fileName);
}

} // namespace

class TestProgramLibraries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before anything of the test has run: what start-up has.
        for (const QByteArray &library : {QByteArrayLiteral("tavrelo-mainwindow.so"), QByteArrayLiteral("libQt6Charts.so"),
                                          QByteArrayLiteral("libQt6PrintSupport.so"), QByteArrayLiteral("libQt6Network.so"),
                                          QByteArrayLiteral("libmuparser.so"), QByteArrayLiteral("libpq.so"),
                                          QByteArrayLiteral("libxlsxwriter.so"), QByteArrayLiteral("libcrypto.so")})
            QVERIFY2(!loaded(library), library.constData());
    }

    void mainWindowComesFromItsLibrary()
    {
        TestDatabase db;
        AppShell shell(&MainWindowLibrary::createMainWindow);
        QMainWindow &window = shell.anasayfa();
        QCOMPARE(window.metaObject()->className(), "TAnasayfa");
        QVERIFY(!window.isVisible());
        QVERIFY(loaded("tavrelo-mainwindow.so"));
        QVERIFY(loaded("libQt6Charts.so"));

        // A confirmed exit closes the login window, as the linked main window does.
        shell.KullaniciGiris.show();
        QVERIFY(QMetaObject::invokeMethod(&window, "programTerkOnaylandi"));
        QVERIFY(!shell.KullaniciGiris.isVisible());
    }

    void serverReadsGoThroughTheDriversLibpq()
    {
        if (!TestDatabase::isPostgres())
            QSKIP("PostgreSQL only");
        TestDatabase db;
        QVERIFY(PgResult::idleConnection(db.dm().DB.database()));
        Dataset &users = *db.dm().KullanicilarDB;
        users.setSql({QStringLiteral("SELECT KULLANICI_ADI FROM KULLANICILAR WHERE KIMLIK = :KIMLIK")});
        users.setParam(QStringLiteral("KIMLIK"), -1);
        users.open();
        QVERIFY(users.isEmpty());
        QVERIFY(loaded("libpq.so.5"));
    }
};

QTEST_MAIN(TestProgramLibraries)
#include "tst_programlibraries.moc"
