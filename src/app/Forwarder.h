#pragma once

#include "Errors.h"
#include "OnDemandLibrary.h"

// For the functions the program defines in place of a library it opens on demand: each
// looks its real function up once, at its first call, and calls it. Hidden, so that no
// other library takes them for the real ones.
#define FORWARDER extern "C" __attribute__((visibility("hidden")))

// The real function `name` of `library`; throws `Error` naming the library (`what`) when
// it cannot be opened or lacks the function.
template <typename Function, typename Error = AppError>
Function forwardedFunction(OnDemandLibrary &library, const char *name, const char *what)
{
    const void *function = library.function(name);
    if (!function)
        throw Error(QStringLiteral("%1 kullanılamıyor: %2").arg(QString::fromUtf8(what), library.error()));
    return reinterpret_cast<Function>(const_cast<void *>(function));
}
