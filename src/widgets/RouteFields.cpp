/*
 * Builds the route, plate and two price fields with the object names they are found by, and lays
 * them out in a form. The plate box is editable, and typed plates are not added to its list. Both
 * price boxes get the money filter with the keypad comma. The returned layout has no parent until
 * the caller places it.
 */
#include "RouteFields.h"

#include "ColumnLengths.h"
#include "KeyFilters.h"
#include "Named.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

RouteFields RouteFields::create(QWidget *parent)
{
    RouteFields fields;
    fields.route = named(new QLineEdit(parent), QStringLiteral("EditGuzergah"));
    fields.plate = named(new QComboBox(parent), QStringLiteral("ComPlaka"));
    fields.plate->setEditable(true);
    fields.plate->setInsertPolicy(QComboBox::NoInsert);
    fields.firmPrice = named(new QLineEdit(parent), QStringLiteral("EditFirmaTutar"));
    fields.ownerPrice = named(new QLineEdit(parent), QStringLiteral("EditArabaciTutar"));
    MoneyKeyFilter::install(fields.firmPrice);
    MoneyKeyFilter::install(fields.ownerPrice);
    // The plate box has a line edit here only because setEditable(true) ran above.
    for (QLineEdit *edit : {fields.route, fields.plate->lineEdit(), fields.firmPrice, fields.ownerPrice})
        edit->setMaxLength(ColumnLengths::Name);

    fields.form = new QFormLayout;
    fields.form->addRow(QStringLiteral("Güzergah"), fields.route);
    fields.form->addRow(QStringLiteral("Plaka"), fields.plate);
    fields.form->addRow(QStringLiteral("Firma Tutar"), fields.firmPrice);
    fields.form->addRow(QStringLiteral("Arabacı Tutarı"), fields.ownerPrice);
    return fields;
}
