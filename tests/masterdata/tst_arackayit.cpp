/*
 * Drives the vehicle list TAracKayit through a VehicleFixture, as a user would, and checks its
 * columns, search, button permission gates, deleting, the refresh after the editor and the marks
 * on documents needing attention. Each test calls start(), opens the list and then reads the grid,
 * the scripted dialogs and the database through the fixture. cleanup() drops the fixture after
 * every test and data row, so no database, settings or dialog answers carry over.
 */
#include "DataGrid.h"
#include "TDM.h"
#include "VehicleDocuments.h"
#include "VehicleFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The vehicle list: columns, search, the four buttons with their gates, deleting,
// refreshing after the editor, and the marks of documents that need attention.
class TestAracKayit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_fx.reset(); }

    void listShowsEveryVehicleUnderItsCaptions();
    void emptyListAsksForAVehicle();
    void searchFindsTheTextLiterallyAnywhereInThePlate_data();
    void searchFindsTheTextLiterallyAnywhereInThePlate();
    void buttonsAreGated_data();
    void buttonsAreGated();
    void deleteAsksThenRemovesOnlyTheVehicleRow();
    void listShowsEveryVehicleAfterTheEditorWhateverTheSearch();
    void datesOfDocumentsNeedingAttentionAreMarked();
    void warningDaysComeFromTheSetting_data();
    void warningDaysComeFromTheSetting();
    void listNarrowsToTheVehiclesNeedingAttention();

private:
    VehicleFixture &fx() { return *m_fx; }
    // Any earlier fixture is replaced. With withVehicles false, the six vehicles and the route are
    // not inserted.
    VehicleFixture &start(bool withVehicles = true)
    {
        m_fx = std::make_unique<VehicleFixture>(withVehicles);
        return *m_fx;
    }
    std::unique_ptr<VehicleFixture> m_fx;
};

void TestAracKayit::listShowsEveryVehicleUnderItsCaptions()
{
    start();
    TAracKayit *list = fx().open();
    QCOMPARE(list->windowTitle(), QString("Araç Kayıt"));
    const QStringList captions = {
        "S.NO", "Plaka", "Araç Sahibi", "Araç Sahibi Telefon", "Araç Sahibi Telefon 2", "Kasko Bitiş Tarihi",
        "Marka Model", "Model Yılı", "Sigorta Bitiş Tarihi", "Muayene Bitiş Tarihi", "Durumu", "Banka",
        "Araç Sahibi IBAN", "Araç Sahibi Adres", "Kayıt Tarihi", "Araç Türü", "Yakıt Türü", "Sürücü 1",
        "Sürücü 1 Tel", "Sürücü 2", "Sürücü 2 Tel", "Sürücü 3", "Sürücü 3 Tel", "Ödeme Şekli"};
    QHeaderView *header = fx().grid()->horizontalHeader();
    QStringList shownCaptions;
    // Visual positions are mapped to logical sections, so the captions compare in the order the
    // user sees them and hidden sections are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section))
            shownCaptions << fx().grid()->model()->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(shownCaptions, captions);

    // Database order, dates in the short form (the registration date without its time).
    QCOMPARE(fx().listed("PLAKA"), VehicleFixture::Plates);
    // Row 1 is 34ABC12, whose kasko is stored as 2026-03-10 00:00:00 and shown as 10.03.2026. Row
    // 0 is 34DEF34, whose NULL kasko shows as empty text.
    QCOMPARE(fx().shown(1, "KASKO_BITIS_TARIHI"), QString("10.03.2026"));
    QCOMPARE(fx().shown(0, "KASKO_BITIS_TARIHI"), QString());
    // The fixture never sets KAYIT_TARIHI, so only its form is checked: two digits, two digits,
    // four digits, and no time.
    QVERIFY(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$").match(fx().shown(0, "KAYIT_TARIHI")).hasMatch());
    // The second inserted row has KIMLIK 2.
    QCOMPARE(fx().shown(1, "KIMLIK"), QString("2"));
    QVERIFY(!fx().grid()->editingEnabled());
    // Alternate rows in the two row styles.
    QVERIFY(fx().cell(2, "PLAKA", Qt::BackgroundRole) != fx().cell(3, "PLAKA", Qt::BackgroundRole));

    QStringList buttons;
    // Object names and captions do not line up: SpeedButton2 is Ekle, SpeedButton1 is Düzenle,
    // spd_Hakkinda is Sil and SpeedButton3 is Kapat.
    for (const char *name : {"SpeedButton2", "SpeedButton1", "spd_Hakkinda", "SpeedButton3"})
        buttons << list->findChild<QToolButton *>(name)->text();
    QCOMPARE(buttons, (QStringList{"Ekle", "Düzenle", "Sil", "Kapat"}));
    VehicleFixture::click(list, "SpeedButton3");
    QVERIFY(!list->isVisible());
}

void TestAracKayit::emptyListAsksForAVehicle()
{
    start(false);
    fx().open();
    QCOMPARE(fx().grid()->model()->rowCount(), 0);
    // An empty list shows a prompt over the grid instead of rows.
    QCOMPARE(fx().grid()->overlayText(), QString("Lütfen Araç Ekleyiniz..."));
}

void TestAracKayit::searchFindsTheTextLiterallyAnywhereInThePlate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("plates");
    // A typed "1" matches three plates in any position. They are sorted, so 34A%B1 comes before
    // 34ABC12 because % sorts before B. An empty box keeps insertion order instead.
    QTest::newRow("anywhere, sorted") << "1" << QStringList{"34A%B1", "34ABC12", "35KL001"};
    // Lower-case letters typed in the box still match the upper-case plate.
    QTest::newRow("small letters") << "abc" << QStringList{"34ABC12"};
    QTest::newRow("end") << "99" << QStringList{"06XYZ99"};
    // If % acted as a wildcard it would match every plate, so only 34A%B1 shows that it is taken
    // literally.
    QTest::newRow("percent") << "%" << QStringList{"34A%B1"};
    // As a wildcard, _ would also let A%B match and list 34A%B1, so only 34A_B2 shows the literal
    // match.
    QTest::newRow("underscore") << "A_B" << QStringList{"34A_B2"};
    // These rows match nothing. They also check, through the empty error list below, that a
    // backslash, a quote or a comment mark causes no failing query.
    QTest::newRow("backslash") << "\\" << QStringList{};
    QTest::newRow("quote and comment") << "'; --" << QStringList{};
    QTest::newRow("no hit") << "ZZZ" << QStringList{};
}

