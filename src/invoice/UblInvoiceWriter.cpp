/*
 * Turns an EInvoice::Invoice into UBL-TR 2.1 XML with QXmlStreamWriter. write creates a Writer
 * over a fresh buffer. document emits the header fields, period, both parties, payment, tax
 * totals, monetary total and numbered lines in the fixed order the UBL schema sequence expects.
 * Optional parts are left out when their text is empty. Amounts are written as fixed-point text
 * from the Currency raw count with at least two decimals, and quantities with none forced.
 */
#include "UblInvoiceWriter.h"

#include "AmountInWords.h"

#include <QXmlStreamWriter>

namespace UblInvoiceWriter {

namespace {

// These namespaces hold the root Invoice element, the cac aggregate elements (start) and the cbc
// basic elements (basic, amount).
const QString InvoiceNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString CacNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString CbcNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
const QString Currency_ = QStringLiteral("TRY");
// This is the TaxTypeCode of the VAT subtotal in vatTotal.
const QString VatCode = QStringLiteral("0015");

// A fixed-point text of the raw count with `decimals` places kept at least and trailing
// zeros past them dropped.
QString fixedText(Currency value, int keptDecimals)
{
    // Digits come from the magnitude and the sign from raw. Otherwise a value such as minus one
    // and a half would print a second minus in its decimals. Because the sign is taken from raw, a
    // value between -1 and 0 still prints as "-0.…".
    const qint64 raw = value.raw();
    const qint64 magnitude = raw < 0 ? -raw : raw;
    // The remainder is padded to four digits. With keptDecimals 2, "5000" is trimmed to "50" and
    // "0000" to "00". With keptDecimals 0, "0000" is trimmed to empty, so no point is written.
    QString decimals = QStringLiteral("%1").arg(magnitude % Currency::Scale, 4, 10, QLatin1Char('0'));
    while (decimals.size() > keptDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString text = (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / Currency::Scale);
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + decimals;
    return text;
}

class Writer
{
public:
    explicit Writer(QByteArray *out) : m_xml(out) {}

    void document(const EInvoice::Invoice &invoice)
    {
        const EInvoice::Totals totals = invoice.totals();
        // Auto-formatting indents each nested element by two spaces.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
        m_xml.writeStartDocument();
        // Namespaces written before the root start element are declared on the root. The cac:/cbc:
        // prefixes and the default Invoice namespace then cover the whole document.
        m_xml.writeNamespace(CacNs, QStringLiteral("cac"));
        m_xml.writeNamespace(CbcNs, QStringLiteral("cbc"));
        m_xml.writeDefaultNamespace(InvoiceNs);
        m_xml.writeStartElement(InvoiceNs, QStringLiteral("Invoice"));
        basic("UBLVersionID", QStringLiteral("2.1"));
        basic("CustomizationID", QStringLiteral("TR1.2"));
        basic("ProfileID", invoice.profile);
        basic("ID", invoice.id);
        basic("CopyIndicator", QStringLiteral("false"));
        basic("UUID", invoice.uuid);
        basic("IssueDate", invoice.issueDate.toString(Qt::ISODate));
        // The type code is TEVKIFAT only when the invoice withholds part of its VAT; otherwise it
        // is SATIS.
        basic("InvoiceTypeCode", invoice.withholds() ? QStringLiteral("TEVKIFAT") : QStringLiteral("SATIS"));
        basic("Note", invoice.periodNote());
        // The second note gives the payable amount in words.
        basic("Note", amountInWords(totals.payable));
        basic("DocumentCurrencyCode", Currency_);
        basic("LineCountNumeric", QString::number(invoice.lines.size()));
        period(invoice);
        party("AccountingSupplierParty", invoice.supplier);
        party("AccountingCustomerParty", invoice.customer);
        paymentMeans(invoice.iban);
        vatTotal(invoice, totals);
        if (invoice.withholds())
            withholdingTotal(invoice, totals);
        start("LegalMonetaryTotal");
        amount("LineExtensionAmount", totals.lineTotal);
        // The writer adds no other charges, so the tax-exclusive amount equals the line total.
        amount("TaxExclusiveAmount", totals.lineTotal);
        amount("TaxInclusiveAmount", totals.taxInclusive);
        amount("PayableAmount", totals.payable);
        end();
        // Line IDs count from 1 in list order.
        for (int i = 0; i < invoice.lines.size(); ++i)
            line(i + 1, invoice.lines[i]);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void start(const char *name) { m_xml.writeStartElement(CacNs, QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }
    void basic(const char *name, const QString &text) { m_xml.writeTextElement(CbcNs, QLatin1String(name), text); }
    // Left out when empty: UBL's optional elements carry no empty text.
    void optional(const char *name, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            basic(name, text.trimmed());
    }
    void amount(const char *name, Currency value)
    {
        m_xml.writeStartElement(CbcNs, QLatin1String(name));
        m_xml.writeAttribute(QStringLiteral("currencyID"), Currency_);
        m_xml.writeCharacters(amountText(value));
        m_xml.writeEndElement();
    }

    void period(const EInvoice::Invoice &invoice)
    {
        // An empty or non-numeric year gives 0, and an unset month gives 0. Either makes the date
        // invalid, and the period element is omitted.
        const QDate first(invoice.year.toInt(), invoice.monthNumber, 1);
        if (!first.isValid())
            return;
        start("InvoicePeriod");
        basic("StartDate", first.toString(Qt::ISODate));
        // The end date is the last day of the month: for month 2 it is the 28th, or the 29th in a
        // leap year.
        basic("EndDate", first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        end();
    }

    void party(const char *role, const EInvoice::Party &party)
    {
        const TaxNumber::Kind kind = party.kind();
        start(role);
        start("Party");
        start("PartyIdentification");
        // The tax number carries its kind as schemeID, taken from TaxNumber::schemeName.
        m_xml.writeStartElement(CbcNs, QStringLiteral("ID"));
        m_xml.writeAttribute(QStringLiteral("schemeID"), TaxNumber::schemeName(kind));
        m_xml.writeCharacters(party.taxNumber);
        m_xml.writeEndElement();
        end();
        // A VKN party always gets a PartyName, even an empty one. A TCKN party gets one only when
        // it has a title, and is named by Person below.
        if (kind == TaxNumber::Kind::Vkn || !party.title.trimmed().isEmpty()) {
            start("PartyName");
            basic("Name", party.title.trimmed());
            end();
        }
        start("PostalAddress");
        optional("StreetName", party.street);
        // District, city and tax office are written even when empty. The screens that build the
        // parties refuse those empty.
        basic("CitySubdivisionName", party.district.trimmed());
        basic("CityName", party.city.trimmed());
        optional("PostalZone", party.postalCode);
        start("Country");
        basic("Name", party.country.trimmed());
        end();
        end();
        start("PartyTaxScheme");
        start("TaxScheme");
        basic("Name", party.taxOffice.trimmed());
        end();
        end();
        // Contact is written only when there is a telephone or an e-mail, so no empty element
        // appears.
        if (!party.telephone.trimmed().isEmpty() || !party.email.trimmed().isEmpty()) {
            start("Contact");
            optional("Telephone", party.telephone);
            optional("ElectronicMail", party.email);
            end();
        }
        if (kind == TaxNumber::Kind::Tckn) {
            start("Person");
            basic("FirstName", party.firstName.trimmed());
            basic("FamilyName", party.familyName.trimmed());
            end();
        }
        end();
        end();
    }

    // Payment to the contractor's account by credit transfer (UN/ECE 4461 code 42).
    void paymentMeans(const QString &iban)
    {
        QString account = iban;
        // Spaces are removed, so an IBAN typed in groups is written as one run. An empty account
        // leaves out PaymentMeans entirely.
        account.remove(QLatin1Char(' '));
        if (account.isEmpty())
            return;
        start("PaymentMeans");
        basic("PaymentMeansCode", QStringLiteral("42"));
        start("PayeeFinancialAccount");
        basic("ID", account);
        basic("CurrencyCode", Currency_);
        end();
        end();
    }

    void subtotal(Currency taxable, Currency tax, int percent, const QString &schemeName, const QString &code)
    {
        start("TaxSubtotal");
        amount("TaxableAmount", taxable);
        amount("TaxAmount", tax);
        // The percent is written as a whole number, for example "20".
        basic("Percent", QString::number(percent));
        start("TaxCategory");
        start("TaxScheme");
        basic("Name", schemeName);
        basic("TaxTypeCode", code);
        end();
        end();
        end();
    }

    void vatTotal(const EInvoice::Invoice &invoice, const EInvoice::Totals &totals)
    {
        start("TaxTotal");
        amount("TaxAmount", totals.vat);
        // VAT is charged on the line total.
        subtotal(totals.lineTotal, totals.vat, invoice.vatPercent, QStringLiteral("KDV"), VatCode);
        end();
    }

    // The withheld part of the VAT: the taxable amount is the VAT itself.
    void withholdingTotal(const EInvoice::Invoice &invoice, const EInvoice::Totals &totals)
    {
        start("WithholdingTaxTotal");
        amount("TaxAmount", totals.withheld);
        // The withholding's own percent, name and code describe this subtotal.
        subtotal(totals.vat, totals.withheld, invoice.withholding.percent, invoice.withholding.name,
                 invoice.withholding.code);
        end();
    }

    void line(int number, const EInvoice::Line &line)
    {
        start("InvoiceLine");
        basic("ID", QString::number(number));
        m_xml.writeStartElement(CbcNs, QStringLiteral("InvoicedQuantity"));
        // Every quantity is written in C62 units.
        m_xml.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("C62"));
        // Quantities keep no forced decimals: a count of 3 prints "3", and two and a half prints
        // "2.5".
        m_xml.writeCharacters(quantityText(line.quantity));
        m_xml.writeEndElement();
        amount("LineExtensionAmount", line.amount);
        start("Item");
        basic("Name", line.name);
        end();
        start("Price");
        m_xml.writeStartElement(CbcNs, QStringLiteral("PriceAmount"));
        m_xml.writeAttribute(QStringLiteral("currencyID"), Currency_);
        m_xml.writeCharacters(priceText(line.price));
        m_xml.writeEndElement();
        end();
        end();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

// At least two decimals: a whole amount of 12 prints "12.00".
QString amountText(Currency value)
{
    return fixedText(value, 2);
}

QString quantityText(Currency value)
{
    return fixedText(value, 0);
}

QString priceText(Currency value)
{
    return fixedText(value, 2);
}

// Each call writes into a new buffer, so a Writer is never reused between invoices.
QByteArray write(const EInvoice::Invoice &invoice)
{
    QByteArray out;
    Writer(&out).document(invoice);
    return out;
}

} // namespace UblInvoiceWriter
