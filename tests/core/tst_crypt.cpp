/*
 * Tests the TCrypt scrambler through its two static functions, Encripta and Desencripta. It checks
 * fixed forms for known texts, the reading of older one-byte-per-character forms, and round trips
 * over texts of every length from 0 to 255 plus edge texts. It also covers empty, odd-length,
 * lower-case and non-hex input, and how one changed character moves the form. The form is two
 * upper-case hex digits per UTF-8 byte of the text, and a non-hex pair raises ConversionError with
 * a Turkish message quoting that pair. The slots share no state, so they can run in any order
 * without a GUI.
 */
#include "Crypt.h"
#include "Errors.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

class TestCrypt : public QObject
{
    Q_OBJECT

private slots:
    void knownScrambledForms_data();
    void knownScrambledForms();
    void olderOneBytePerCharacterFormsStillRead_data();
    void olderOneBytePerCharacterFormsStillRead();
    void roundTripsEveryLengthUpTo255_data();
    void roundTripsEveryLengthUpTo255();
    void emptyAndOddLengthInput();
    void acceptsLowerCaseHex();
    void rejectsNonHexPair_data();
    void rejectsNonHexPair();
    void sameTextGivesSameForm();
    void changeAffectsOwnPairAndNotEarlierOnes();
};

// Builds a string of one UTF-16 code unit per given code, so that codes such as NUL can be placed
// in a row where a string literal could not carry them.
static QString latin1Text(std::initializer_list<int> codes)
{
    QString text;
    for (int code : codes)
        text += QChar(char16_t(code));
    return text;
}

// Fixed forms: settings already stored by earlier runs must keep unscrambling.
void TestCrypt::knownScrambledForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("word") << QStringLiteral("Tavrelo") << QStringLiteral("0EAA90CD836F0E");
    QTest::newRow("upper") << QStringLiteral("TOLVAN") << QStringLiteral("0E84FDE22166");
    // One pair per UTF-8 byte: "Ş", "ğ", "ü" and "ı" take two each.
    QTest::newRow("Turkish letters") << QStringLiteral("Şifre-ğüı!")
                                     << QStringLiteral("9F3FB3A3FBD41C644102106518A5");
}

void TestCrypt::knownScrambledForms()
{
    QFETCH(QString, text);
    QFETCH(QString, scrambled);
    QCOMPARE(TCrypt::Encripta(text), scrambled);
    QCOMPARE(TCrypt::Desencripta(scrambled), text);
}

// Before the scrambler took UTF-8 it scrambled one byte per character (the code's low
// eight bits); such forms are not valid UTF-8 once unscrambled and read as Latin-1.
void TestCrypt::olderOneBytePerCharacterFormsStillRead_data()
{
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("text");
    // Uses latin1Text because the expected text holds a NUL, which a string literal cannot carry.
    QTest::newRow("extreme codes") << QStringLiteral("5ACB") << latin1Text({0x00, 0xFF});
    QTest::newRow("Latin-1 letters") << QStringLiteral("9D30D6") << QStringLiteral("Çöü");
}

void TestCrypt::olderOneBytePerCharacterFormsStillRead()
{
    QFETCH(QString, scrambled);
    QFETCH(QString, text);
    QCOMPARE(TCrypt::Desencripta(scrambled), text);
    // Every one of these texts has a code above 0x7F, which takes two UTF-8 bytes, so the current
    // form is longer than the old one and cannot equal it: old forms are read, but writing always
    // gives the UTF-8 form.
    QVERIFY(TCrypt::Encripta(text) != scrambled);
}

void TestCrypt::roundTripsEveryLengthUpTo255_data()
{
    QTest::addColumn<QString>("text");
    // A fixed seed gives the same random rows on every run, so a failing row can be reproduced by
    // its name.
    QRandomGenerator random(20260101);
    for (int length = 0; length <= 255; ++length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(random.bounded(256)));
        QTest::addRow("random %d", length) << text;
    }
    QString ascending, descending;
    for (int code = 0; code < 255; ++code) {
        ascending += QChar(char16_t(code));
        descending += QChar(char16_t(255 - code));
    }
    QTest::newRow("codes 0..254") << ascending;
    QTest::newRow("codes 255..1") << descending;
    QTest::newRow("255 NULs") << QString(255, QChar(0));
    QTest::newRow("255 x FF") << QString(255, QChar(0xFF));
    QTest::newRow("Turkish letters in Latin-1") << QStringLiteral("Çöü ÿ ©");
    // Seven characters repeated 36 times: six of them take two UTF-8 bytes and the space one, so
    // 13 bytes a repeat, 468 bytes in all and a form of 936 digits, well past 255 bytes.
    QTest::newRow("Turkish letters beyond Latin-1") << QStringLiteral("ŞşĞğİı ").repeated(36);
    // Takes 3 + 1 + 4 + 1 + 4 = 13 UTF-8 bytes, so 26 digits; the two four-byte characters are
    // surrogate pairs in the QString.
    QTest::newRow("four-byte characters") << QStringLiteral("€ 😀 𝄞");
}

