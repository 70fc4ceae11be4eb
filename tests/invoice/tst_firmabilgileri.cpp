/*
 * Drives the company details screen, TFirmaBilgileri, through a ScreenFixture. Each test opens the
 * screen, fills or types into boxes found by object name, clicks SpeedKaydet and then checks three
 * things: the dialogs shown, whether the screen closed, and what FIRMA_BILGILERI holds. That table
 * keeps a single row under KIMLIK 1, which storedText reads back. A fresh fixture is made before
 * each test and dropped after it, so row counts start from an empty table. fillValid puts a
 * passing value in every box, so a test can break exactly one.
 */
#include "CompanyDetails.h"
#include "Dataset.h"
#include "ScreenFixture.h"
#include "TFirmaBilgileri.h"
#include "TaxNumberStatus.h"

#include <QLabel>
#include <QtTest>

namespace {

class CompanyFixture : public ScreenFixture
{
public:
    // showScreen is given the concrete screen type, and screen() casts the fixture's widget back
    // to it.
    TFirmaBilgileri *open() { return showScreen<TFirmaBilgileri>(); }
    TFirmaBilgileri *screen() const { return static_cast<TFirmaBilgileri *>(screenWidget()); }
    // Reads one column of the row with key 1 as text, for comparison with what was typed.
    QString storedText(const QString &column) { return stored("SELECT " + column + " FROM FIRMA_BILGILERI WHERE KIMLIK=1").toString(); }
};

// A text with quotes filling a 255-character column.
QString longText(const QString &start)
{
    // Both quote kinds and the dotted and dotless Turkish letters must come back from the database
    // unchanged. The loop adds seven characters at a time and can pass 255, so left() trims the
    // text to exactly 255.
    QString text = start + QStringLiteral(" 'Tırnak' \"çift\" ");
    while (text.size() < 255)
        text += QStringLiteral("ğüşiöçİ");
    return text.left(255);
}

// Order matters: fillValid sets box i to value i, so a new box needs a value at the same position.
const QStringList Boxes{"EditUnvan",   "EditVknTckn", "EditAdi",    "EditSoyadi",  "EditVergiDairesi",
                        "EditCadde",   "EditIlce",    "EditIl",     "EditPostaKodu", "EditUlke",
                        "EditTelefon", "EditEposta",  "EditIban",   "EditFaturaOnEki"};

} // namespace

class TestFirmaBilgileri : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture per test means no open screen or stored row carries over from another test.
    void init() { m_fx = std::make_unique<CompanyFixture>(); }
    void cleanup() { m_fx.reset(); }

    void firstSaveStoresTheOneRow();
    void laterSaveWritesOnlyWhatChanged();
    void wrongValuesAreRefusedByTheirBox_data();
    void wrongValuesAreRefusedByTheirBox();
    void numberStatusFollowsTheTyping();

private:
    void fillValid(QWidget *screen);
    std::unique_ptr<CompanyFixture> m_fx;
};

void TestFirmaBilgileri::fillValid(QWidget *screen)
{
    // Name and surname stay empty because the number is a VKN; a TCKN would require the name. The
    // IBAN and the three-letter prefix are the valid forms that the refusal rows alter.
    const QStringList values{longText("Norvexa Turizm"), "1234567890", "", "", longText("Kadıköy"),
                             longText("Moda Cd."), "Kadıköy", "İstanbul", "34710", "Türkiye",
                             "0216 555 12 12", "fatura@norvexa.com.tr", "TR33 0006 1005 1978 6457 8413 26", "TVR"};
    for (int i = 0; i < Boxes.size(); ++i)
        CompanyFixture::box(screen, Boxes[i])->setText(values[i]);
}

// An empty database: the screen starts empty with the country suggested, the first save
// stores the one row under key 1 with every box as typed.
void TestFirmaBilgileri::firstSaveStoresTheOneRow()
{
    TFirmaBilgileri *screen = m_fx->open();
    QCOMPARE(CompanyFixture::box(screen, "EditUlke")->text(), CompanyDetails::DefaultCountry);
    QVERIFY(CompanyFixture::box(screen, "EditUnvan")->text().isEmpty());
    fillValid(screen);
    // type() enters the text key by key, unlike setText, so the capitalising that the screen
    // applies while typing takes effect.
    CompanyFixture::type(screen, "EditFaturaOnEki", "abc"); // typed in lower case, kept in capitals
    QCOMPARE(CompanyFixture::box(screen, "EditFaturaOnEki")->text(), QStringLiteral("ABC"));
    m_fx->click("SpeedKaydet");
    // A successful save shows no dialog and closes the screen.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_fx->db().count("FIRMA_BILGILERI"), 1);
    QCOMPARE(m_fx->storedText("UNVAN"), longText("Norvexa Turizm"));
    QCOMPARE(m_fx->storedText("VERGI_DAIRESI"), longText("Kadıköy"));
    QCOMPARE(m_fx->storedText("VKN_TCKN"), QStringLiteral("1234567890"));
    QCOMPARE(m_fx->storedText("ULKE"), QStringLiteral("Türkiye"));
    QCOMPARE(m_fx->storedText("FATURA_ON_EKI"), QStringLiteral("ABC"));
}

