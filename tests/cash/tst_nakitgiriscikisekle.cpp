/*
 * Exercises the voucher entry screen that the list's Ekle opens: its controls and their order,
 * what it stores in every column, plate matching against registered vehicles, the amount checks,
 * the year list and the printout made after saving. Each test opens the list. addVoucher then
 * hands the entry screen to a lambda, which fills it through fill, choose and press and reads its
 * state before it closes. The checks after the lambda read the database and the fixture's record
 * of dialogs.
 */
#include "CashFixture.h"
#include "Report.h"
#include "TNakitGirisCikisEkle.h"
#include "Today.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The voucher entry, opened from the list's "Ekle".
class TestNakitGirisCikisEkle : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture for every function and data row, so each stored voucher is counted against the
    // five seeded ones.
    void init() { m_fx = std::make_unique<CashFixture>(); }
    void cleanup() { m_fx.reset(); }

    void opensWithItsControlsInTabOrder();
    void voucherIsStoredWithEveryColumn();
    void printedVoucherIsTheOneJustStored();
    void plateNamesTheRegisteredVehicleIgnoringSpacesAndCase_data();
    void plateNamesTheRegisteredVehicleIgnoringSpacesAndCase();
    void requiredBoxEmptyStopsWithoutAWord_data();
    void requiredBoxEmptyStopsWithoutAWord();
    void amountTheColumnCannotHoldIsRefused_data();
    void amountTheColumnCannotHoldIsRefused();
    void largestAmountIsStoredAndShownExactly();
    void yearListReachesNextYear_data();
    void yearListReachesNextYear();

private:
    // What a user fills in; list-only boxes by their entry text, empty for none.
    struct Voucher
    {
        // A voucher left at its defaults can be stored: it has a type, a registered plate and an
        // amount. An empty payment leaves that combo unchosen.
        QString type = QStringLiteral("Yakıt Fişi");
        QString plate = QStringLiteral("34ABC12");
        QString amount = QStringLiteral("100");
        QString payment;
        QDate date = CashFixture::Today;
        QString number;
        QString note;
    };
    static void fill(TNakitGirisCikisEkle *entry, const Voucher &voucher);
    static void choose(TNakitGirisCikisEkle *entry, const QString &combo, const QString &text);
    static void press(TNakitGirisCikisEkle *entry, const QString &button);
    template <typename T> static T *on(TNakitGirisCikisEkle *entry, const QString &name)
    {
        return entry->findChild<T *>(name);
    }

    std::unique_ptr<CashFixture> m_fx;
};

void TestNakitGirisCikisEkle::choose(TNakitGirisCikisEkle *entry, const QString &combo, const QString &text)
{
    auto *box = on<QComboBox>(entry, combo);
    // findText gives -1 for a missing text, which clears the selection. The QCOMPARE then marks
    // the test failed rather than letting a wrong voucher be stored.
    box->setCurrentIndex(box->findText(text));
    QCOMPARE(box->currentText(), text);
}

void TestNakitGirisCikisEkle::fill(TNakitGirisCikisEkle *entry, const Voucher &voucher)
{
    if (!voucher.type.isEmpty())
        choose(entry, "ComFisTuru", voucher.type);
    // The plate and the note are replaced through CashFixture::type. The amount and the number go
    // through keyClicks, which appends, so those boxes must start empty for the typed text to be
    // exact.
    CashFixture::type(on<QComboBox>(entry, "ComPlaka")->lineEdit(), voucher.plate);
    QTest::keyClicks(on<QLineEdit>(entry, "EditTutar"), voucher.amount);
    // An empty type or payment skips choose, leaving that combo with no selection.
    if (!voucher.payment.isEmpty())
        choose(entry, "ComOdemeTuru", voucher.payment);
    on<QDateEdit>(entry, "DateTarih")->setDate(voucher.date);
    QTest::keyClicks(on<QLineEdit>(entry, "EditFIS_NO"), voucher.number);
    CashFixture::type(on<QLineEdit>(entry, "EditAciklama"), voucher.note);
}

void TestNakitGirisCikisEkle::press(TNakitGirisCikisEkle *entry, const QString &button)
{
    QTest::mouseClick(on<QToolButton>(entry, button), Qt::LeftButton);
}

