#include "Report.h"
#include "TNakitGirisCikis.h"
#include "TNakitGirisCikisEkle.h"
#include "TPPuantajYazdir.h"
#include "TimesheetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// Vouchers entered through the voucher list's entry screen, then the owner statement
// printed from the timesheet: the statement deducts the vouchers booked to its month,
// of its plate or, box checked, of every vehicle of the plate's owner.
//
// Besides the timesheet fixture's world (34DEF34 of Nuri Bey runs "Merkez Servis" in
// Mart 2026), Nuri Bey owns 34NUR01.
class TestNakitGirisCikisHakedis : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fx.reset(); }

    void ownerStatementDeductsTheVouchersEnteredForItsMonth();

private:
    struct Voucher
    {
        QString type;
        QString plate;
        QString amount;
        QDate date;
        QString number;
        QString year;
        QString month;
    };
    // Presses "Ekle" on the voucher list and saves `voucher` on the entry screen.
    void enter(TNakitGirisCikis &list, const Voucher &voucher);
    // The voucher numbers and the voucher total of the owner statement of `plate`.
    QPair<QStringList, QString> statement(TPPuantajYazdir *screen, const QString &plate, bool everyVehicle);

    std::unique_ptr<TimesheetFixture> m_fx;
};

void TestNakitGirisCikisHakedis::init()
{
    m_fx = std::make_unique<TimesheetFixture>();
    m_fx->db().exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34NUR01', 'Nuri Bey')");
}

void TestNakitGirisCikisHakedis::enter(TNakitGirisCikis &list, const Voucher &voucher)
{
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *entry = qobject_cast<TNakitGirisCikisEkle *>(dialog);
        if (!entry || !ScreenFixture::activate(entry))
            return int(QDialog::Rejected);
        auto choose = [entry](const char *name, const QString &text) {
            auto *box = entry->findChild<QComboBox *>(name);
            box->setCurrentIndex(box->findText(text));
        };
        choose("ComFisTuru", voucher.type);
        QTest::keyClicks(entry->findChild<QComboBox *>("ComPlaka")->lineEdit(), voucher.plate);
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditTutar"), voucher.amount);
        entry->findChild<QDateEdit *>("DateTarih")->setDate(voucher.date);
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditFIS_NO"), voucher.number);
        choose("ComYil", voucher.year);
        choose("ComAy", voucher.month);
        m_fx->dialogs().onExec([](QDialog *) { return int(QDialog::Rejected); }); // the voucher's preview
        QTest::mouseClick(entry->findChild<QToolButton *>("SpeedButton4"), Qt::LeftButton);
        return entry->result();
    });
    QTest::mouseClick(list.findChild<QToolButton *>("SpeedEkle"), Qt::LeftButton);
    QCOMPARE(m_fx->stored("SELECT COUNT(*) FROM NAKIT_HAREKET WHERE FIS_NO='" + voucher.number + "'").toInt(), 1);
}

QPair<QStringList, QString> TestNakitGirisCikisHakedis::statement(TPPuantajYazdir *screen, const QString &plate,
                                                                 bool everyVehicle)
{
    screen->findChild<QComboBox *>("ComPlaka")->setEditText(plate);
    screen->findChild<QCheckBox *>("ChkPLAKAYA_BAGLI_TUM_ARACLAR")->setChecked(everyVehicle);
    PreparedReport printed;
    m_fx->dialogs().onExec([&](QDialog *) {
        printed = frxRAPOR().prepared();
        return int(QDialog::Rejected);
    });
    screen->findChild<QToolButton *>("SpeedArabaci")->click();

    // Seven cells a voucher: type, date, number, payment, plate, note, amount.
    QStringList numbers;
    QString total;
    for (const PreparedPage &page : printed.pages) {
        const auto cells = page.itemsOfBand("Fisler");
        for (int cell = 2; cell < cells.size(); cell += 7)
            numbers << cells[cell]->object.text;
        for (const PreparedItem &item : page.items)
            if (item.object.name == QLatin1String("Memo_FisToplami"))
                total = item.object.text;
    }
    numbers.sort();
    return {numbers, total};
}

void TestNakitGirisCikisHakedis::ownerStatementDeductsTheVouchersEnteredForItsMonth()
{
    const QDate today = TimesheetFixture::Today;
    {
        TNakitGirisCikis list;
        list.show();
        QVERIFY(ScreenFixture::activate(&list));
        const QList<Voucher> vouchers = {
            {"Yakıt Fişi", "34DEF34", "250,5", QDate(2026, 3, 5), "A-1", "2026", "Mart"},
            {"Nakit Avans", "34NUR01", "99,9", today, "B-2", "2026", "Mart"},
            // Dated in February, booked to March.
            {"Trafik Cezası", "34DEF34", "40", QDate(2026, 2, 26), "C-3", "2026", "Mart"},
            // Dated in March, booked to other periods.
            {"Yakıt Fişi", "34DEF34", "75", QDate(2026, 3, 10), "D-4", "2026", "Nisan"},
            {"Diğer Giderler", "34DEF34", "12", today, "E-5", "2025", "Mart"},
            // A plate without a vehicle record: no owner.
            {"Yakıt Fişi", "35YOK35", "60", today, "F-6", "2026", "Mart"},
            {"Nakit Avans", "34ABC12", "500", today, "G-7", "2026", "Mart"},
        };
        for (const Voucher &voucher : vouchers)
            enter(list, voucher);
        QCOMPARE(m_fx->dialogs().messages(), QStringList{"Araç plakası kayıtlı değil."});
        QVERIFY(m_fx->dialogs().errors().isEmpty());
    }

    m_fx->open(); // the timesheet of Mart 2026
    QList<QPair<QStringList, QString>> printed;
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *screen = qobject_cast<TPPuantajYazdir *>(dialog);
        printed << statement(screen, "34DEF34", false) << statement(screen, "34DEF34", true)
                << statement(screen, "34NUR01", false) << statement(screen, "35YOK35", false);
        return int(QDialog::Rejected);
    });
    m_fx->click("SpeedYazdir");
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    QCOMPARE(printed.size(), 4);
    QCOMPARE(printed[0], qMakePair(QStringList{"A-1", "C-3"}, QString("290,50 TL")));
    QCOMPARE(printed[1], qMakePair(QStringList{"A-1", "B-2", "C-3"}, QString("390,40 TL")));
    QCOMPARE(printed[2], qMakePair(QStringList{"B-2"}, QString("99,90 TL")));
    QCOMPARE(printed[3], qMakePair(QStringList{"F-6"}, QString("60,00 TL")));
}

QTEST_MAIN(TestNakitGirisCikisHakedis)
#include "tst_nakitgiriscikishakedis.moc"
