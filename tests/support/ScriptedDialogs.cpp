/*
 * Replaces the application's dialog service in tests: every message, question and error is
 * appended to m_shown, questions take the next queued answer, modal screens go to the next queued
 * handler and file dialogs take the next queued path. install() also turns the warning an
 * unanswered question logs into a test failure. clear() empties every queue and record, so a test
 * can script a fresh stretch.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString UnansweredWarning = QStringLiteral("ScriptedDialogs: question without a scripted answer: ");
}

ScriptedDialogs &ScriptedDialogs::install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs &installed = *dialogs;
    Dialogs::install(std::move(dialogs));
    // Fails the running test function whenever a question finds no answer.
    QTest::failOnWarning(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(UnansweredWarning)));
    return installed;
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList result;
    for (const Shown &box : m_shown)
        if (box.kind == kind)
            result << box.text;
    return result;
}

void ScriptedDialogs::clear()
{
    m_shown.clear();
    m_screens.clear();
    m_answers.clear();
    m_handlers.clear();
    m_files.clear();
    m_fileDialogs.clear();
    m_unanswered = 0;
}

void ScriptedDialogs::message(const QString &text)
{
    m_shown.append({Kind::Message, ApplicationTitle, text, Icon::None, Modality::Window});
}

bool ScriptedDialogs::question(const QString &caption, const QString &text, Icon icon, Modality modality)
{
    m_shown.append({Kind::Question, caption, text, icon, modality});
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        qWarning("%s", qPrintable(UnansweredWarning + caption + QStringLiteral(" / ") + text));
        return false;
    }
    // Answers are used in the order answer() queued them.
    return m_answers.dequeue();
}

void ScriptedDialogs::error(const QString &text)
{
    m_shown.append({Kind::Error, ApplicationTitle, text, Icon::Critical, Modality::Window});
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    m_screens << dialog->objectName();
    // Without a handler the dialog is never shown and counts as rejected, though its name is still
    // recorded.
    if (m_handlers.isEmpty())
        return QDialog::Rejected;
    const ScreenHandler handler = m_handlers.dequeue();
    // Shown before the handler runs, so the handler can activate it and click its controls.
    dialog->show();
    const int result = handler(dialog);
    dialog->hide();
    return result;
}

QString ScriptedDialogs::fileName(FileUse, const QString &caption, const QString &, const QString &)
{
    m_fileDialogs << caption;
    // Paths are used in the order chooseFile() queued them.
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}
