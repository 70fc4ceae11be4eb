/*
 * Asks the deletion question through whichever Dialogs service is installed, so tests can answer
 * it.
 */
#include "DeleteQuestion.h"

#include "Dialogs.h"

bool confirmDeletion()
{
    return Dialogs::instance().question(QStringLiteral("UYARI!"),
                                        QStringLiteral("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"),
                                        Dialogs::Icon::Information);
}
