/*
 * Reads the bulletin address from the user settings, falling back to the default, and returns it
 * only when it parses strictly as an http or https URL with a host; otherwise it throws AppError.
 */
#include "BulletinAddress.h"

#include "Errors.h"
#include "UserSettings.h"

#include <QSettings>

namespace BulletinAddress {

QUrl configured()
{
    const QSettings settings(UserSettings::Organisation, UserSettings::Application);
    const QString text = settings.value(SettingKey, Default).toString().trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw AppError(QStringLiteral("Kur Adresi ayarı geçerli bir http(s) adresi değil: \"%1\"").arg(text));
    return url;
}

} // namespace BulletinAddress
