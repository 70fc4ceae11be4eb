// Start-up time: from process start until the login window is shown and the event loop
// is idle, for the program against a minimal Qt Widgets program that shows one window
// and ends the same way. Both run as child processes on the offscreen platform.
//
// Prints: BENCH startup ours_ms=<median> baseline_ms=<median> ratio=<ours/baseline>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 21;
const QString MinimalWindowArgument = QStringLiteral("--minimal-window");

int runMinimalWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// Milliseconds from starting the process until it has ended.
double timedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s did not end cleanly\n", qPrintable(program));
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

// A typical start finds an account and shows the login page, not the first-account page.
void addAccount(const QString &databaseFile)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(databaseFile);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI) VALUES ('bench')"))) {
            std::fprintf(stderr, "bench_startup: cannot add an account to %s\n", qPrintable(databaseFile));
            std::exit(1);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == MinimalWindowArgument)
        return runMinimalWindow(argc, argv);

    QCoreApplication app(argc, argv);
    // A home of its own: the user's settings and database are never touched.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVRELO_QUIT_WHEN_IDLE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    const QString ours = QStringLiteral(TAVRELO_APP_PATH);
    const QString baseline = QCoreApplication::applicationFilePath();
    // The first start creates the embedded database; it and the first baseline run warm the caches.
    timedRun(ours, {}, environment);
    timedRun(baseline, {MinimalWindowArgument}, environment);
    addAccount(home.filePath(QStringLiteral("data/Norvexa/Tavrelo/tavrelo.sqlite")));

    QList<double> oursMs, baselineMs;
    for (int run = 0; run < Runs; ++run) {
        oursMs << timedRun(ours, {}, environment);
        baselineMs << timedRun(baseline, {MinimalWindowArgument}, environment);
    }
    const double oursMedian = median(oursMs);
    const double baselineMedian = median(baselineMs);
    std::printf("BENCH startup ours_ms=%.1f baseline_ms=%.1f ratio=%.2f\n", oursMedian, baselineMedian,
                oursMedian / baselineMedian);
    return 0;
}
