/*
 * Implements the write-then-rename file. The constructor reserves a hidden temporary file in the
 * target's own folder, the caller writes to that path, and commit renames it over the target. The
 * destructor removes the temporary file unless commit succeeded or already removed it.
 */
#include "ReplacingFile.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

ReplacingFile::ReplacingFile(const QString &target, Access access)
    : m_target(QFileInfo(target).absoluteFilePath()), m_access(access)
{
    const QFileInfo info(m_target);
    if (info.isDir())
        throw AppError(failure(m_target, QStringLiteral("Bu ad bir klasörün.")));
    // Creating the file in the same folder keeps the final rename on one file system. The leading
    // dot hides the file, and the X's become a unique suffix.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".XXXXXX"));
    // The QTemporaryFile object is destroyed when the constructor returns and would otherwise
    // delete the file with it.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw AppError(failure(m_target, temporary.errorString()));
    m_temporary = temporary.fileName();
}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed)
        QFile::remove(m_temporary);
}

void ReplacingFile::commit()
{
    std::error_code error;
    // rename() replaces an existing target in one step; QFile::rename would refuse it.
    std::filesystem::rename(std::filesystem::path(m_temporary.toStdString()),
                            std::filesystem::path(m_target.toStdString()), error);
    if (error) {
        QFile::remove(m_temporary);
        // Marked committed so that the destructor does not remove the file a second time.
        m_committed = true;
        throw AppError(failure(m_target, QString::fromLocal8Bit(error.message())));
    }
    // The temporary file was created owner-only.
    if (m_access == Access::Usual)
        QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    m_committed = true;
}

QString ReplacingFile::failure(const QString &target, const QString &reason)
{
    QString text = QStringLiteral("%1 dosyası yazılamadı.").arg(QDir::toNativeSeparators(target));
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}
