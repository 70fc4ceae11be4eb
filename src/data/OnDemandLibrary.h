#pragma once

#include <QMutex>
#include <QString>

// A shared library opened by its file name (its soname) at the first look-up of one of
// its functions, and kept open for the rest of the run. Usable from any thread.
class OnDemandLibrary
{
public:
    explicit OnDemandLibrary(const char *fileName) : m_fileName(fileName) {}

    // The library's function `name`; null when the library cannot be opened or lacks it.
    const void *function(const char *name);
    // Why the last look-up found nothing.
    QString error() const;

private:
    mutable QMutex m_mutex;
    const char *m_fileName;
    void *m_handle = nullptr;
    QString m_error;
};
