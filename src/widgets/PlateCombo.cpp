/*
 * Loads every plate sorted with the database dialect's Turkish collation, replaces the box's
 * items, then leaves nothing selected.
 */
#include "PlateCombo.h"

#include "Dataset.h"
#include "LookUp.h"
#include "TDM.h"

#include <QComboBox>

void fillPlateCombo(QComboBox *combo)
{
    Dataset &vehicles = lookUp({QStringLiteral(" SELECT PLAKA FROM ARACLAR ORDER BY ") + DM->DB.dialect().turkishCollate(QStringLiteral("PLAKA"))});
    const int plate = vehicles.fieldIndex(QStringLiteral("PLAKA"));
    QStringList plates;
    plates.reserve(vehicles.rowCount());
    for (int row = 0; row < vehicles.rowCount(); ++row)
        plates << vehicles.textAt(row, plate);
    combo->clear();
    combo->addItems(plates);
    // Removing the selection alone leaves typed text in an editable box, so that text is cleared
    // too.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->clearEditText();
}
