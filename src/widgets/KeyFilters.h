#pragma once

#include <QObject>
#include <QValidator>

class QKeyEvent;
class QLineEdit;

// Money boxes: a typed character passes only when it is a digit 0-9 or the
// decimal comma, which the keypad's decimal key also types (Backspace, navigation keys, Delete, Tab, Enter and shortcuts
// are not characters and keep working).
class MoneyKeyFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs a filter owned by the edit box, with the keypad's comma.
    static void install(QLineEdit *edit);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The keypad's decimal key types the decimal comma in number boxes and cells, whichever
// of "." and "," the keyboard layout gives it. A "." of the main keyboard is left alone:
// number boxes refuse it, as Turkish users type it as a thousands separator.
class KeypadCommaFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs a filter owned by the box.
    static void install(QWidget *box);
    // The text the key types into a number box.
    static QString typedText(const QKeyEvent &event);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Number cells: digits and at most one decimal comma; optionally no more whole digits
// and decimals than given (a day's trips: at most 999,99).
class DecimalCommaValidator : public QValidator
{
    Q_OBJECT
public:
    static constexpr int Unlimited = -1;
    static constexpr int DayWholeDigits = 3;
    static constexpr int DayDecimals = 2;

    explicit DecimalCommaValidator(QObject *parent = nullptr, int maxWholeDigits = Unlimited,
                                   int maxDecimals = Unlimited)
        : QValidator(parent), m_maxWholeDigits(maxWholeDigits), m_maxDecimals(maxDecimals) {}
    // The validator of a day cell of the timesheet.
    static DecimalCommaValidator *forDayTrips(QObject *parent = nullptr)
    {
        return new DecimalCommaValidator(parent, DayWholeDigits, DayDecimals);
    }
    State validate(QString &input, int &pos) const override;

private:
    int m_maxWholeDigits;
    int m_maxDecimals;
};

// Edit boxes that keep only some characters of what is typed or pasted, or change
// them as they come in; the cursor stays behind the last character that came in.
class MappingValidator : public QValidator
{
    Q_OBJECT
public:
    // Digits 0-9 only: everything else is dropped.
    static void digitsOnly(QLineEdit *edit);
    // Letters turned to upper case (i and ı both to I, as plates are written).
    static void upperCase(QLineEdit *edit);

    State validate(QString &input, int &pos) const override;

private:
    enum class Mapping { DigitsOnly, UpperCase };
    MappingValidator(Mapping mapping, QObject *parent) : QValidator(parent), m_mapping(mapping) {}
    Mapping m_mapping;
};
