/*
 * Hands out one library object for libpq.so.5, made at the first call and opened on its first
 * function look-up.
 */
#include "Libpq.h"

#include "OnDemandLibrary.h"

OnDemandLibrary &Libpq::library()
{
    static OnDemandLibrary libpq("libpq.so.5");
    return libpq;
}
