#include "SqliteLibrary.h"

#include <sqlite3.h>

#if defined(__unix__)
#include <dlfcn.h>
#endif

namespace SqliteLibrary {

bool sharedWith(const void *codeOfModule)
{
#if defined(__unix__)
    Dl_info info{};
    if (!codeOfModule || !dladdr(codeOfModule, &info) || !info.dli_fname)
        return false;
    void *module = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!module)
        return false;
    // Looked up in the module and the libraries it loads: the same function only when
    // it uses this program's library, none (or another) when it carries its own copy.
    void *theirs = dlsym(module, "sqlite3_libversion");
    dlclose(module);
    return theirs && theirs == reinterpret_cast<void *>(&sqlite3_libversion);
#else
    (void)codeOfModule;
    return false;
#endif
}

} // namespace SqliteLibrary