// Two workstations: what another stored meanwhile in a box this user left alone stays; a
// box both changed is refused and shows the stored value beside the user's other changes.
void TestFirmaBilgileri::laterSaveWritesOnlyWhatChanged()
{
    m_fx->exec("INSERT INTO FIRMA_BILGILERI (KIMLIK, UNVAN, VKN_TCKN, VERGI_DAIRESI, ILCE, IL, ULKE, TELEFON, EPOSTA,"
               " FATURA_ON_EKI) VALUES (1, 'Norvexa', '1234567890', 'Moda', 'Kadıköy', 'İstanbul', 'Türkiye', '0216',"
               " 'a@b.tr', 'TVR')");
    TFirmaBilgileri *screen = m_fx->open();
    QCOMPARE(CompanyFixture::box(screen, "EditUnvan")->text(), QStringLiteral("Norvexa"));
    // Another workstation saves after this screen loaded the row. TELEFON is a box the user leaves
    // alone, while UNVAN is one the user also changes.
    m_fx->exec("UPDATE FIRMA_BILGILERI SET TELEFON='0216 999', UNVAN='Norvexa A.Ş.'");
    CompanyFixture::box(screen, "EditEposta")->setText("fatura@norvexa.tr");
    CompanyFixture::box(screen, "EditUnvan")->setText("Norvexa Turizm");
    m_fx->click("SpeedKaydet");
    // Only UNVAN clashes, so the save is refused with the stale-row error and the screen stays
    // open. UNVAN shows the stored value, the user's e-mail stays, and TELEFON takes the other
    // save's value.
    QCOMPARE(m_fx->dialogs().errors(), QStringList{Dataset::StaleRowMessage});
    QVERIFY(screen->isVisible());
    QCOMPARE(CompanyFixture::box(screen, "EditUnvan")->text(), QStringLiteral("Norvexa A.Ş."));
    QCOMPARE(CompanyFixture::box(screen, "EditEposta")->text(), QStringLiteral("fatura@norvexa.tr"));
    QCOMPARE(CompanyFixture::box(screen, "EditTelefon")->text(), QStringLiteral("0216 999"));
    // The second save no longer clashes, because the screen now holds the stored values. It
    // updates the same row rather than adding one.
    m_fx->click("SpeedKaydet");
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_fx->storedText("UNVAN"), QStringLiteral("Norvexa A.Ş."));
    QCOMPARE(m_fx->storedText("EPOSTA"), QStringLiteral("fatura@norvexa.tr"));
    QCOMPARE(m_fx->storedText("TELEFON"), QStringLiteral("0216 999"));
    QCOMPARE(m_fx->db().count("FIRMA_BILGILERI"), 1);
}

void TestFirmaBilgileri::wrongValuesAreRefusedByTheirBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named"); // the box's label in the message
    // Each row sets one box to a bad value after fillValid. The TCKN-without-the-name row is a
    // valid number refused because Adı is empty. The IBAN row differs from the valid one only in
    // its check digits, 34 instead of 33.
    QTest::newRow("VKN check digit") << "EditVknTckn" << "1234567891" << "VKN / TCKN";
    QTest::newRow("TCKN check digit") << "EditVknTckn" << "10000000147" << "VKN / TCKN";
    QTest::newRow("TCKN starting with 0") << "EditVknTckn" << "01000000146" << "VKN / TCKN";
    QTest::newRow("nine digits") << "EditVknTckn" << "123456789" << "VKN / TCKN";
    QTest::newRow("TCKN without the name") << "EditVknTckn" << "10000000146" << "Adı (TCKN için)";
    QTest::newRow("no title") << "EditUnvan" << "" << "Unvan";
    QTest::newRow("no tax office") << "EditVergiDairesi" << "" << "Vergi Dairesi";
    QTest::newRow("IBAN check digits") << "EditIban" << "TR34 0006 1005 1978 6457 8413 26" << "IBAN";
    QTest::newRow("two-letter prefix") << "EditFaturaOnEki" << "TV" << "Fatura No Ön Eki";
}

void TestFirmaBilgileri::wrongValuesAreRefusedByTheirBox()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, named);
    TFirmaBilgileri *screen = m_fx->open();
    fillValid(screen);
    CompanyFixture::box(screen, box)->setText(value);
    m_fx->click("SpeedKaydet");
    // Messages and errors are pooled, so a row passes whichever kind the screen uses. Still,
    // exactly one must appear and name the box's label in double quotes. The box keeps the bad
    // value and nothing is stored.
    const QStringList shown = m_fx->dialogs().messages() + m_fx->dialogs().errors();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("\"" + named + "\""), qPrintable(shown.first()));
    QVERIFY(screen->isVisible());
    QCOMPARE(CompanyFixture::box(screen, box)->text(), value);
    QCOMPARE(m_fx->db().count("FIRMA_BILGILERI"), 0);
}

void TestFirmaBilgileri::numberStatusFollowsTheTyping()
{
    TFirmaBilgileri *screen = m_fx->open();
    auto *status = CompanyFixture::find<QLabel>(screen, "LabelVknTcknDurum");
    // Nine digits, and eleven digits with a wrong check digit, both show WrongText. An empty box
    // clears the label.
    const QList<QPair<QString, QString>> typed{{"123456789", TaxNumberStatus::WrongText},
                                               {"1234567890", TaxNumberStatus::VknText},
                                               {"12345678901", TaxNumberStatus::WrongText},
                                               {"10000000146", TaxNumberStatus::TcknText},
                                               {"", QString()}};
    for (const auto &[number, text] : typed) {
        // retype replaces the whole content, so each status reflects only the current number.
        CompanyFixture::retype(CompanyFixture::box(screen, "EditVknTckn"), number);
        QCOMPARE(status->text(), text);
    }
    // After the loop the box is empty, so typing 12a4 shows that the letter is dropped and the
    // digits are kept.
    CompanyFixture::type(screen, "EditVknTckn", "12a4");
    QCOMPARE(CompanyFixture::box(screen, "EditVknTckn")->text(), QStringLiteral("124")); // digits only
}

// QTEST_MAIN provides the application object that the screen's widgets need.
QTEST_MAIN(TestFirmaBilgileri)
#include "tst_firmabilgileri.moc"
