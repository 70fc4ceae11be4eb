#pragma once

#include "ConnectionSettings.h"

#include <QString>

// A PostgreSQL database whose accounts are server logins: the server checks the typed name
// and password. Qt's driver reports a refused password and an unreachable server alike, so
// the credentials are tried through libpq first, whose connection tells them apart.
namespace ServerLogin {

enum class Outcome { Accepted, Refused, Unreachable };

struct Attempt
{
    Outcome outcome = Outcome::Unreachable;
    QString message; // the server's or libpq's own text when not accepted
};

// Connects with settings.user and settings.password and disconnects again. A connection
// ended at authentication is Refused, whether the password was wrong or no such login
// exists (the server answers both the same way and libpq gives no SQLSTATE for either).
Attempt attempt(const ConnectionSettings &settings);

// Whether `name` is an account still waiting for its server login (one made before the
// database was prepared, whose password has not been set since), asked through the gate
// login (ServerPreparation::GateLogin), whose only right is this question. False when the
// gate cannot answer.
bool waitingForLogin(const ConnectionSettings &settings, const QString &gatePassword, const QString &name);

} // namespace ServerLogin
