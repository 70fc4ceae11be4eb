/*
 * Checks that MoneyKeyFilter lets a QLineEdit take only ASCII digits and commas while editing keys
 * still work, and that DecimalCommaValidator allows digits with at most one comma. Each data
 * function lists typed input and the text it should leave, and the matching test types it through
 * the helper and compares.
 */
#include "KeyFilters.h"

#include <QLineEdit>
#include <QtTest>

// Types like a keyboard; characters QTest has no key for arrive as text alone.
static void type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Characters below 128 are sent as a key QTest can map; all others are sent as
        // Qt::Key_unknown carrying only the character as text.
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class TestKeyFilters : public QObject
{
    Q_OBJECT

private slots:
    void moneyBoxTakesOnlyDigitsAndComma_data();
    void moneyBoxTakesOnlyDigitsAndComma();
    void moneyBoxKeepsEditingKeys();
    void numberCellTakesDigitsAndOneComma_data();
    void numberCellTakesDigitsAndOneComma();
};

void TestKeyFilters::moneyBoxTakesOnlyDigitsAndComma_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits and comma") << "1250,75" << "1250,75";
    QTest::newRow("letters dropped") << "1a2b3" << "123";
    QTest::newRow("minus dropped") << "-5" << "5";
    // The point, space, T and L are each dropped, leaving "1234".
    QTest::newRow("point and blank dropped") << "1.234 TL" << "1234";
    QTest::newRow("non-latin digit dropped") << QString::fromUtf8("4\u0663") << "4";
    // Invisible marks would show "34" and be refused as no amount.
    QTest::newRow("direction marks dropped") << QString::fromUtf8("\u200F3\u200E4\u200B") << "34";
}

void TestKeyFilters::moneyBoxTakesOnlyDigitsAndComma()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QLineEdit edit;
    MoneyKeyFilter::install(&edit);
    type(&edit, typed);
    QCOMPARE(edit.text(), text);
}

void TestKeyFilters::moneyBoxKeepsEditingKeys()
{
    QLineEdit edit;
    MoneyKeyFilter::install(&edit);
    QTest::keyClicks(&edit, "12,5");
    // Backspace removes "5", then Home and Delete remove "1", and Ctrl+A selects all so "7"
    // replaces it, showing non-text keys and shortcuts pass the filter.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString("12,"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString("2,"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&edit, "7");
    QCOMPARE(edit.text(), QString("7"));
}

void TestKeyFilters::numberCellTakesDigitsAndOneComma_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << "2,5" << "2,5";
    // Only the second comma is refused and later digits still arrive, giving "1,23".
    QTest::newRow("second comma refused") << "1,2,3" << "1,23";
    QTest::newRow("minus refused") << "-4" << "4";
    QTest::newRow("letters refused") << "x7e1" << "71";
    QTest::newRow("point refused") << "3.5" << "35";
}

void TestKeyFilters::numberCellTakesDigitsAndOneComma()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QLineEdit edit;
    // The validator is parented to the edit, so it is destroyed with it.
    edit.setValidator(new DecimalCommaValidator(&edit));
    type(&edit, typed);
    QCOMPARE(edit.text(), text);
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"
