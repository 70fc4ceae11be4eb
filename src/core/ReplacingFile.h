#pragma once

#include <QString>

// A file written beside its target under a temporary name and put in the target's
// place only when it is complete: a failed or cancelled write leaves the target as
// it was and no half file behind. For writers that need a path (libraries that open
// the file themselves) as well as for our own streams.
class ReplacingFile
{
public:
    // Who may read the finished file: everyone (an export) or its owner alone (a database copy).
    enum class Access { Usual, OwnerOnly };

    // Creates the temporary file in the target's folder; throws AppError naming the
    // target when the folder cannot be written.
    explicit ReplacingFile(const QString &target, Access access = Access::Usual);
    // Removes the temporary file unless commit() ran.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    const QString &target() const { return m_target; }
    // Where to write meanwhile.
    const QString &temporaryPath() const { return m_temporary; }

    // Puts the written file in the target's place (an existing target is replaced
    // in one step); throws AppError when that fails, the temporary file then removed.
    void commit();

    // "<target> dosyası yazılamadı." with the reason on a second line.
    static QString failure(const QString &target, const QString &reason);

private:
    QString m_target;
    QString m_temporary;
    Access m_access;
    bool m_committed = false;
};
