/*
 * Drives the voucher list through CashFixture as a user would, and checks what the list shows and
 * what the database holds: the date range, the plate filter, adding and correcting through the
 * entry screen, deleting, printing and the permission flags. Each test function gets a new fixture
 * from init, so every case starts on the same seeded rows, with today's range and an empty filter.
 * Dialogs are scripted through the fixture. answer() sets the reply to the next question, and
 * onExec() runs a callback in place of a dialog's exec and takes its return as the result.
 * shown(), messages(), questions(), errors() and screens() record what appeared, in order.
 */
#include "CashFixture.h"
#include "DataGrid.h"
#include "Report.h"
#include "TDM.h"
#include "TNakitGirisCikisEkle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The voucher list: its range and plate filter, and adding, printing and deleting.
class TestNakitGirisCikis : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and before every data row. Each row therefore
    // starts on a freshly seeded database, not on what an earlier row stored or deleted.
    void init() { m_fx = std::make_unique<CashFixture>(); }
    void cleanup() { m_fx.reset(); }

    void opensOnTodaysVouchers();
    void rangeIncludesBothDaysWholly();
    void startAfterEndListsNothing();
    void plateFilterIsLiteralAndIgnoresTurkishCase_data();
    void plateFilterIsLiteralAndIgnoresTurkishCase();
    void plateFilterNeverWidensTheRange();
    void listShowsTheRangeAgainAfterTheEntryCloses();
    void rangeEndsBeforeTheNextMidnight();
    void savedVoucherIsListedAndSelected_data();
    void savedVoucherIsListedAndSelected();
    void editCorrectsTheVoucherAndOffersToReprint();
    void editOfAVoucherDeletedElsewhere();
    void correctionOfABoxChangedElsewhereIsRefusedAndShown();
    void correctionOfAVoucherDeletedMeanwhileStoresNothing();
    void deleteAsksAndRemovesTheFocusedVoucher();
    void deleteAnsweredNoOrOnAnEmptyList();
    void operationsWithoutTheirFlagAreRefused_data();
    void operationsWithoutTheirFlagAreRefused();
    void printPreviewsTheListedVouchers_data();
    void printPreviewsTheListedVouchers();
    void printDoesNothingOnAnEmptyList();

private:
    // Takes the list by value and sorts the copy, so the comparisons do not depend on the grid's
    // row order. Sorting is by character code, so "1.000,00 TL" comes before "150,50 TL" because
    // '.' sorts before '5'.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
    std::unique_ptr<CashFixture> m_fx;
};

void TestNakitGirisCikis::opensOnTodaysVouchers()
{
    TNakitGirisCikis *screen = m_fx->open();
    QCOMPARE(screen->windowTitle(), QString("Nakit Giriş Çıkış"));
    // Today is the fixture's day on which three seeded vouchers fall, so both pickers start on it
    // and the list opens on those three.
    QCOMPARE(m_fx->find<QDateEdit>("DateBaslangic")->date(), CashFixture::Today);
    QCOMPARE(m_fx->find<QDateEdit>("DateBitis")->date(), CashFixture::Today);
    QCOMPARE(m_fx->find<QLineEdit>("EditPalaka")->text(), QString());

    DataGrid *grid = m_fx->grid();
    const QHeaderView *header = grid->horizontalHeader();
    QStringList captions;
    // Walks the visual positions and maps each one to its logical section. The captions come out
    // in on-screen order, and hidden columns are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section))
            captions << grid->model()->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, (QStringList{"Plaka", "Fiş Türü", "Tutar", "Ödeme Türü", "Fiş Tarihi", "Açıklama", "Ay", "Yıl"}));
    // The grid is only a list; corrections go through the entry screen's Düzenle path.
    QVERIFY(!grid->editingEnabled());

    // Today's vouchers, the one at the last second of the day included, with money in its format.
    QCOMPARE(sorted(m_fx->listed("TUTAR")), (QStringList{"1.000,00 TL", "150,50 TL", "75,00 TL"}));
    // The midnight voucher shows its date alone while the others carry a time. The 23:59:59
    // voucher shows that the range covers the whole last day.
    QCOMPARE(sorted(m_fx->listed("FIS_TARIHI")),
             (QStringList{"15.03.2026", "15.03.2026 12:00:00", "15.03.2026 23:59:59"}));

    QStringList buttons;
    for (const char *name : {"SpeedEkle", "SpeedDuzenle", "SpeedYazdir", "SpeedSil", "SpeedKapat"}) {
        auto *button = m_fx->find<QToolButton>(name);
        buttons << button->text();
        QVERIFY(button->isVisible());
    }
    QCOMPARE(buttons, (QStringList{"Ekle", "Düzenle", "Yazdır", "Sil", "Kapat"}));
    // Opening the list must raise no message or question.
    QVERIFY(m_fx->dialogs().shown().isEmpty());

    // Kapat hides the list screen; the assertion checks visibility only.
    m_fx->click("SpeedKapat");
    QVERIFY(!screen->isVisible());
}

