#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Critical: return QMessageBox::Critical;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Texts from outside (a server's words, a database's message) are shown as they are,
// never read as rich text.
void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
}

} // namespace

Dialogs &Dialogs::instance()
{
    if (!installed())
        installed() = std::make_unique<MessageBoxDialogs>();
    return *installed();
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    std::swap(installed(), dialogs);
    return dialogs;
}

void MessageBoxDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    showAsPlainText(box);
    box.exec();
}

bool MessageBoxDialogs::question(const QString &caption, const QString &text, Icon icon, Modality modality)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    showAsPlainText(box);
    if (modality == Modality::System) {
        // Qt has no system-wide modality; the box blocks the whole program and stays on top.
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    showAsPlainText(box);
    box.exec();
}

int MessageBoxDialogs::exec(QDialog *dialog)
{
    return dialog->exec();
}

QString MessageBoxDialogs::fileName(FileUse use, const QString &caption, const QString &suggested,
                                    const QString &filter)
{
    QWidget *parent = QApplication::activeWindow();
    // A bare suggested name opens in the user's home folder, not wherever the program was started.
    const QString start = QDir::home().filePath(suggested);
    return use == FileUse::Save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                                : QFileDialog::getOpenFileName(parent, caption, start, filter);
}
