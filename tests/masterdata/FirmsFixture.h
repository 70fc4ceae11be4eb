#pragma once

#include "ScreenFixture.h"

// The screen-test start (database, dialogs, logged-in user) for the firm, project and
// route screens, which the tests create and drive with the static helpers.
class FirmsFixture : public ScreenFixture
{
public:
    // A text with quotes and SQL wildcards filling a 255-character column.
    static QString longText(const QString &start);

    int count(const QString &table, const QString &where = QString()) { return db().count(table, where); }
};
