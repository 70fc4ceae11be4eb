#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

// Slows guessing at one workstation: after a few failed logins for a name, the next try
// for that name waits, longer after each further failure. Held in memory for the run.
class LoginThrottle
{
public:
    // Failures for a name that cost no wait.
    static constexpr int FreeFailures = 2;
    // The wait after the first failure past them (doubled after each further one), and its limit.
    static constexpr qint64 FirstWaitMs = 1000;
    static constexpr qint64 LongestWaitMs = 60'000;

    void failed(const QString &name);
    void succeeded(const QString &name);
    // How long the name has to wait before its next try; 0 when it may try now.
    qint64 remainingMs(const QString &name) const;

private:
    struct Record
    {
        int failures = 0;
        QDeadlineTimer nextTry;
    };
    QHash<QString, Record> m_records;
};
