#pragma once

#include "ConnectionSettings.h"

#include <QStringList>
#include <QVector>

// The office the workstations share: a fresh database on the PostgreSQL server with firms,
// projects, routes, vehicles and the first timesheet rows, dropped again at the end.
class SoakWorld
{
public:
    // A month of one project: the rows the timesheet lists for it.
    struct Sheet
    {
        QString firmKey;
        QString projectKey;
        QString project;
        QString month;
        QString year;
        bool approvable; // approval and payment runs go to these months only
    };

    static constexpr int RoutesPerProject = 5;

    // The server from TAVRELO_TEST_PG_HOST/PORT/USER, as the tests reach it.
    static ConnectionSettings serverFromEnvironment();

    explicit SoakWorld(const ConnectionSettings &server);
    ~SoakWorld();
    SoakWorld(const SoakWorld &) = delete;
    SoakWorld &operator=(const SoakWorld &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    const QVector<Sheet> &sheets() const { return m_sheets; }
    const QStringList &firmKeys() const { return m_firmKeys; }
    const QStringList &plates() const { return m_plates; }
    // The stamp of the rows the world starts with.
    static QString setUpStamp() { return QStringLiteral("Kurulum"); }

private:
    void create();

    ConnectionSettings m_settings;
    QVector<Sheet> m_sheets;
    QStringList m_firmKeys;
    QStringList m_plates;
};
