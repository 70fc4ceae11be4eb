#pragma once

#include <QString>

// The gate of every permission-checked operation: unless the current user's flag
// allows it, shows the refusal message and ends the action with a silent abort.
void requirePermission(const QString &flagValue);