void TestNakitGirisCikisEkle::opensWithItsControlsInTabOrder()
{
    m_fx->open();
    m_fx->addVoucher([](TNakitGirisCikisEkle *entry) {
        QCOMPARE(entry->windowTitle(), QString("Fiş Hareketi"));
        // Tab walks the controls (and the day, month and year of the date picker).
        QStringList order{QApplication::focusWidget()->objectName()};
        // The walk stops after nine names, or when the current name comes up a fourth time, so an
        // order that cycles still ends. Tabs that stay on one widget, as between the date picker's
        // sections, add no name.
        while (order.size() < 9 && order.count(order.last()) < 4) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget()->objectName() != order.last())
                order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"ComFisTuru", "ComPlaka", "EditTutar", "ComOdemeTuru", "DateTarih", "EditFIS_NO",
                                     "EditAciklama", "ComYil", "ComAy"}));

        QStringList labels;
        auto *form = entry->findChild<QFormLayout *>();
        for (int row = 0; row < form->rowCount(); ++row)
            labels << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
        QCOMPARE(labels, (QStringList{"Fiş Türü", "Plaka", "Tutar Tutar", "Ödeme Türü", "Fiş Tarihi", "Fiş No",
                                      "Açıklama", "Dönem"}));

        auto items = [entry](const char *name) {
            QStringList texts;
            auto *box = on<QComboBox>(entry, name);
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        QCOMPARE(items("ComFisTuru"), (QStringList{"Yakıt Fişi", "Trafik Cezası", "Nakit Avans", "Diğer Giderler"}));
        QCOMPARE(items("ComOdemeTuru"),
                 (QStringList{"Nakit", "Çek", "Senet", "Kredi Kartı", "Havale", "Diğer", "Yakıt Fişi"}));
        QCOMPARE(items("ComPlaka"), (QStringList{"06XYZ99", "34ABC12", "34İK001"}));
        QCOMPARE(items("ComAy").size(), 12);
        // Index 7 is the eighth month.
        QCOMPARE(items("ComAy").at(7), QString("Ağustos"));
        QCOMPARE(items("ComYil").first(), QString("2020"));
        QCOMPARE(items("ComYil").last(), QString("2030"));

        // Type and payment start unchosen, so the user must pick them. An empty type is what stops
        // the save in requiredBoxEmptyStopsWithoutAWord.
        for (const char *name : {"ComFisTuru", "ComOdemeTuru"})
            QCOMPARE(on<QComboBox>(entry, name)->currentIndex(), -1);
        QVERIFY(!on<QComboBox>(entry, "ComFisTuru")->isEditable());
        QVERIFY(!on<QComboBox>(entry, "ComYil")->isEditable());
        QCOMPARE(on<QComboBox>(entry, "ComPlaka")->currentText(), QString());
        QCOMPARE(on<QDateEdit>(entry, "DateTarih")->date(), CashFixture::Today);
        QCOMPARE(on<QComboBox>(entry, "ComYil")->currentText(), QString("2026"));
        QCOMPARE(on<QComboBox>(entry, "ComAy")->currentText(), QString("Mart"));
        QCOMPARE(on<QToolButton>(entry, "SpeedButton4")->text(), QString("Kaydet"));
        QCOMPARE(on<QToolButton>(entry, "SpeedButton3")->text(), QString("Kapat"));
        // Kapat closes the entry without storing, so the voucher count stays at the seeded five.
        press(entry, "SpeedButton3");
        QVERIFY(!entry->isVisible());
    });
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestNakitGirisCikisEkle::voucherIsStoredWithEveryColumn()
{
    // Every text box takes what the database's text columns hold, quotes and SQL signs included.
    const QString note = QString("O'Brien %_ --; ").repeated(17);
    // The note is 15 characters repeated 17 times, 255 in all, as checked next. The number is
    // padded with x to 255. Both must come back unchanged.
    const QString number = QString("'; DROP TABLE NAKIT_HAREKET; --").leftJustified(255, QLatin1Char('x'));
    QCOMPARE(note.size(), 255);
    m_fx->open();
    bool closed = false;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        // The period is chosen apart from the voucher's date.
        fill(entry, {.type = "Nakit Avans", .plate = "34abc12", .amount = "1 2a.-,5", .payment = "Havale",
                     .date = QDate(2026, 2, 27), .number = number, .note = note});
        // The period is chosen apart from the voucher's date. The stored YIL and AY must be the
        // chosen ones, not ones worked out from the date.
        choose(entry, "ComYil", "2025");
        choose(entry, "ComAy", "Aralık");
        QCOMPARE(on<QComboBox>(entry, "ComPlaka")->currentText(), QString("34ABC12"));
        QCOMPARE(on<QLineEdit>(entry, "EditTutar")->text(), QString("12,5"));
        press(entry, "SpeedButton4");
        closed = !entry->isVisible() && entry->result() == QDialog::Accepted;
    });
    QVERIFY(closed);
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    QVERIFY(!m_fx->dialogs().messages().contains("Araç plakası kayıtlı değil."));

    // The test takes the one row whose EKLEYEN is the fixture's user as the new voucher.
    const QString where = "EKLEYEN='" + CashFixture::UserName + "'";
    QCOMPARE(m_fx->count(where), 1);
    auto column = [&](const char *name) { return m_fx->stored(QString("SELECT %1 FROM NAKIT_HAREKET WHERE %2").arg(name, where)); };
    QCOMPARE(column("PLAKA").toString(), QString("34ABC12"));
    QCOMPARE(column("TUTAR").toDouble(), 12.5);
    QCOMPARE(column("ODEME_TURU").toString(), QString("Havale"));
    QCOMPARE(column("FIS_TARIHI").toDateTime(), QDateTime(QDate(2026, 2, 27), QTime(0, 0)));
    QCOMPARE(column("ACIKLAMA").toString(), note);
    QCOMPARE(column("FIS_NO").toString(), number);
    QCOMPARE(column("EKLEYEN").toString(), CashFixture::UserName);
    QCOMPARE(column("AY").toString(), QString("Aralık"));
    QCOMPARE(column("YIL").toString(), QString("2025"));
    QCOMPARE(column("ARAC_SAHIBI").toString(), QString("Kemal Usta"));
    // Dated before the list's day: the list widens to it.
    QCOMPARE(m_fx->find<QDateEdit>("DateBaslangic")->date(), QDate(2026, 2, 27));
    QCOMPARE(m_fx->listed("PLAKA").size(), 5);
}

