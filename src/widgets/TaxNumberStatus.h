#pragma once

#include <QLabel>

class QLineEdit;

// Beside a VKN / TCKN box: says while the user types whether the number is a company's
// VKN, a person's TCKN or neither by its check digits.
class TaxNumberStatus : public QLabel
{
    Q_OBJECT
public:
    static inline const QString VknText = QStringLiteral("Geçerli VKN (şirket)");
    static inline const QString TcknText = QStringLiteral("Geçerli TCKN (kişi)");
    static inline const QString WrongText = QStringLiteral("Hatalı numara");

    TaxNumberStatus(QLineEdit *box, const QString &objectName, QWidget *parent);

private:
    void update(const QString &text);
};
