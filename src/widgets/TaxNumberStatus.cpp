#include "TaxNumberStatus.h"

#include "TaxNumber.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

TaxNumberStatus::TaxNumberStatus(QLineEdit *box, const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    box->setMaxLength(11);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), box));
    // Room for the longest of its texts, so the dialog keeps its size while the user types.
    setMinimumWidth(fontMetrics().horizontalAdvance(TcknText) + 8);
    connect(box, &QLineEdit::textChanged, this, &TaxNumberStatus::update);
    update(box->text());
}

void TaxNumberStatus::update(const QString &text)
{
    switch (TaxNumber::kindOf(text)) {
    case TaxNumber::Kind::Vkn: setText(VknText); break;
    case TaxNumber::Kind::Tckn: setText(TcknText); break;
    case TaxNumber::Kind::None: setText(text.isEmpty() ? QString() : WrongText); break;
    }
}
