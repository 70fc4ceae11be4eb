#pragma once

#include <QString>

#include <memory>

class QDialog;

// Every message box and every modal screen of the program opens through the one
// installed Dialogs, so tests can answer the questions and drive the screens.
class Dialogs
{
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Modality { Window, System };
    enum class FileUse { Save, Open };

    static inline const QString ApplicationTitle = QStringLiteral("Tavrelo");

    virtual ~Dialogs() = default;

    // The installed service; the message-box one until another is installed.
    static Dialogs &instance();
    // Installs a service and hands back the one it replaces.
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);

    // A plain box with one OK button, captioned with the application title.
    virtual void message(const QString &text) = 0;
    // Yes/No box; true only for Yes.
    virtual bool question(const QString &caption, const QString &text, Icon icon,
                          Modality modality = Modality::Window) = 0;
    // The standard error box.
    virtual void error(const QString &text) = 0;
    // Shows a screen modally and returns its result code.
    virtual int exec(QDialog *dialog) = 0;
    // The standard file dialog, starting at `suggested`; filter like "Excel (*.xlsx)".
    // Empty when the user gives up.
    virtual QString fileName(FileUse use, const QString &caption, const QString &suggested, const QString &filter) = 0;
};

// The real service: QMessageBox and QDialog::exec over the active window.
class MessageBoxDialogs : public Dialogs
{
public:
    void message(const QString &text) override;
    bool question(const QString &caption, const QString &text, Icon icon, Modality modality) override;
    void error(const QString &text) override;
    int exec(QDialog *dialog) override;
    QString fileName(FileUse use, const QString &caption, const QString &suggested, const QString &filter) override;
};