void TestNakitGirisCikis::rangeIncludesBothDaysWholly()
{
    m_fx->open();
    // Moving the start back one day lists that day's voucher plus today's three, 4. Moving the end
    // to the next day adds that day's midnight voucher, 5. A start on the next day then leaves
    // only that day's one plate.
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    QCOMPARE(m_fx->listed("PLAKA").size(), 4);
    m_fx->setDate("DateBitis", QDate(2026, 3, 16));
    QCOMPARE(m_fx->listed("PLAKA").size(), CashFixture::SeededVouchers);
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 16));
    QCOMPARE(m_fx->listed("PLAKA"), QStringList{"34İK001"});
}

void TestNakitGirisCikis::startAfterEndListsNothing()
{
    m_fx->open();
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 16));
    m_fx->setDate("DateBitis", QDate(2026, 3, 14));
    QVERIFY(m_fx->listed("PLAKA").isEmpty());
    // An empty grid shows its overlay text instead of an error dialog, even when the start lies
    // after the end.
    QCOMPARE(m_fx->grid()->overlayText(), QString("Lütfen Kayıt Ekleyiniz"));
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestNakitGirisCikis::plateFilterIsLiteralAndIgnoresTurkishCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("plates");
    // "abc" matches the two vouchers of one plate without regard to case, so that plate is listed
    // twice.
    QTest::newRow("part of a plate") << "abc" << QStringList{"34ABC12", "34ABC12"};
    // A lower-case dotted i must match İ under Turkish case rules, not a plain I.
    QTest::newRow("dotted i is İ") << "ik0" << QStringList{"34İK001"};
    QTest::newRow("percent is a character") << "%" << QStringList{"34%_'X"};
    // If _ were a one-character wildcard, "4_" would match "34ABC12" and the other plates that
    // start with 34. Taken literally, no plate holds "4_", so nothing is listed.
    QTest::newRow("underscore is a character") << "4_" << QStringList();
    // The quote must reach the filter as text, without breaking the query, and still match.
    QTest::newRow("quote") << "_'x" << QStringList{"34%_'X"};
    QTest::newRow("matches nothing") << "ZZ" << QStringList();
}

void TestNakitGirisCikis::plateFilterIsLiteralAndIgnoresTurkishCase()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, plates);
    m_fx->open();
    // With the end on the next day the range holds four vouchers, "34İK001" among them, so the
    // Turkish-case row has a plate to find.
    m_fx->setDate("DateBitis", QDate(2026, 3, 16));
    m_fx->typePlate(typed);
    QCOMPARE(sorted(m_fx->listed("PLAKA")), plates);
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    // Emptying the box lists the whole range again.
    m_fx->typePlate(QString());
    // Four vouchers lie in the widened range, so clearing the box must bring back exactly those
    // four.
    QCOMPARE(m_fx->listed("PLAKA").size(), 4);
}

void TestNakitGirisCikis::plateFilterNeverWidensTheRange()
{
    m_fx->open();
    // The only voucher of this plate is dated the day before today. The filter alone must not
    // bring it in; it appears only once the start moves back.
    m_fx->typePlate("06XYZ"); // its voucher is dated the 14th
    QVERIFY(m_fx->listed("PLAKA").isEmpty());
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    QCOMPARE(m_fx->listed("PLAKA"), QStringList{"06XYZ99"});
    QCOMPARE(m_fx->listed("TUTAR"), QStringList{"250,00 TL"});
}

