#pragma once

#include <QString>

#include <functional>

// Runs one user action. A database, conversion or other error ends it and is
// shown in the standard error box with its own text; a silent abort ends it
// without a word. Returns true when the action ran to its end.
bool runAction(const std::function<void()> &action);

// Shows a refusal or validation message in a plain box and ends the action quietly.
[[noreturn]] void refuse(const QString &message);
