/*
 * Returns quietly when allowed; otherwise the SilentAbort ends the caller's action after the
 * message.
 */
#include "PermissionGate.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Permissions.h"

void requirePermission(const QString &flagValue)
{
    if (Permissions::allows(flagValue))
        return;
    Dialogs::instance().message(Permissions::RefusalMessage);
    throw SilentAbort();
}
