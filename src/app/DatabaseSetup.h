#pragma once

#include "ConnectionSettings.h"

class TDM;

// Opening the one connection for the login window.
namespace DatabaseSetup {

// Sets the connection to the stored server settings (an open connection with the same
// settings stays open) and makes sure the tables exist: an embedded database gets them at
// once, a server database after the user agrees. Declining ends the action silently. A
// database with the tables gets those added since it was made.
void openConfiguredDatabase(TDM &dm);

// Whether the stored settings name a prepared PostgreSQL database whose accounts are
// server logins (no connection is made before the login).
bool usesAccountLogins();

// Opens the connection as an account's own server login (settings carry the typed name and
// password, already accepted by the server) and checks that the database was prepared for
// account logins; throws AppError, leaving the connection closed, when it was not. Tables
// are neither created nor upgraded: that is the preparation's job, as the database owner.
void openAccountDatabase(TDM &dm, const ConnectionSettings &settings);

// Whether KULLANICILAR holds any row.
bool hasAccounts(TDM &dm);

} // namespace DatabaseSetup
