/*
 * Decides whether a connection set to verify-full can actually check the server's certificate, and
 * gives the Turkish reason when it cannot. problem() dispatches on the database kind. PostgreSQL
 * needs a readable root certificate, either from the settings or from ~/.postgresql/root.crt. SQL
 * Server needs a "ca file" in the FreeTDS configuration, which freeTdsConfigFile() locates,
 * readSections() parses and freeTdsCaFile() resolves for the host. Nothing is cached, so every
 * call reads the configuration file again.
 */
#include "TlsCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

namespace TlsCheck {

namespace {

const QString SystemFreeTdsConfig = QStringLiteral("/etc/freetds/freetds.conf");

// The settings of one section of a FreeTDS configuration, keys in lower case.
using Section = QHash<QString, QString>;

// Blank lines and lines starting with ';' or '#' are skipped, "[name]" opens a section, and each
// "key = value" line goes into the current section. Keys are lower-cased with inner spaces
// collapsed, so "CA  File" matches "ca file", while values keep their case. Settings that come
// before any header go into the section with an empty name. A file that cannot be opened gives no
// sections.
QHash<QString, Section> readSections(const QString &fileName)
{
    QHash<QString, Section> sections;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QTextStream in(&file);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        // Requiring equals > 0 drops lines with no '=' and lines that start with '=', since those
        // would have an empty key.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            sections[current].insert(line.left(equals).simplified().toLower(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

// Only these four words, in any letter case, count as off; an empty value is not off.
bool isOff(const QString &value)
{
    const QString lower = value.toLower();
    return lower == QLatin1String("no") || lower == QLatin1String("false") || lower == QLatin1String("off")
           || lower == QLatin1String("0");
}

QString postgresProblem(const ConnectionSettings &settings)
{
    const QString rootCertificate = settings.caFile.isEmpty()
                                        ? QDir::home().filePath(QStringLiteral(".postgresql/root.crt"))
                                        : settings.caFile;
    // Only a path given in the settings is checked for ';'; the default path under the home
    // directory never is.
    if (settings.caFile.contains(QLatin1Char(';')))
        return QStringLiteral("Kök sertifika dosyasının yolunda \";\" olamaz: %1").arg(settings.caFile);
    // isReadable() is also false for a missing file, so both cases end up here.
    if (!QFileInfo(rootCertificate).isReadable())
        return QStringLiteral("Sunucu sertifikasını doğrulamak (verify-full) için kök sertifika (CA) dosyası "
                              "gerekir; \"%1\" okunamadı.\nLütfen \"Sunucu\" ekranında kök sertifika dosyasını "
                              "belirtiniz.")
            .arg(rootCertificate);
    return {};
}

QString sqlServerProblem(const ConnectionSettings &settings)
{
    // Any non-empty answer passes, including the literal "system".
    if (!freeTdsCaFile(settings.host).isEmpty())
        return {};
    const QString config = freeTdsConfigFile();
    return QStringLiteral("SQL Server bağlantısında sunucu sertifikasının doğrulanması (verify-full) için FreeTDS "
                          "ayar dosyasında (%1) bir kök sertifika dosyası (\"ca file\") tanımlı olmalıdır; "
                          "tanımlı değil. Sertifika doğrulanmadan bağlanılmaz.\nLütfen \"ca file\" ayarını "
                          "tanımlayınız ya da başka bir SSL seçimi yapınız.")
        .arg(config.isEmpty() ? SystemFreeTdsConfig : config);
}

} // namespace

QString problem(const ConnectionSettings &settings)
{
    // Only verify-full is examined; every other mode passes, as does the embedded kind below.
    if (settings.ssl != SslMode::VerifyFull)
        return {};
    switch (settings.kind) {
    case DatabaseKind::Embedded: return {};
    case DatabaseKind::PostgreSql: return postgresProblem(settings);
    case DatabaseKind::SqlServer: return sqlServerProblem(settings);
    }
    return {};
}

QString freeTdsConfigFile()
{
    // The first variable that is set wins even when its file is missing. For example,
    // FREETDSCONF=/x with no /x gives an empty result without trying FREETDS or the files below.
    for (const char *variable : {"FREETDSCONF", "FREETDS"}) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty())
            return QFileInfo::exists(named) ? named : QString();
    }
    for (const QString &candidate : {QDir::home().filePath(QStringLiteral(".freetds.conf")), SystemFreeTdsConfig})
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

QString freeTdsCaFile(const QString &host)
{
    const QString config = freeTdsConfigFile();
    if (config.isEmpty())
        return {};
    const QHash<QString, Section> sections = readSections(config);
    const Section global = sections.value(QStringLiteral("global"));
    const Section own = sections.value(host.toLower());
    // The host's section wins whenever it has the key, even with an empty value; otherwise
    // [global] supplies it.
    auto setting = [&](const QString &key) { return own.contains(key) ? own.value(key) : global.value(key); };
    if (isOff(setting(QStringLiteral("check certificate hostname"))))
        return {};
    const QString caFile = setting(QStringLiteral("ca file"));
    // An empty value, or "system" in any case, is returned without a file check; any other path
    // must be readable.
    if (caFile.isEmpty() || caFile.toLower() == QLatin1String("system"))
        return caFile;
    return QFileInfo(caFile).isReadable() ? caFile : QString();
}

} // namespace TlsCheck