void TestCrypt::roundTripsEveryLengthUpTo255()
{
    QFETCH(QString, text);
    const QString scrambled = TCrypt::Encripta(text);
    // One pair of digits per UTF-8 byte, not per QChar; for example "Tavrelo" is 7 bytes and gives
    // 14 digits.
    QCOMPARE(scrambled.size(), text.toUtf8().size() * 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(scrambled).hasMatch(),
             qPrintable(scrambled));
    QCOMPARE(TCrypt::Desencripta(scrambled), text);
}

void TestCrypt::emptyAndOddLengthInput()
{
    QCOMPARE(TCrypt::Encripta(QString()), QString());
    QCOMPARE(TCrypt::Desencripta(QString()), QString());
    // A single digit makes no pair, so nothing is read and the result is empty.
    QCOMPARE(TCrypt::Desencripta(QStringLiteral("A")), QString());
    // A trailing odd digit is ignored, even one that is not hex.
    const QString scrambled = TCrypt::Encripta(QStringLiteral("sa"));
    QCOMPARE(TCrypt::Desencripta(scrambled + QLatin1Char('7')), QStringLiteral("sa"));
    QCOMPARE(TCrypt::Desencripta(scrambled + QLatin1Char('Z')), QStringLiteral("sa"));
}

void TestCrypt::acceptsLowerCaseHex()
{
    const QString text = QStringLiteral("Parola 123!");
    const QString scrambled = TCrypt::Encripta(text);
    // Guards the check below: the form must hold at least one letter digit, or lower-casing would
    // leave it unchanged and prove nothing.
    QVERIFY(scrambled != scrambled.toLower());
    QCOMPARE(TCrypt::Desencripta(scrambled.toLower()), text);
}

void TestCrypt::rejectsNonHexPair_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << QStringLiteral("ZZ") << QStringLiteral("'ZZ' geçerli bir onaltılık (hex) değer değil.");
    QTest::newRow("second digit") << QStringLiteral("0G") << QStringLiteral("'0G' geçerli bir onaltılık (hex) değer değil.");
    QTest::newRow("first digit") << QStringLiteral("g0") << QStringLiteral("'g0' geçerli bir onaltılık (hex) değer değil.");
    QTest::newRow("sign") << QStringLiteral("-1") << QStringLiteral("'-1' geçerli bir onaltılık (hex) değer değil.");
    QTest::newRow("space") << QStringLiteral(" 1") << QStringLiteral("' 1' geçerli bir onaltılık (hex) değer değil.");
    // Valid pairs come first, and only the bad pair "x9" is quoted, so pairs are read and checked
    // one at a time in order.
    QTest::newRow("after valid pairs") << TCrypt::Encripta(QStringLiteral("ab")) + QStringLiteral("x9")
                                       << QStringLiteral("'x9' geçerli bir onaltılık (hex) değer değil.");
}

void TestCrypt::rejectsNonHexPair()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    try {
        TCrypt::Desencripta(input);
        // Reached only if Desencripta returns without throwing.
        QFAIL("no ConversionError");
    } catch (const ConversionError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestCrypt::sameTextGivesSameForm()
{
    const QString text = QStringLiteral("server.example.local");
    // Equal results show that no random salt or per-call state enters the form.
    QCOMPARE(TCrypt::Encripta(text), TCrypt::Encripta(text));
}

void TestCrypt::changeAffectsOwnPairAndNotEarlierOnes()
{
    // The first pair depends on the first character and the initial key alone.
    for (const QString &tail : {QString(), QStringLiteral("b"), QStringLiteral("xyz")})
        QCOMPARE(TCrypt::Encripta(QLatin1Char('a') + tail).left(2), TCrypt::Encripta(QStringLiteral("a")));

    const QString original = QStringLiteral("abcdefgh");
    QString changed = original;
    // Each ASCII letter is one byte, so changing index 3 touches the fourth pair, digits 6 and 7.
    changed[3] = QLatin1Char('X');
    const QString a = TCrypt::Encripta(original);
    const QString b = TCrypt::Encripta(changed);
    // The three pairs before the change, digits 0 to 5, must stay the same.
    QCOMPARE(b.left(6), a.left(6));
    QVERIFY(b.mid(6, 2) != a.mid(6, 2));
    // The key advances with the scrambled byte, so the rest of the form moves too.
    QVERIFY(b.mid(8) != a.mid(8));
}

QTEST_APPLESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
