#pragma once

#include "Dialogs.h"

#include <QQueue>
#include <QStringList>
#include <QVector>

#include <functional>

// The Dialogs of a test: records every box in order, answers questions from a
// script and hands every modal screen, shown, to a test's handler, whose result
// is the screen's result. A question without a scripted answer is answered No and
// fails the running test; a screen without a handler is recorded and rejected.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Question, Error };
    struct Shown
    {
        Kind kind;
        QString caption;
        QString text;
        Icon icon;
        Modality modality;
    };
    using ScreenHandler = std::function<int(QDialog *)>;

    // Installs a fresh scripted service in place of the current one and returns it.
    // Call it in init() or the test function: an unanswered question fails that function.
    static ScriptedDialogs &install();

    void answer(bool yes) { m_answers.enqueue(yes); }
    void onExec(ScreenHandler handler) { m_handlers.enqueue(std::move(handler)); }
    // The next file dialog's choice; a file dialog without one is given up.
    void chooseFile(const QString &path) { m_files.enqueue(path); }
    // Captions of the file dialogs shown, in order.
    const QStringList &fileDialogs() const { return m_fileDialogs; }

    const QVector<Shown> &shown() const { return m_shown; }
    QStringList texts(Kind kind) const;
    QStringList messages() const { return texts(Kind::Message); }
    QStringList errors() const { return texts(Kind::Error); }
    QStringList questions() const { return texts(Kind::Question); }
    // Object names of the screens opened, in order.
    const QStringList &screens() const { return m_screens; }

    int unansweredQuestions() const { return m_unanswered; }
    int pendingAnswers() const { return int(m_answers.size()); }
    int pendingHandlers() const { return int(m_handlers.size()); }
    void clear();

    void message(const QString &text) override;
    bool question(const QString &caption, const QString &text, Icon icon, Modality modality) override;
    void error(const QString &text) override;
    int exec(QDialog *dialog) override;
    QString fileName(FileUse use, const QString &caption, const QString &suggested, const QString &filter) override;

private:
    QVector<Shown> m_shown;
    QStringList m_screens;
    QQueue<bool> m_answers;
    QQueue<ScreenHandler> m_handlers;
    QQueue<QString> m_files;
    QStringList m_fileDialogs;
    int m_unanswered = 0;
};