void TestNakitGirisCikis::listShowsTheRangeAgainAfterTheEntryCloses()
{
    m_fx->open();
    // "34" matches today's three vouchers and leaves none out, which the count of three confirms.
    m_fx->typePlate("34");
    QCOMPARE(m_fx->listed("PLAKA").size(), 3);

    // Saved: the list shows its range and plate filter again, the new voucher among them.
    m_fx->addVoucher([](TNakitGirisCikisEkle *entry) {
        // Index 0 is the first voucher type. Together with a registered plate, an amount and a
        // press on Kaydet (SpeedButton4), it makes a storable voucher.
        entry->findChild<QComboBox *>("ComFisTuru")->setCurrentIndex(0);
        QTest::keyClicks(entry->findChild<QComboBox *>("ComPlaka")->lineEdit(), "34ABC12");
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditTutar"), "20");
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
    });
    // count() with no condition counts every stored row: the five seeded vouchers plus the saved
    // one.
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers + 1);
    // After the save, today's range and the filter "34" are back, so the new 20,00 voucher joins
    // the three already listed.
    QCOMPARE(sorted(m_fx->listed("TUTAR")), (QStringList{"1.000,00 TL", "150,50 TL", "20,00 TL", "75,00 TL"}));

    // Closed without saving: the same.
    m_fx->addVoucher([](TNakitGirisCikisEkle *entry) {
        // SpeedButton3 is Kapat. Closing without a save must store nothing and leave the list as
        // it was.
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton3"), Qt::LeftButton);
    });
    QCOMPARE(m_fx->listed("PLAKA").size(), 4);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers + 1);
    // The record shows the first entry, the preview opened after its save, and then the second
    // entry. The path through Kapat opens no preview.
    QCOMPARE(m_fx->dialogs().screens(), (QStringList{"TNakitGirisCikisEkle", "RaporOnizleme", "TNakitGirisCikisEkle"}));
}

void TestNakitGirisCikis::deleteAsksAndRemovesTheFocusedVoucher()
{
    m_fx->open();
    m_fx->typePlate("06");
    // The filter and the earlier start narrow the list to one row, so the focused voucher is the
    // one that gets deleted.
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    QCOMPARE(m_fx->listed("PLAKA"), QStringList{"06XYZ99"});
    // The reply must be queued before the click, because the question is asked inside the click's
    // handling.
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedSil");

    const auto &asked = m_fx->dialogs().shown().at(0);
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(asked.caption, QString("UYARI!"));
    QCOMPARE(asked.text, QString("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Information);
    // Only the focused row goes, leaving four vouchers in all, and the list empties because it
    // held only that row.
    QCOMPARE(m_fx->count("PLAKA='06XYZ99'"), 0);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers - 1);
    QVERIFY(m_fx->listed("PLAKA").isEmpty());
}

void TestNakitGirisCikis::deleteAnsweredNoOrOnAnEmptyList()
{
    m_fx->open();
    // Answering no deletes nothing, and the list still holds today's three rows.
    m_fx->dialogs().answer(false);
    m_fx->click("SpeedSil");
    QCOMPARE(m_fx->listed("PLAKA").size(), 3);

    // "ZZ" empties the list. Sil still asks, which makes two questions in all, but it raises no
    // error and deletes nothing.
    m_fx->typePlate("ZZ");
    m_fx->dialogs().answer(true);
    m_fx->click("SpeedSil");
    QCOMPARE(m_fx->dialogs().questions().size(), 2);
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
}

void TestNakitGirisCikis::operationsWithoutTheirFlagAreRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("value");
    // Each flag is tried with "Hayır", empty and lower-case "evet", and every one of them must be
    // refused. The tag writes "empty" for the empty value so that each row gets its own name. Ekle
    // and Düzenle share one flag.
    for (const QString &value : {QStringLiteral("Hayır"), QString(), QStringLiteral("evet")}) {
        const QByteArray tag = " (" + (value.isEmpty() ? QByteArray("empty") : value.toUtf8()) + ")";
        QTest::newRow("Ekle" + tag) << "SpeedEkle" << "KNakitGirisCikisEkle" << value;
        QTest::newRow("Düzenle" + tag) << "SpeedDuzenle" << "KNakitGirisCikisEkle" << value;
        QTest::newRow("Yazdır" + tag) << "SpeedYazdir" << "KNakitGirisCikisYazdir" << value;
        QTest::newRow("Sil" + tag) << "SpeedSil" << "KNakitGirisCikisSil" << value;
    }
}