// Three vouchers of the fixture share the new voucher's day and two more lie within
// five days of it: the printout shows the new one alone.
void TestNakitGirisCikisEkle::printedVoucherIsTheOneJustStored()
{
    m_fx->open();
    PreparedReport printed;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        fill(entry, {.type = "Trafik Cezası", .plate = "06xyz99", .amount = "333,3", .payment = "Kredi Kartı",
                     .date = CashFixture::Today, .number = "K-77", .note = "köprü cezası"});
        // The callback is set only once the entry is open, so it applies to the preview the save
        // opens. It copies the prepared report and rejects.
        m_fx->dialogs().onExec([&](QDialog *) {
            printed = frxRAPOR().prepared();
            return int(QDialog::Rejected);
        });
        press(entry, "SpeedButton4");
    });
    QCOMPARE(m_fx->dialogs().screens(), (QStringList{"TNakitGirisCikisEkle", "RaporOnizleme"}));
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    // The entry prints from NakitGirisCikis.xml, not from the list's template.
    QCOMPARE(QFileInfo(frxRAPOR().fileName()).fileName(), QString("NakitGirisCikis.xml"));
    QVERIFY(!frxRAPOR().templateMissing());

    const QString kimlik = m_fx->stored("SELECT KIMLIK FROM NAKIT_HAREKET WHERE FIS_NO='K-77'").toString();
    QCOMPARE(printed.pageCount(), 1);
    const PreparedPage &page = printed.pages[0];
    // The voucher band holds 23 items once, so it was printed for one voucher only.
    QCOMPARE(page.itemsOfBand("Fis").size(), 23); // the voucher's band, printed once
    for (const QString &text : {QString("K-77"), QString("Trafik Cezası"), QString("15.03.2026"), QString("06XYZ99"),
                                QString("Selim Ağa"), QString("Mart / 2026"), QString("Kredi Kartı"),
                                QString("333,30 TL"), QString("köprü cezası"),
                                "Kaydeden: " + CashFixture::UserName + "  Kayıt No: " + kimlik})
        QVERIFY2(page.findText(text), qPrintable(text));
    // Every text on the page is joined, to check that no other seeded voucher's amount or owner
    // appears, though three of them share its day.
    const QString everything = page.texts().join('|');
    for (const char *other : {"150,50", "1.000,00", "75,00", "250,00", "40,00", "Kemal Usta", "İsmail Kaya"})
        QVERIFY2(!everything.contains(QString::fromUtf8(other)), other);
}

