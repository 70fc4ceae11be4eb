#pragma once

// Whether code of another module (the Qt SQLite driver plugin) runs on the SQLite library
// this program links. Only then may the driver's native connection handle be given to
// this program's sqlite3 functions: a driver built with its own copy of SQLite keeps
// connections whose insides that copy alone may touch.
namespace SqliteLibrary {

bool sharedWith(const void *codeOfModule);

} // namespace SqliteLibrary