void TestNakitGirisCikis::operationsWithoutTheirFlagAreRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(QString, value);
    // The flag is set before the screen opens. The click must then give exactly one refusal
    // message, open no screen and leave the rows as they were.
    m_fx->db().dm().setFlag(flag, value);
    m_fx->open();
    m_fx->click(button);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Bu işlem için yetkiniz yoktur."});
    QCOMPARE(m_fx->dialogs().shown().size(), 1);
    QVERIFY(m_fx->dialogs().screens().isEmpty());
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
    QCOMPARE(m_fx->listed("PLAKA").size(), 3);
}

void TestNakitGirisCikis::printPreviewsTheListedVouchers_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QStringList>("numbers"); // FIS_NO of the printed vouchers
    QTest::addColumn<QString>("total");
    // Worked totals: over three days, the filter "34" leaves out "06XYZ99", giving 150,50 + 1.000
    // + 75 + 40 = 1.265,50. Today alone gives 1.225,50, and today with "abc" gives 1.150,50.
    QTest::newRow("three days, plate filter") << QDate(2026, 3, 14) << QDate(2026, 3, 16) << "34"
                                              << QStringList{"1", "2", "3", "5"} << "1.265,50 TL";
    QTest::newRow("one day") << CashFixture::Today << CashFixture::Today << "" << QStringList{"1", "2", "3"}
                             << "1.225,50 TL";
    QTest::newRow("one day, one plate") << CashFixture::Today << CashFixture::Today << "abc"
                                        << QStringList{"1", "2"} << "1.150,50 TL";
}

// The printout holds every listed voucher and nothing outside the range or the filter.
void TestNakitGirisCikis::printPreviewsTheListedVouchers()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, plate);
    QFETCH(QStringList, numbers);
    QFETCH(QString, total);
    m_fx->open();
    m_fx->setDate("DateBitis", last);
    m_fx->setDate("DateBaslangic", first);
    m_fx->typePlate(plate);
    // The listed plates are captured before printing. They are compared with the printout and used
    // afterwards to show that the list did not change.
    const QStringList listedPlates = m_fx->listed("PLAKA");
    QCOMPARE(listedPlates.size(), numbers.size());

    PreparedReport printed;
    // The callback replaces the preview's exec: it copies the prepared report and rejects. The
    // test can then read the pages while no window waits for a user.
    m_fx->dialogs().onExec([&](QDialog *) {
        printed = frxRAPOR().prepared();
        return int(QDialog::Rejected);
    });
    m_fx->click("SpeedYazdir");
    QCOMPARE(m_fx->dialogs().screens(), QStringList{"RaporOnizleme"});
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    // The list prints from NakitGirisCikisRapor.xml, which is not the entry's NakitGirisCikis.xml
    // template, and that template must have been found.
    QCOMPARE(QFileInfo(frxRAPOR().fileName()).fileName(), QString("NakitGirisCikisRapor.xml"));
    QVERIFY(!frxRAPOR().templateMissing());

    // Eight cells a voucher: number, date, type, plate, owner, period, payment, amount.
    QStringList printedNumbers, printedPlates;
    // Every page's "Fisler" band is read in groups of eight cells, taking the number from the
    // first cell and the plate from the fourth. A count that is not a multiple of eight fails
    // first.
    for (const PreparedPage &page : printed.pages) {
        const auto cells = page.itemsOfBand("Fisler");
        QCOMPARE(cells.size() % 8, 0);
        for (int cell = 0; cell < cells.size(); cell += 8) {
            printedNumbers << cells[cell]->object.text;
            printedPlates << cells[cell + 3]->object.text;
        }
    }
    QCOMPARE(sorted(printedNumbers), numbers);
    QCOMPARE(sorted(printedPlates), sorted(listedPlates));
    // The last page carries the sum and the voucher count, for example "Toplam (4 fiş)" for the
    // three-day row.
    QVERIFY(printed.pages.last().findText(total));
    QVERIFY(printed.pages.last().findText(QString("Toplam (%1 fiş)").arg(numbers.size())));
    // The list stays as it was.
    QCOMPARE(m_fx->listed("PLAKA"), listedPlates);
}

