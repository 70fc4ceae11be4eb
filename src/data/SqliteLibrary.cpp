/*
 * Answers sharedWith() by handing DriverLibrary::sharesFunction the module's code and this
 * program's own sqlite3_libversion to compare.
 */
#include "SqliteLibrary.h"

#include "DriverLibrary.h"

#include <sqlite3.h>

bool SqliteLibrary::sharedWith(const void *codeOfModule)
{
    return DriverLibrary::sharesFunction(codeOfModule, "sqlite3_libversion",
                                         reinterpret_cast<const void *>(&sqlite3_libversion));
}
