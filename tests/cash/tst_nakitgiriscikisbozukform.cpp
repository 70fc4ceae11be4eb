#include "CashFixture.h"
#include "Report.h"
#include "TNakitGirisCikisEkle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// A voucher whose printout fails once it is stored. This test runs from a folder of
// its own whose Formlar/NakitGirisCikis.xml is no template.
class TestNakitGirisCikisBozukForm : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<CashFixture>(); }
    void cleanup() { m_fx.reset(); }

    void voucherStaysStoredOnceWhenItsPrintoutFails();

private:
    std::unique_ptr<CashFixture> m_fx;
};

void TestNakitGirisCikisBozukForm::voucherStaysStoredOnceWhenItsPrintoutFails()
{
    const QString templateFile = findTemplate("NakitGirisCikis.xml");
    QCOMPARE(QFileInfo(templateFile).absolutePath(), QCoreApplication::applicationDirPath() + "/Formlar");
    QVERIFY(QFileInfo::exists(templateFile));

    m_fx->open();
    bool closed = false;
    m_fx->addVoucher([&](TNakitGirisCikisEkle *entry) {
        entry->findChild<QComboBox *>("ComFisTuru")->setCurrentIndex(0);
        QTest::keyClicks(entry->findChild<QComboBox *>("ComPlaka")->lineEdit(), "06XYZ99");
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditTutar"), "12,5");
        QTest::keyClicks(entry->findChild<QLineEdit *>("EditFIS_NO"), "B-1");
        auto *save = entry->findChild<QToolButton *>("SpeedButton4");
        QTest::mouseClick(save, Qt::LeftButton);
        closed = !entry->isVisible() && entry->result() == QDialog::Accepted;
        // Pressed again on a screen that stayed open, it would store the voucher twice.
        if (!closed)
            QTest::mouseClick(save, Qt::LeftButton);
    });

    // The report engine's error, naming the file; no preview.
    const QStringList errors = m_fx->dialogs().errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("NakitGirisCikis.xml"), qPrintable(errors[0]));
    QCOMPARE(m_fx->dialogs().screens(), QStringList{"TNakitGirisCikisEkle"});
    QVERIFY(closed);

    QCOMPARE(m_fx->count("FIS_NO='B-1'"), 1);
    QCOMPARE(m_fx->count(), CashFixture::SeededVouchers + 1);
    QCOMPARE(m_fx->stored("SELECT ARAC_SAHIBI FROM NAKIT_HAREKET WHERE FIS_NO='B-1'").toString(), QString("Selim Ağa"));
    // The list shows today's vouchers, the new one among them.
    QCOMPARE(m_fx->listed("PLAKA").size(), 4);
    QVERIFY(m_fx->listed("TUTAR").contains("12,50 TL"));
    QVERIFY(m_fx->listed("PLAKA").contains("06XYZ99"));
}

QTEST_MAIN(TestNakitGirisCikisBozukForm)
#include "tst_nakitgiriscikisbozukform.moc"