void TestNakitGirisCikis::printDoesNothingOnAnEmptyList()
{
    m_fx->open();
    // With "ZZ" nothing is listed, so Yazdır must open no preview and show no message.
    m_fx->typePlate("ZZ");
    m_fx->click("SpeedYazdir");
    QVERIFY(m_fx->dialogs().shown().isEmpty());
    QVERIFY(m_fx->dialogs().screens().isEmpty());
}

// The range is half-open: from the first day's midnight to before the midnight after
// the last day, so a server rounding 23:59:59.999 up never lists the next day.
void TestNakitGirisCikis::rangeEndsBeforeTheNextMidnight()
{
    m_fx->open();
    const Dataset &vouchers = *DM->NakitGirisCikisDB;
    // For today, TAR1 is today's midnight and TAR2 is the next day's midnight. Because the query
    // uses a strict <, the next day's 00:00:00 voucher stays out while the one at 23:59:59 stays
    // in.
    QCOMPARE(vouchers.param("TAR1").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    QCOMPARE(vouchers.param("TAR2").toDateTime(), QDateTime(QDate(2026, 3, 16), QTime(0, 0)));
    QVERIFY(vouchers.sqlText().contains("FIS_TARIHI < :TAR2"));
    // The voucher at the last second of the 15th is listed, the one at midnight of the 16th is not.
    QCOMPARE(m_fx->listed("PLAKA").size(), 3);
    QVERIFY(!m_fx->listed("PLAKA").contains("34İK001"));
}

void TestNakitGirisCikis::savedVoucherIsListedAndSelected_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // The range starts on today..today. A voucher saved before it moves the start to its day, one
    // after it moves the end, and one within it leaves both pickers as they were.
    QTest::newRow("before the range") << QDate(2026, 3, 2) << QDate(2026, 3, 2) << QDate(2026, 3, 15);
    QTest::newRow("after the range") << QDate(2026, 4, 1) << QDate(2026, 3, 15) << QDate(2026, 4, 1);
    QTest::newRow("within the range") << QDate(2026, 3, 15) << QDate(2026, 3, 15) << QDate(2026, 3, 15);
}

// A saved voucher never seems to vanish: the range widens to it, a plate text that
// would hide it is emptied, and it is the selected row.
void TestNakitGirisCikis::savedVoucherIsListedAndSelected()
{
    QFETCH(QDate, date);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    m_fx->open();
    // "06" would hide a voucher for "34ABC12", so after the save the filter must be cleared.
    m_fx->typePlate("06");
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        entry->findChild<QComboBox *>("ComFisTuru")->setCurrentIndex(0);
        QTest::keyClicks(entry->findChild<QComboBox *>("ComPlaka")->lineEdit(), "34ABC12");
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditTutar"), "20");
        entry->findChild<QDateEdit *>("DateTarih")->setDate(date);
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
    });
    QCOMPARE(m_fx->find<QDateEdit>("DateBaslangic")->date(), first);
    QCOMPARE(m_fx->find<QDateEdit>("DateBitis")->date(), last);
    QCOMPARE(m_fx->find<QLineEdit>("EditPalaka")->text(), QString());
    // The test takes the largest KIMLIK as the new voucher's key.
    const qint64 saved = m_fx->stored("SELECT MAX(KIMLIK) FROM NAKIT_HAREKET").toLongLong();
    const int row = m_fx->grid()->currentIndex().row();
    QVERIFY(row >= 0);
    // The grid's current row and the dataset's current row must agree, and that row must hold the
    // saved key and the 20,00 amount.
    QCOMPARE(DM->NakitGirisCikisDB->currentRow(), row);
    QCOMPARE(DM->NakitGirisCikisDB->value("KIMLIK").toLongLong(), saved);
    QCOMPARE(m_fx->shown(row, "TUTAR"), QString("20,00 TL"));
}

