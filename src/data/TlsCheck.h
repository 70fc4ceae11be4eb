#pragma once

#include "ConnectionSettings.h"

#include <QString>

// Whether a connection's TLS mode can do what it says. "verify-full" checks the server's
// certificate against a root (CA) certificate and its name against the host: PostgreSQL
// takes the root certificate from the settings (or libpq's own ~/.postgresql/root.crt);
// FreeTDS reads it only from its configuration file ("ca file"), so without one there an
// SQL Server connection would be encrypted but unchecked, and it is refused instead.
namespace TlsCheck {

// Empty when the settings can be connected with as they say; otherwise the Turkish reason.
QString problem(const ConnectionSettings &settings);

// The FreeTDS configuration file the driver reads: $FREETDSCONF, $FREETDS, ~/.freetds.conf,
// then the system's; empty when none exists.
QString freeTdsConfigFile();
// The "ca file" that configuration names for the host (its own section, else [global]);
// empty when none, or when it switches the certificate's host name check off.
QString freeTdsCaFile(const QString &host);

} // namespace TlsCheck
