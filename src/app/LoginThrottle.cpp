/*
 * Tracks failed logins per name and works out each name's wait.
 */
#include "LoginThrottle.h"

#include <algorithm>

void LoginThrottle::failed(const QString &name)
{
    Record &record = m_records[name];
    ++record.failures;
    const int beyond = record.failures - FreeFailures;
    if (beyond <= 0)
        return;
    // The wait doubles from FirstWaitMs: the third failure waits 1 s, the fourth 2 s, the seventh
    // 16 s, and the ninth 64 s, capped to 60 s. The shift is capped at 16 so it cannot overflow.
    const qint64 wait = std::min(LongestWaitMs, FirstWaitMs << std::min(beyond - 1, 16));
    record.nextTry = QDeadlineTimer(wait, Qt::PreciseTimer);
}

void LoginThrottle::succeeded(const QString &name)
{
    m_records.remove(name);
}

qint64 LoginThrottle::remainingMs(const QString &name) const
{
    const auto found = m_records.constFind(name);
    if (found == m_records.constEnd() || found->failures <= FreeFailures)
        return 0;
    return std::max<qint64>(0, found->nextTry.remainingTime());
}