// "Düzenle" corrects the focused voucher with the checks of a new one, writes only the
// boxes changed and offers to print it again.
void TestNakitGirisCikis::editCorrectsTheVoucherAndOffersToReprint()
{
    m_fx->open();
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    m_fx->typePlate("06");
    // The key is captured before the edit so the same row can be found after its plate has
    // changed.
    const qint64 kimlik = m_fx->stored("SELECT KIMLIK FROM NAKIT_HAREKET WHERE PLAKA='06XYZ99'").toLongLong();
    // A 255-character note that holds both kinds of quote.
    const QString note = QString("O'Neil \"kapı\" ").repeated(20).left(255);
    QStringList shownOnOpen;
    // Yes to the reprint question, which opens the preview.
    m_fx->dialogs().answer(true); // print it again
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *entry = qobject_cast<TNakitGirisCikisEkle *>(dialog);
        // The same callback also runs for the preview opened after the reprint answer. The cast
        // fails there and the preview is rejected; an entry that cannot be activated is rejected
        // in the same way.
        if (!entry || !ScreenFixture::activate(entry))
            return int(QDialog::Rejected);
        auto *plate = entry->findChild<QComboBox *>("ComPlaka");
        auto *amount = entry->findChild<QLineEdit *>("EditTutar");
        auto *text = entry->findChild<QLineEdit *>("EditAciklama");
        // Records what the entry showed on opening, to prove that it was filled from the focused
        // voucher.
        shownOnOpen << entry->findChild<QComboBox *>("ComFisTuru")->currentText() << plate->currentText()
                    << amount->text() << entry->findChild<QDateEdit *>("DateTarih")->date().toString(Qt::ISODate)
                    << text->text() << entry->findChild<QComboBox *>("ComAy")->currentText();
        // Meanwhile another workstation corrects the voucher number.
        m_fx->exec("UPDATE NAKIT_HAREKET SET FIS_NO='4-B' WHERE PLAKA='06XYZ99'");
        // The plate is typed with spaces and in lower case. It must be stored as the registered
        // "34ABC12", together with that vehicle's owner.
        ScreenFixture::retype(plate->lineEdit(), "34 abc 12");
        ScreenFixture::retype(amount, "275,5");
        ScreenFixture::retype(text, note);
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
        // The entry's own result is passed back as exec's result, so the list sees whether the
        // correction was accepted.
        return entry->result();
    });
    m_fx->click("SpeedDuzenle");
    // The amount is shown as "250", with no decimals, and the date is compared as ISO text.
    QCOMPARE(shownOnOpen, (QStringList{"Trafik Cezası", "06XYZ99", "250", "2026-03-14", "ceza", "Mart"}));
    QCOMPARE(m_fx->dialogs().questions(), QStringList{"Fiş güncellendi. Yeniden yazdırılsın mı?"});
    QCOMPARE(m_fx->dialogs().screens(), (QStringList{"TNakitGirisCikisEkle", "RaporOnizleme"}));
    QVERIFY(m_fx->dialogs().messages().isEmpty()); // the plate names a registered vehicle

    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
    const QString row = QString(" FROM NAKIT_HAREKET WHERE KIMLIK=%1").arg(kimlik);
    QCOMPARE(m_fx->stored("SELECT PLAKA" + row).toString(), QString("34ABC12"));
    QCOMPARE(m_fx->stored("SELECT ARAC_SAHIBI" + row).toString(), QString("Kemal Usta"));
    QCOMPARE(m_fx->stored("SELECT TUTAR" + row).toDouble(), 275.5);
    QCOMPARE(m_fx->stored("SELECT ACIKLAMA" + row).toString(), note);
    // The user left the number box alone, so only the changed boxes are written and the other
    // workstation's "4-B" survives.
    QCOMPARE(m_fx->stored("SELECT FIS_NO" + row).toString(), QString("4-B")); // not written back
    QCOMPARE(m_fx->stored("SELECT FIS_TURU" + row).toString(), QString("Trafik Cezası"));
    // The list shows the corrected voucher, selected.
    QCOMPARE(DM->NakitGirisCikisDB->value("KIMLIK").toLongLong(), kimlik);
    QCOMPARE(m_fx->shown(m_fx->grid()->currentIndex().row(), "TUTAR"), QString("275,50 TL"));
}

