#pragma once

class QCoreApplication;

namespace AppTranslations {

// Installs Qt's own Turkish translations (qtbase_tr from Qt's translations folder), so
// the standard buttons and dialogs read "Evet", "Hayır", "Tamam" whatever the system's
// language. Returns false, leaving Qt's English, when they are not installed.
bool installQtTurkish(QCoreApplication &app);

} // namespace AppTranslations