// A plate naming a registered vehicle once spaces and letter case are set aside is
// stored as that vehicle's plate with its owner, so the voucher reaches the owner's
// statement; any other plate is stored as typed, after the warning.
void TestNakitGirisCikisEkle::plateNamesTheRegisteredVehicleIgnoringSpacesAndCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("owner");
    // The rows cover a registered plate, which is kept as typed; spaces and lower case resolved to
    // the vehicle and its owner; and unregistered plates, stored upper-cased with spaces kept and
    // no owner. In the last row the warning still comes, but nothing is stored without an amount.
    QTest::newRow("registered") << "34İK001" << "40" << "34İK001" << "İsmail Kaya";
    QTest::newRow("spaces and lower case") << "34 abc 12" << "40" << "34ABC12" << "Kemal Usta";
    QTest::newRow("unregistered") << "35KL9" << "40" << "35KL9" << "";
    QTest::newRow("unregistered, spaces kept") << "35 kl 9" << "40" << "35 KL 9" << "";
    QTest::newRow("unregistered, no amount") << "35KL9" << "" << "" << "";
}

void TestNakitGirisCikisEkle::plateNamesTheRegisteredVehicleIgnoringSpacesAndCase()
{
    QFETCH(QString, typed);
    QFETCH(QString, amount);
    QFETCH(QString, stored);
    QFETCH(QString, owner);
    // An empty expected owner marks a row that must show the unregistered-plate warning.
    const bool warned = owner.isEmpty();
    m_fx->open();
    bool stayedOpen = false;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        fill(entry, {.plate = typed, .amount = amount});
        press(entry, "SpeedButton4");
        stayedOpen = entry->isVisible();
        // An entry that stayed open is closed with Kapat so that addVoucher can return.
        if (stayedOpen)
            press(entry, "SpeedButton3");
    });
    QCOMPARE(m_fx->dialogs().messages().contains("Araç plakası kayıtlı değil."), warned);
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    if (stored.isEmpty()) {
        QVERIFY(stayedOpen);
        QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
        return;
    }
    QVERIFY(!stayedOpen);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers + 1);
    const QString saved = " FROM NAKIT_HAREKET WHERE KIMLIK=(SELECT MAX(KIMLIK) FROM NAKIT_HAREKET)";
    QCOMPARE(m_fx->stored("SELECT PLAKA" + saved).toString(), stored);
    // COALESCE makes a NULL owner compare equal to the empty expected owner.
    QCOMPARE(m_fx->stored("SELECT COALESCE(ARAC_SAHIBI, '')" + saved).toString(), owner);
}

void TestNakitGirisCikisEkle::requiredBoxEmptyStopsWithoutAWord_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amount");
    QTest::newRow("no voucher type") << "" << "10";
    QTest::newRow("no amount") << "Yakıt Fişi" << "";
    // The amount box drops letters, so "abc" leaves it with nothing, just like an empty amount.
    QTest::newRow("letters only in the amount") << "Yakıt Fişi" << "abc";
}

void TestNakitGirisCikisEkle::requiredBoxEmptyStopsWithoutAWord()
{
    QFETCH(QString, type);
    QFETCH(QString, amount);
    m_fx->open();
    bool stayedOpen = false;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        fill(entry, {.type = type, .amount = amount});
        press(entry, "SpeedButton4");
        stayedOpen = entry->isVisible();
        press(entry, "SpeedButton3");
    });
    QVERIFY(stayedOpen);
    // A missing required box keeps the entry open with no dialog at all, and nothing is stored.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
}

