#include "MainWindowLibrary.h"

#include "Errors.h"
#include "MainWindowFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace MainWindowLibrary {

namespace {

const QString FileName = QStringLiteral(TAVRELO_MAIN_WINDOW_LIBRARY);

// The installed library first, then the one the build puts beside the program.
QString libraryPath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString installed = programDir.filePath(QStringLiteral(TAVRELO_MAIN_WINDOW_LIBRARY_DIR "/") + FileName);
    return QFileInfo::exists(installed) ? installed : programDir.filePath(FileName);
}

MainWindowFactory loadFactory()
{
    static QLibrary library;
    if (!library.isLoaded()) {
        library.setFileName(libraryPath());
        // Every symbol now, so that a library that does not fit this program fails here.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load())
            throw AppError(QStringLiteral("Ana pencere yüklenemedi:\n%1").arg(library.errorString()));
    }
    auto factory = reinterpret_cast<MainWindowFactory>(library.resolve("tavrelo_create_main_window"));
    if (!factory)
        throw AppError(QStringLiteral("Ana pencere yüklenemedi:\n%1").arg(library.errorString()));
    return factory;
}

} // namespace

QMainWindow *createMainWindow(QWidget *loginWindow)
{
    return loadFactory()(loginWindow);
}

} // namespace MainWindowLibrary
