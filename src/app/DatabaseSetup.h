#pragma once

class TDM;

// Opening the one connection for the login window.
namespace DatabaseSetup {

// Sets the connection to the stored server settings (an open connection with the same
// settings stays open) and makes sure the tables exist: an embedded database gets them at
// once, a server database after the user agrees. Declining ends the action silently. A
// database with the tables gets those added since it was made.
void openConfiguredDatabase(TDM &dm);

// Whether KULLANICILAR holds any row.
bool hasAccounts(TDM &dm);

} // namespace DatabaseSetup
