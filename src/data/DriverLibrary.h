#pragma once

// Whether code of another module (a Qt SQL driver plugin) runs on the same database client
// library as this program. Only then may the driver's native connection handle be given to
// this program's client functions: a driver built with its own copy of the library keeps
// connections whose insides that copy alone may touch.
namespace DriverLibrary {

// True when `name`, looked up from the module holding `codeOfModule`, is `ours`.
bool sharesFunction(const void *codeOfModule, const char *name, const void *ours);

} // namespace DriverLibrary
