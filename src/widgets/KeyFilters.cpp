/*
 * Holds the key filters and validators of number and text boxes. KeypadCommaFilter turns the
 * keypad decimal key into a plain comma press and sends it to the same object. MoneyKeyFilter then
 * lets a typed character through only when it is a digit or a comma. Install order decides which
 * filter sees a key first. The two validators check comma numbers against digit limits, or rewrite
 * input character by character.
 */
#include "KeyFilters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A key that puts text into the box: a printable character or an invisible mark (a
// direction mark, a zero-width space), not an editing or command key.
bool isTypedCharacter(const QKeyEvent &event)
{
    const auto commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Empty text (arrows, Delete) and Ctrl, Alt or Meta combinations are not typed characters, so
    // they pass every filter.
    if (event.text().isEmpty() || (event.modifiers() & commandModifiers))
        return false;
    const QChar first = event.text().at(0);
    return first.isPrint() || first.category() == QChar::Other_Format;
}

bool isMoneyCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',');
}

bool isKeypadDecimal(const QKeyEvent &event)
{
    if (!(event.modifiers() & Qt::KeypadModifier))
        return false;
    // Both the key code and the text are checked, because layouts give the keypad decimal key
    // either "." or ",".
    return event.key() == Qt::Key_Period || event.key() == Qt::Key_Comma || event.text() == QLatin1String(".")
           || event.text() == QLatin1String(",");
}

} // namespace

void KeypadCommaFilter::install(QWidget *box)
{
    box->installEventFilter(new KeypadCommaFilter(box));
}

QString KeypadCommaFilter::typedText(const QKeyEvent &event)
{
    return isKeypadDecimal(event) ? QStringLiteral(",") : event.text();
}

bool KeypadCommaFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isKeypadDecimal(static_cast<const QKeyEvent &>(*event)))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // Without the keypad mark the comma is an ordinary typed character to this filter.
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key.modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                    key.isAutoRepeat());
    // The watched object gets the new comma press, so the filter installed before this one sees an
    // ordinary comma; returning true swallows the original key.
    QCoreApplication::sendEvent(watched, &comma);
    return true;
}

void MoneyKeyFilter::install(QLineEdit *edit)
{
    edit->installEventFilter(new MoneyKeyFilter(edit));
    // Installed last so it sees the key first and hands the money filter a comma.
    KeypadCommaFilter::install(edit);
}

bool MoneyKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!isTypedCharacter(key))
        return false;
    // One character outside digits and comma blocks the whole key press.
    for (QChar c : key.text())
        if (!isMoneyCharacter(c))
            return true;
    return false;
}

QValidator::State DecimalCommaValidator::validate(QString &input, int &) const
{
    int commas = 0;
    int whole = 0;
    int decimals = 0;
    // Never gives Intermediate, so an empty input is Acceptable. Example with forDayTrips:
    // "12,345" counts 2 whole digits and 3 decimals, above 2, so it is Invalid; "1,2,3" has two
    // commas and is Invalid.
    for (QChar c : input) {
        if (c == QLatin1Char(','))
            ++commas;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
        else
            ++(commas == 0 ? whole : decimals);
    }
    if (commas > 1 || (m_maxWholeDigits != Unlimited && whole > m_maxWholeDigits)
        || (m_maxDecimals != Unlimited && decimals > m_maxDecimals))
        return Invalid;
    return Acceptable;
}

void MappingValidator::digitsOnly(QLineEdit *edit)
{
    edit->setValidator(new MappingValidator(Mapping::DigitsOnly, edit));
}

void MappingValidator::upperCase(QLineEdit *edit)
{
    edit->setValidator(new MappingValidator(Mapping::UpperCase, edit));
}

QValidator::State MappingValidator::validate(QString &input, int &pos) const
{
    QString mapped;
    mapped.reserve(input.size());
    int mappedPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (m_mapping == Mapping::DigitsOnly) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                mapped += c;
        } else {
            mapped += c.toUpper();
        }
        // The cursor follows how many mapped characters came from before it. Example with
        // DigitsOnly: "a1b2" with pos 3 maps to "12" and the cursor lands at 1, just after "1".
        if (i < pos)
            mappedPos = int(mapped.size());
    }
    input = mapped;
    pos = mappedPos;
    return Acceptable;
}