void TestAracKayit::searchFindsTheTextLiterallyAnywhereInThePlate()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, plates);
    start();
    fx().open();
    // keyClicks types one key at a time, so the list is filtered again after each character.
    QTest::keyClicks(fx().searchBox(), typed);
    QCOMPARE(fx().listed("PLAKA"), plates);
    QVERIFY(fx().dialogs().errors().isEmpty());
    // Emptying the box lists every vehicle again, unsorted.
    fx().searchBox()->clear();
    QCOMPARE(fx().listed("PLAKA"), VehicleFixture::Plates);
}

void TestAracKayit::buttonsAreGated_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("value");
    // Each button gets three refused values: "Hayır", an empty value and lower-case "evet". That
    // makes nine data rows, named after the caption and the value.
    for (const QString &refused : {QString("Hayır"), QString(), QString("evet")}) {
        QTest::addRow("Ekle, '%s'", qPrintable(refused)) << "SpeedButton2" << "KAracKayitEkle" << refused;
        QTest::addRow("Düzenle, '%s'", qPrintable(refused)) << "SpeedButton1" << "KAracKayitDuzenle" << refused;
        QTest::addRow("Sil, '%s'", qPrintable(refused)) << "spd_Hakkinda" << "KAracKayitSil" << refused;
    }
}

void TestAracKayit::buttonsAreGated()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(QString, value);
    start();
    // The permission flag is stored before the list opens.
    fx().db().dm().setFlag(flag, value);
    fx().open();
    VehicleFixture::click(fx().list(), button);
    // A refused button shows only the permission message. No question is asked, no screen opens
    // and all six rows remain.
    QCOMPARE(fx().dialogs().messages(), QStringList{"Bu işlem için yetkiniz yoktur."});
    QVERIFY(fx().dialogs().questions().isEmpty());
    QVERIFY(fx().dialogs().screens().isEmpty());
    QCOMPARE(fx().count(), 6);
}

