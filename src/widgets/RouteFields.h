#pragma once

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

// The four boxes of a route as the route screens lay them out, labelled in a form:
// "Güzergah", "Plaka" (the plate list, taking any typed text), "Firma Tutar" and
// "Arabacı Tutarı" (money boxes). No box takes more than a route column holds.
struct RouteFields
{
    QLineEdit *route;
    QComboBox *plate;
    QLineEdit *firmPrice;
    QLineEdit *ownerPrice;
    QFormLayout *form;

    static RouteFields create(QWidget *parent);
};
