#include "DriverLibrary.h"

#if defined(__unix__)
#include <dlfcn.h>
#endif

bool DriverLibrary::sharesFunction(const void *codeOfModule, const char *name, const void *ours)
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
    void *theirs = dlsym(module, name);
    dlclose(module);
    return theirs && theirs == ours;
#else
    (void)codeOfModule;
    (void)name;
    (void)ours;
    return false;
#endif
}
