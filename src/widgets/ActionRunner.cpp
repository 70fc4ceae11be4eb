/*
 * Runs one action and turns a thrown error into a shown message, or into silence for SilentAbort;
 * refuse shows a plain message and then throws SilentAbort.
 */
#include "ActionRunner.h"

#include "Dialogs.h"
#include "Errors.h"

bool runAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
    } catch (const AppError &e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception &e) {
        Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void refuse(const QString &message)
{
    Dialogs::instance().message(message);
    throw SilentAbort();
}
