/*
 * The library is opened under the mutex at the first look-up; a failed open is tried again on the
 * next call, and dlerror's text is kept for error().
 */
#include "OnDemandLibrary.h"

#include <dlfcn.h>

const void *OnDemandLibrary::function(const char *name)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_handle)
        m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
    const void *found = m_handle ? dlsym(m_handle, name) : nullptr;
    if (!found)
        m_error = QString::fromLocal8Bit(dlerror());
    return found;
}

QString OnDemandLibrary::error() const
{
    const QMutexLocker lock(&m_mutex);
    return m_error;
}