void TestAracKayit::deleteAsksThenRemovesOnlyTheVehicleRow()
{
    start();
    fx().open();
    // Focusing a grid cell moves the vehicles dataset onto that row, which the next check reads
    // through DM.
    fx().grid()->setCurrentIndex(fx().grid()->cellIndex(1, "PLAKA"));
    QCOMPARE(DM->AraclarDB->asString("PLAKA"), QString("34ABC12"));

    // answer() sets the reply to the next question, here No, so the row must stay.
    fx().dialogs().answer(false);
    VehicleFixture::click(fx().list(), "spd_Hakkinda");
    QCOMPARE(fx().count(), 6);
    // The last shown dialog is the delete confirmation, with its caption, text and icon.
    const ScriptedDialogs::Shown asked = fx().dialogs().shown().constLast();
    QCOMPARE(asked.caption, QString("UYARI!"));
    QCOMPARE(asked.text, QString("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Information);

    fx().dialogs().answer(true);
    VehicleFixture::click(fx().list(), "spd_Hakkinda");
    // Yes removes only 34ABC12 and leaves five rows.
    QCOMPARE(fx().count("PLAKA='34ABC12'"), 0);
    QCOMPARE(fx().count(), 5);
    QVERIFY(!fx().listed("PLAKA").contains("34ABC12"));
    // The route naming the plate keeps it and its copied owner.
    QCOMPARE(fx().stored("SELECT ARAC_SAHIBI FROM GUZERGAHLAR WHERE PLAKA='34ABC12'").toString(), QString("Kemal Usta"));

    // With an empty list Yes deletes nothing and raises nothing.
    QTest::keyClicks(fx().searchBox(), "ZZZ");
    fx().dialogs().answer(true);
    VehicleFixture::click(fx().list(), "spd_Hakkinda");
    QCOMPARE(fx().count(), 5);
    QVERIFY(fx().dialogs().errors().isEmpty());
}

void TestAracKayit::listShowsEveryVehicleAfterTheEditorWhateverTheSearch()
{
    start();
    fx().open();
    QTest::keyClicks(fx().searchBox(), "XYZ");
    QCOMPARE(fx().listed("PLAKA"), QStringList{"06XYZ99"});
    QString mode;
    // Ekle opens the editor in "Yeni" mode. The editor's own SpeedButton1 is its Kapat button,
    // which closes it as Rejected.
    const int result = fx().withEditor("SpeedButton2", [&](TAracKayitEkle *editor) {
        mode = editor->FGelen;
        VehicleFixture::click(editor, "SpeedButton1");
    });
    QCOMPARE(mode, QString("Yeni"));
    QCOMPARE(result, int(QDialog::Rejected));
    // The search text survives the editor, yet the refreshed list shows all six plates instead of
    // only 06XYZ99.
    QCOMPARE(fx().searchBox()->text(), QString("XYZ"));
    QCOMPARE(fx().listed("PLAKA"), VehicleFixture::Plates);

    // Editing hands over the focused row's plate; the list is refreshed after that too.
    QTest::keyClicks(fx().searchBox(), "Q");
    QCOMPARE(fx().listed("PLAKA"), QStringList{});
    // "DEF" narrows the list to 34DEF34, the focused row, which Düzenle passes to the editor as
    // FGelenPlaka.
    fx().searchBox()->setText("DEF");
    QString handedOver;
    fx().withEditor("SpeedButton1", [&](TAracKayitEkle *editor) {
        handedOver = editor->FGelen + "/" + editor->FGelenPlaka;
        editor->reject();
    });
    QCOMPARE(handedOver, QString("Duzenle/34DEF34"));
    // After editing, the list shows all six plates again even though the box still holds "DEF".
    QCOMPARE(fx().listed("PLAKA"), VehicleFixture::Plates);
}

void TestAracKayit::datesOfDocumentsNeedingAttentionAreMarked()
{
    start();
    fx().open();
    struct Expected
    {
        const char *plate;
        const char *field;
        const char *toolTip; // nullptr: not marked
        bool ended;
    };
    // Each case gives the expected tooltip and strength, with ages counted from the fixture's
    // today of 2026-03-15. Kasko 2026-03-10 ended 5 days ago, sigorta 2026-03-15 ends today, and
    // muayene 2026-04-14 is 30 days away and still inside the default window.
    const Expected cases[] = {
        {"34ABC12", "KASKO_BITIS_TARIHI", "Kasko: 5 gün önce bitti", true},
        {"34ABC12", "SIGORTA_BITIS_TARIHI", "Trafik sigortası: bugün bitiyor", false},
        {"34ABC12", "MUAYENE_BITIS_TARIHI", "Muayene: bitişine 30 gün kaldı", false},
        {"34DEF34", "MUAYENE_BITIS_TARIHI", nullptr, false}, // 31 days away
        {"34DEF34", "KASKO_BITIS_TARIHI", nullptr, false},   // no date
        {"06XYZ99", "KASKO_BITIS_TARIHI", nullptr, false},
        {"35KL001", "KASKO_BITIS_TARIHI", nullptr, false},   // ended, but the vehicle is "Pasif"
        {"34ABC12", "PLAKA", nullptr, false},
    };
    // 06XYZ99's dates are all over a year away, so its PLAKA cell gives the plain colour of its
    // row.
    const QColor rowColour = fx().cell(fx().rowOf("06XYZ99"), "PLAKA", Qt::BackgroundRole).value<QColor>();
    for (const Expected &expected : cases) {
        const int row = fx().rowOf(expected.plate);
        const QString where = QString("%1 %2").arg(expected.plate, expected.field);
        const QVariant toolTip = fx().cell(row, expected.field, Qt::ToolTipRole);
        const QColor background = fx().cell(row, expected.field, Qt::BackgroundRole).value<QColor>();
        // An unmarked cell has no tooltip and the same background as the DURUMU cell of its own
        // row. That comparison holds whichever of the alternating styles the row has.
        if (!expected.toolTip) {
            QVERIFY2(toolTip.isNull(), qPrintable(where));
            QVERIFY2(background == fx().cell(row, "DURUMU", Qt::BackgroundRole).value<QColor>(), qPrintable(where));
            continue;
        }
        QCOMPARE(toolTip.toString(), QString(expected.toolTip));
        const QColor foreground = fx().cell(row, expected.field, Qt::ForegroundRole).value<QColor>();
        QVERIFY2(background != rowColour && foreground.isValid(), qPrintable(where));
        // Ended documents in the stronger colour; both readable (contrast above 4.5:1).
        const CellMark strong = VehicleDocuments::markFor(VehicleDocuments::Status::Ended, {});
        QCOMPARE(background == strong.background, expected.ended);
        // Relative luminance from sRGB: each channel is made linear, then weighted 0.2126, 0.7152
        // and 0.0722.
        auto luminance = [](const QColor &c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double a = luminance(background), b = luminance(foreground);
        // The contrast ratio is (lighter + 0.05) / (darker + 0.05). For example, white on black
        // gives 1.05 / 0.05 = 21.
        QVERIFY2((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 4.5, qPrintable(where));
    }
}

void TestAracKayit::warningDaysComeFromTheSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("thirtyDaysMarked");
    QTest::addColumn<bool>("thirtyOneDaysMarked");
    // With no setting the window is 30 days. 34ABC12's muayene, 30 days away, is marked, and
    // 34DEF34's, 31 days away, is not.
    QTest::newRow("none: 30") << QVariant() << true << false;
    // The setting "31" is read from a string and takes in 34DEF34. The setting 10 is an integer
    // and leaves out both muayene dates.
    QTest::newRow("31") << QVariant("31") << true << true;
    QTest::newRow("10") << QVariant(10) << false << false;
    // A value that is not a number, and a negative one, both fall back to the 30-day default.
    QTest::newRow("not a number: 30") << QVariant("otuz") << true << false;
    QTest::newRow("negative: 30") << QVariant("-5") << true << false;
}

void TestAracKayit::warningDaysComeFromTheSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, thirtyDaysMarked);
    QFETCH(bool, thirtyOneDaysMarked);
    start();
    // The invalid QVariant of the first row leaves the setting unwritten, which tests the default.
    if (setting.isValid())
        fx().setSetting(VehicleDocuments::WarningDaysSetting, setting);
    fx().open();
    // A muayene date counts as marked when its cell has any tooltip.
    const auto marked = [&](const char *plate) {
        return !fx().cell(fx().rowOf(plate), "MUAYENE_BITIS_TARIHI", Qt::ToolTipRole).isNull();
    };
    QCOMPARE(marked("34ABC12"), thirtyDaysMarked);
    QCOMPARE(marked("34DEF34"), thirtyOneDaysMarked);
    // The count and the narrowed list follow the same days.
    QCOMPARE(VehicleDocuments::countNeedingAttention(), thirtyOneDaysMarked ? 2 : 1);
}

void TestAracKayit::listNarrowsToTheVehiclesNeedingAttention()
{
    start();
    // open(true) sets FBelgeUyari, so the CheckBelgeUyari box starts ticked.
    TAracKayit *list = fx().open(true);
    auto *narrowed = list->findChild<QCheckBox *>("CheckBelgeUyari");
    QVERIFY(narrowed->isChecked());
    // Under the 30-day default only 34ABC12 qualifies. 34DEF34's muayene is 31 days away, and
    // 35KL001 has an ended kasko but is Pasif.
    QCOMPARE(fx().listed("PLAKA"), QStringList{"34ABC12"});
    QCOMPARE(VehicleDocuments::countNeedingAttention(), 1);
    // The search works inside the narrowed list; the editor's closing keeps it narrowed.
    QTest::keyClicks(fx().searchBox(), "DEF");
    QCOMPARE(fx().listed("PLAKA"), QStringList{});
    // Closing the editor refills the narrowed list without the "DEF" still in the box, so 34ABC12
    // returns.
    fx().withEditor("SpeedButton2", [](TAracKayitEkle *editor) { editor->reject(); });
    QCOMPARE(fx().listed("PLAKA"), QStringList{"34ABC12"});
    // Unticking the box lists every vehicle the search box finds.
    QTest::mouseClick(narrowed, Qt::LeftButton, {}, QPoint(6, narrowed->height() / 2));
    // Unticked, the list applies the "DEF" still in the box and finds only 34DEF34.
    QCOMPARE(fx().listed("PLAKA"), QStringList{"34DEF34"});
}

QTEST_MAIN(TestAracKayit)
#include "tst_arackayit.moc"
