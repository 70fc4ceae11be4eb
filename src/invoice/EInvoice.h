#pragma once

#include "Currency.h"
#include "TaxNumber.h"

#include <QDate>
#include <QString>
#include <QVector>

class Dataset;

// What an e-Fatura says, before it is written as UBL-TR XML.
namespace EInvoice {

// The partial VAT withholding of a service: its code, its name and the percent of the VAT
// withheld, as the tax authority's code list pairs them. A percent of 0 is no withholding.
struct Withholding
{
    QString code;
    QString name;
    int percent = 0;
    QString caption() const; // as offered to the user
};
// The pairs offered, the shuttle service's first; then "none".
const QVector<Withholding> &withholdings();

inline const QStringList Profiles{QStringLiteral("TICARIFATURA"), QStringLiteral("TEMELFATURA")};

struct Party
{
    QString taxNumber;    // VKN or TCKN
    QString title;        // a company's name (VKN)
    QString firstName;    // a person's (TCKN)
    QString familyName;
    QString taxOffice;
    QString street;
    QString district;
    QString city;
    QString postalCode;
    QString country = QStringLiteral("Türkiye");
    QString telephone;
    QString email;

    TaxNumber::Kind kind() const { return TaxNumber::kindOf(taxNumber); }
};

struct Line
{
    QString name;
    Currency quantity;    // trips, fractions kept
    Currency price;       // the firm price as stored
    Currency amount;      // quantity × price, rounded half up to kuruş
};

struct Totals
{
    Currency lineTotal;   // sum of the line amounts = tax-exclusive amount
    Currency vat;         // lineTotal × VAT rate, rounded half up to kuruş
    Currency withheld;    // vat × withholding percent, rounded half up to kuruş
    Currency taxInclusive;
    Currency payable;     // lineTotal + vat − withheld
};

struct Invoice
{
    QString id;           // prefix, year, nine-digit sequence
    QString uuid;
    QDate issueDate;
    QString profile = Profiles.first();
    int vatPercent = 20;
    Withholding withholding;
    QString month;        // "Mart"
    QString year;         // "2026"
    int monthNumber = 0;  // 1-12
    QString iban;
    Party supplier;
    Party customer;
    QVector<Line> lines;

    bool withholds() const { return withholding.percent > 0; }
    Totals totals() const;
    QString periodNote() const;          // "Dönem: Mart / 2026"
};

// Quantity × price rounded half up to kuruş, as the printouts round.
Currency lineAmount(Currency quantity, Currency price);
// One line per route and firm price of the rows, in the order first met, the rows of a
// route without trips left out; a row added without a route (an extra entry) is a line of
// its own named by its text. A route's line is named by the route and its project.
// `rows` holds timesheet rows with their trip totals (TOPLAM_TUR).
QVector<Line> linesOf(const Dataset &rows);

} // namespace EInvoice