void TestNakitGirisCikis::editOfAVoucherDeletedElsewhere()
{
    m_fx->open();
    // The row is deleted in the database while the list still shows it as its first row.
    m_fx->exec("DELETE FROM NAKIT_HAREKET WHERE FIS_NO='1'");
    m_fx->dialogs().onExec([](QDialog *dialog) {
        // processEvents lets the entry carry out the close it scheduled for itself; its result is
        // then returned.
        QCoreApplication::processEvents(); // the entry closes itself
        return dialog->result();
    });
    m_fx->click("SpeedDuzenle"); // the list's first row is the deleted voucher
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Fiş bulunamadı; başka bir iş istasyonunda silinmiş olabilir."});
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers - 1);
}

// Another workstation corrects the amount while this one has the voucher open: this
// one's amount is not written over it; the user is told, sees the stored amount beside
// the description they typed, and can type theirs again.
void TestNakitGirisCikis::correctionOfABoxChangedElsewhereIsRefusedAndShown()
{
    m_fx->open();
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    m_fx->typePlate("06");
    const QString note = QString("O'Neil \"kapı\" ").repeated(20).left(255);
    QStringList afterRefusal;
    m_fx->dialogs().answer(false); // not printed again
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *entry = qobject_cast<TNakitGirisCikisEkle *>(dialog);
        if (!entry || !ScreenFixture::activate(entry))
            return int(QDialog::Rejected);
        auto *amount = entry->findChild<QLineEdit *>("EditTutar");
        auto *text = entry->findChild<QLineEdit *>("EditAciklama");
        // The other workstation stores 300 after the entry has loaded 250.
        m_fx->exec("UPDATE NAKIT_HAREKET SET TUTAR=300 WHERE PLAKA='06XYZ99'");
        ScreenFixture::retype(amount, "275,5");
        ScreenFixture::retype(text, note);
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
        // After the refusal the amount box shows the stored 300, the typed note is kept and the
        // entry stays open.
        afterRefusal << amount->text() << text->text() << (entry->isVisible() ? "open" : "closed");
        // The entry now holds the stored amount, so typing the user's amount again and saving a
        // second time succeeds.
        ScreenFixture::retype(amount, "275,5");
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
        return entry->result();
    });
    m_fx->click("SpeedDuzenle");
    // The stale-row error is shown exactly once, for the first save only.
    QCOMPARE(m_fx->dialogs().errors(), QStringList{Dataset::StaleRowMessage});
    QCOMPARE(afterRefusal, (QStringList{"300", note, "open"}));
    QCOMPARE(m_fx->dialogs().questions(), QStringList{"Fiş güncellendi. Yeniden yazdırılsın mı?"});
    const QString row = " FROM NAKIT_HAREKET WHERE PLAKA='06XYZ99'";
    QCOMPARE(m_fx->stored("SELECT TUTAR" + row).toDouble(), 275.5);
    QCOMPARE(m_fx->stored("SELECT ACIKLAMA" + row).toString(), note);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers);
}

void TestNakitGirisCikis::correctionOfAVoucherDeletedMeanwhileStoresNothing()
{
    m_fx->open();
    m_fx->setDate("DateBaslangic", QDate(2026, 3, 14));
    m_fx->typePlate("06");
    bool closed = false;
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *entry = qobject_cast<TNakitGirisCikisEkle *>(dialog);
        if (!entry || !ScreenFixture::activate(entry))
            return int(QDialog::Rejected);
        // The voucher is deleted after the entry has loaded it. Saving must then close the entry
        // with a message and store nothing.
        m_fx->exec("DELETE FROM NAKIT_HAREKET WHERE PLAKA='06XYZ99'");
        ScreenFixture::retype(entry->findChild<QLineEdit *>("EditAciklama"), "düzeltme");
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
        closed = !entry->isVisible();
        return entry->result();
    });
    m_fx->click("SpeedDuzenle");
    QVERIFY(closed);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Fiş bulunamadı; başka bir iş istasyonunda silinmiş olabilir."});
    // Because nothing was stored, no reprint question is asked.
    QVERIFY(m_fx->dialogs().questions().isEmpty());
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers - 1);
    QCOMPARE(m_fx->count("ACIKLAMA='düzeltme'"), 0);
}

QTEST_MAIN(TestNakitGirisCikis)
#include "tst_nakitgiriscikis.moc"