void TestNakitGirisCikisEkle::amountTheColumnCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // Worked cases: two commas, and a lone comma, are not amounts. Thirteen integer digits go past
    // the limit of 12. "1,255" has three decimals against the limit of two. Each message quotes
    // the text as typed.
    QTest::newRow("two commas") << "1,2,3" << "\"Tutar\" alanındaki \"1,2,3\" bir tutar değil.";
    QTest::newRow("a comma alone") << "," << "\"Tutar\" alanındaki \",\" bir tutar değil.";
    QTest::newRow("thirteen digits")
        << "1000000000000" << "\"Tutar\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: \"1000000000000\"";
    QTest::newRow("three decimals")
        << "1,255" << "\"Tutar\" en fazla 12 tam ve 2 ondalık basamaklı bir tutar olabilir: \"1,255\"";
}

void TestNakitGirisCikisEkle::amountTheColumnCannotHoldIsRefused()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    m_fx->open();
    bool stayedOpen = false;
    QString kept;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        fill(entry, {.amount = amount});
        press(entry, "SpeedButton4");
        stayedOpen = entry->isVisible();
        kept = on<QLineEdit>(entry, "EditTutar")->text();
        press(entry, "SpeedButton3");
    });
    QVERIFY(stayedOpen);
    // The box keeps the refused text so the user can correct it.
    QCOMPARE(kept, amount);
    QCOMPARE(m_fx->dialogs().errors(), QStringList{message});
    QCOMPARE(m_fx->dialogs().shown().size(), 1);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
}

void TestNakitGirisCikisEkle::largestAmountIsStoredAndShownExactly()
{
    m_fx->open();
    m_fx->addVoucher([](TNakitGirisCikisEkle *entry) {
        // Twelve nines and two decimals, the widest amount the limit allows. It must be stored
        // exactly, compared as 999999999999.99, and listed with dot grouping.
        fill(entry, {.amount = "999999999999,99"});
        press(entry, "SpeedButton4");
    });
    QCOMPARE(m_fx->count("TUTAR=999999999999.99"), 1);
    QVERIFY(m_fx->listed("TUTAR").contains("999.999.999.999,99 TL"));
}

void TestNakitGirisCikisEkle::yearListReachesNextYear_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("lastYear");
    QTest::addColumn<QString>("chosen");
    // These rows fit a year list that ends at the later of 2030 and the next year: 2026 gives
    // 2030, and 2031 gives 2032. For 2019 the list ends at 2030 but no year is chosen, so YIL is
    // stored empty.
    QTest::newRow("2026") << QDate(2026, 3, 15) << "2030" << "2026";
    QTest::newRow("2031") << QDate(2031, 1, 10) << "2032" << "2031";
    QTest::newRow("2019") << QDate(2019, 12, 31) << "2030" << "";
}

void TestNakitGirisCikisEkle::yearListReachesNextYear()
{
    QFETCH(QDate, today);
    QFETCH(QString, lastYear);
    QFETCH(QString, chosen);
    // The day the screens treat as today is fixed before the list opens, so the entry builds its
    // year list from it.
    Today::fix(today);
    m_fx->open();
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        auto *years = on<QComboBox>(entry, "ComYil");
        // The last item of the year list must match the expected last year for the fixed day.
        QCOMPARE(years->itemText(years->count() - 1), lastYear);
        QCOMPARE(years->currentText(), chosen);
        fill(entry, {.date = today});
        press(entry, "SpeedButton4");
    });
    // Every seeded voucher has a number, so the one row without FIS_NO is the new voucher.
    QCOMPARE(m_fx->count("FIS_NO IS NULL OR FIS_NO=''"), 1);
    QCOMPARE(m_fx->stored("SELECT COALESCE(YIL, '') FROM NAKIT_HAREKET WHERE FIS_NO IS NULL OR FIS_NO=''").toString(),
             chosen);
}

QTEST_MAIN(TestNakitGirisCikisEkle)
#include "tst_nakitgiriscikisekle.moc"
