/*
 * Tests the vehicle editor TAracKayitEkle, opened from the vehicle list with Ekle in new mode and
 * Düzenle in edit mode. Each test gets a fresh fixture with the list open and drives the editor
 * inside withEditor, whose callback runs while the editor is shown. Checks made inside the
 * callback are stored in captured variables and compared after the editor closes. The small
 * helpers find controls by name, type into them, and press Kaydet (SPED_BTN_1). storedText and
 * storedDate read results straight from ARACLAR.
 */
#include "DataGrid.h"
#include "Dataset.h"
#include "TDM.h"
#include "VehicleFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The vehicle editor, opened from the vehicle list in new and in edit mode.
class TestAracKayitEkle : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test and data row. The list is opened at once, so each test can press
    // its buttons straight away.
    void init() { m_fx = std::make_unique<VehicleFixture>(); m_fx->open(); }
    void cleanup() { m_fx.reset(); }

    void controlsComeInTabOrderWithTheirNewModeValues();
    void newVehicleStoresEveryColumnAndStaysOpen();
    void messagesComeInOrderPlateOwnerDuplicate_data();
    void messagesComeInOrderPlateOwnerDuplicate();
    void digitBoxesTakeOnlyDigits();
    void editShowsTheStoredVehicleAndWritesItBack();
    void editWithAnEmptyListNeverSaves();
    void editOfAVehicleDeletedElsewhereChangesNothing();
    void refusedSaveKeepsWhatWasTyped_data();
    void refusedSaveKeepsWhatWasTyped();
    void editWritesOnlyWhatTheUserChanged_data();
    void editWritesOnlyWhatTheUserChanged();
    void storedStatusAndFuelOutsideTheListsAreKept();

private:
    template <typename T> static T *on(TAracKayitEkle *editor, const QString &name)
    {
        return VehicleFixture::find<T>(editor, name);
    }
    static QString text(TAracKayitEkle *editor, const QString &name) { return on<QLineEdit>(editor, name)->text(); }
    static void type(TAracKayitEkle *editor, const QString &name, const QString &typed)
    {
        VehicleFixture::type(editor, name, typed);
    }
    // The editor's SPED_BTN_1 is its Kaydet button and SpeedButton1 is its Kapat button, as the
    // controls test checks.
    static void save(TAracKayitEkle *editor) { VehicleFixture::click(editor, "SPED_BTN_1"); }
    // The column and plate are placed into the SQL as they are, inside single quotes. A plate
    // holding a quote must therefore be passed with the quote doubled.
    QString storedText(const QString &column, const QString &plate)
    {
        return m_fx->stored(QString("SELECT %1 FROM ARACLAR WHERE PLAKA='%2'").arg(column, plate)).toString();
    }

    std::unique_ptr<VehicleFixture> m_fx;
};

void TestAracKayitEkle::controlsComeInTabOrderWithTheirNewModeValues()
{
    m_fx->withEditor("SpeedButton2", [](TAracKayitEkle *editor) {
        [&] {
            QCOMPARE(editor->windowTitle(), QString("AracKayitEkle"));
            struct Control
            {
                const char *name, *label;
            };
            const Control controls[] = {
                {"EditPlaka", "Plaka"}, {"EditMarkaModel", "Marka Model"}, {"EditModelYili", "Model Yılı"},
                {"DateKasko", "Kasko Bitiş"}, {"DateSigorta", "Sigorta Bitiş"}, {"DateMuyene", "Muayene Bitiş"},
                {"ComAracTuru", "Araç Türü"}, {"ComKapasite", "Araç Kapasite"}, {"ComDurumu", "Durumu"},
                {"ComYakitTuru", "Yakıt Türü"}, {"EditAracSahibi", "Araç Sahibi"}, {"EditTelefon1", "Telefon 1"},
                {"EditTelefon2", "Telefon 2"}, {"EditAdres", "Araç Sahibi Adres"}, {"EditBanka", "Banka"},
                {"EditIBAN", "İBAN"}, {"EditSurucu1", "Sürücü 1"}, {"EditSurucu1Tel", "Sürücü 1 Tel."},
                {"EditSurucu2", "Sürücü 2"}, {"EditSurucu2Tel", "Sürücü 2 Tel."}, {"EditSurucu3", "Sürücü 3"},
                {"EditSurucu3Tel", "Sürücü 3 Tel."}, {"EditOdemeSekli", "Ödeme Şekli"}};
            QStringList labels;
            // Each label bound to a control as its buddy is recorded as "name=caption". This
            // checks that every control has its caption.
            for (QLabel *label : editor->findChildren<QLabel *>())
                if (label->buddy())
                    labels << label->buddy()->objectName() + "=" + label->text();
            // The focus starts on the plate and Tab walks the controls in the table's order.
            QCOMPARE(QApplication::focusWidget(), on<QWidget>(editor, "EditPlaka"));
            QStringList names, order;
            for (const Control &control : controls) {
                names << control.name;
                QVERIFY2(labels.contains(QString(control.name) + "=" + QString::fromUtf8(control.label)), control.name);
            }
            QWidget *widget = QApplication::focusWidget();
            // The walk follows the focus chain from the focused plate and records the first visit
            // of each listed control that takes Tab focus. It stops once all 23 are found. The
            // limit of 200 steps ends the walk if some never appear, since the chain loops.
            for (int step = 0; step < 200 && order.size() < names.size(); ++step, widget = widget->nextInFocusChain())
                if (names.contains(widget->objectName()) && !order.contains(widget->objectName())
                    && (widget->focusPolicy() & Qt::TabFocus))
                    order << widget->objectName();
            QCOMPARE(order, names);

            // These boxes start empty and are each capped at 255 characters.
            for (const char *name : {"EditPlaka", "EditMarkaModel", "EditAracSahibi", "EditIBAN", "EditOdemeSekli"}) {
                QVERIFY(text(editor, name).isEmpty());
                QCOMPARE(on<QLineEdit>(editor, name)->maxLength(), 255);
            }
            QVERIFY(on<QLineEdit>(editor, "EditPlaka")->isEnabled());
            // Every date box starts on the fixture's today.
            for (const char *name : {"DateKasko", "DateSigorta", "DateMuyene"})
                QCOMPARE(on<QDateEdit>(editor, name)->date(), VehicleFixture::Today);
            // Each combo box is summed up as "typed" or "list", then its current text and its
            // items. The empty editable capacity box therefore reads "typed  []", with two spaces.
            auto entries = [&](const char *name) {
                QComboBox *combo = on<QComboBox>(editor, name);
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                return QString("%1 %2 [%3]").arg(combo->isEditable() ? "typed" : "list", combo->currentText(),
                                                items.join(","));
            };
            QCOMPARE(entries("ComAracTuru"), QString("typed Otobüs [Otobüs,Midibus,Minibüs,Taksi,Kamyon,Kamyonet,Tır]"));
            QCOMPARE(entries("ComKapasite"), QString("typed  []"));
            QCOMPARE(entries("ComDurumu"), QString("list Aktif [Aktif,Pasif]"));
            QCOMPARE(entries("ComYakitTuru"), QString("list Dizel [Dizel,Benzin,LPG,Elektrik,Diğer]"));
            QCOMPARE(on<QToolButton>(editor, "SPED_BTN_1")->text(), QString("Kaydet"));
            QCOMPARE(on<QToolButton>(editor, "SpeedButton1")->text(), QString("Kapat"));
        }();
    });
}

void TestAracKayitEkle::newVehicleStoresEveryColumnAndStaysOpen()
{
    // Quotes, wildcards and comment marks are stored as typed; a 255-character value fits its column.
    const QString longText = QString("O'Brien %_--;").leftJustified(255, QLatin1Char('x'));
    bool stayedOpen = false;
    QStringList afterSave;
    m_fx->withEditor("SpeedButton2", [&](TAracKayitEkle *editor) {
        // The plate is typed with spaces, lower-case letters, a quote and both LIKE wildcards, to
        // check how it is stored.
        type(editor, "EditPlaka", "16 ab 0'%_1");
        type(editor, "EditMarkaModel", "Mercedes 'Sprinter'; --");
        type(editor, "EditModelYili", "2019");
        on<QDateEdit>(editor, "DateKasko")->setDate({2026, 9, 1});
        on<QDateEdit>(editor, "DateSigorta")->setDate({2026, 10, 2});
        on<QDateEdit>(editor, "DateMuyene")->setDate({2027, 1, 3});
        on<QComboBox>(editor, "ComAracTuru")->setCurrentText("Midibus");
        on<QComboBox>(editor, "ComKapasite")->setEditText("27+1");
        // In the lists shown at opening, index 1 of Durumu is Pasif and index 2 of Yakıt Türü is
        // LPG.
        on<QComboBox>(editor, "ComDurumu")->setCurrentIndex(1);
        on<QComboBox>(editor, "ComYakitTuru")->setCurrentIndex(2);
        type(editor, "EditAracSahibi", longText);
        type(editor, "EditTelefon1", "05321234567");
        type(editor, "EditTelefon2", "02121234567");
        type(editor, "EditAdres", "Kadıköy; İstanbul");
        type(editor, "EditBanka", "Ziraat");
        type(editor, "EditIBAN", "TR12 0001 0000 0000 0000 0000 01");
        type(editor, "EditSurucu1", "Ali");
        type(editor, "EditSurucu1Tel", "111");
        type(editor, "EditSurucu2", "Veli");
        type(editor, "EditSurucu2Tel", "222");
        type(editor, "EditSurucu3", "Ayşe");
        type(editor, "EditSurucu3Tel", "333");
        type(editor, "EditOdemeSekli", "Aylık %50 peşin");
        save(editor);
        // A save in new mode leaves the editor open for the next vehicle.
        stayedOpen = editor->isVisible();
        afterSave << text(editor, "EditPlaka") << text(editor, "EditAracSahibi")
                  << on<QComboBox>(editor, "ComAracTuru")->currentText()
                  << on<QComboBox>(editor, "ComKapasite")->currentText()
                  << on<QComboBox>(editor, "ComDurumu")->currentText()
                  << on<QComboBox>(editor, "ComYakitTuru")->currentText()
                  << on<QDateEdit>(editor, "DateMuyene")->date().toString(Qt::ISODate);
        // The controls are reset: a second save at once asks for the plate.
        save(editor);
        VehicleFixture::click(editor, "SpeedButton1");
    });
    QVERIFY(stayedOpen);
    // The reset brings back the new-mode defaults: empty boxes, Otobüs, empty capacity, Aktif,
    // Dizel, and today's date (2026-03-15) in the date boxes.
    QCOMPARE(afterSave, (QStringList{"", "", "Otobüs", "", "Aktif", "Dizel", "2026-03-15"}));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Lütfen Plakayı giriniz!"});
    QVERIFY(m_fx->dialogs().errors().isEmpty());
    // Six fixture vehicles plus the one saved make seven; the second save added nothing.
    QCOMPARE(m_fx->count(), 7);

    // "16 ab 0'%_1" is stored as 16AB0'%_1, with spaces dropped and letters in capitals. The quote
    // is doubled here for the literal storedText builds.
    const QString plate = "16AB0''%_1";
    const QStringList expected = {"MARKA_MODEL=Mercedes 'Sprinter'; --", "MODEL_YILI=2019", "DURUMU=Pasif",
                                  "ARAC_SAHIBI=" + longText, "BANKA=Ziraat",
                                  "ARAC_SAHIBI_IBAN=TR12 0001 0000 0000 0000 0000 01",
                                  "ARAC_SAHIBI_TEL=05321234567", "ARAC_SAHIBI_TEL2=02121234567",
                                  "ARAC_SAHIBI_ADRES=Kadıköy; İstanbul", "ARAC_TURU=Midibus", "YAKIT_TURU=LPG",
                                  "KAPASITE=27+1", "SURUCU1=Ali", "SURUCU1_TEL=111", "SURUCU2=Veli",
                                  "SURUCU2_TEL=222", "SURUCU3=Ayşe", "SURUCU3_TEL=333",
                                  "ODEME_SEKLI=Aylık %50 peşin"};
    QStringList stored;
    // Each stored value is read back and rebuilt as "COLUMN=value", so a mismatch shows which
    // column differs.
    for (const QString &pair : expected) {
        const QString column = pair.section('=', 0, 0);
        stored << column + "=" + storedText(column, plate);
    }
    QCOMPARE(stored, expected);
    QCOMPARE(m_fx->storedDate("SELECT KASKO_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='" + plate + "'"), QString("2026-09-01"));
    QCOMPARE(m_fx->storedDate("SELECT SIGORTA_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='" + plate + "'"), QString("2026-10-02"));
    QCOMPARE(m_fx->storedDate("SELECT MUAYENE_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='" + plate + "'"), QString("2027-01-03"));
    // The registration date is filled on save even though the user never types it.
    QVERIFY(!m_fx->stored("SELECT KAYIT_TARIHI FROM ARACLAR WHERE PLAKA='" + plate + "'").isNull());
    // The list, refreshed, shows it; its search finds it by the quote and wildcards it holds.
    QTest::keyClicks(m_fx->searchBox(), "0'%_");
    QCOMPARE(m_fx->listed("PLAKA"), QStringList{"16AB0'%_1"});
}

void TestAracKayitEkle::messagesComeInOrderPlateOwnerDuplicate_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("platePutBack");
    // The checks run in the order plate, owner, duplicate, and only the first failure is reported.
    // A plate of spaces counts as no plate even when an owner is given.
    QTest::newRow("nothing") << "" << "" << "Lütfen Plakayı giriniz!" << "";
    QTest::newRow("spaces only") << "   " << "Sahibi" << "Lütfen Plakayı giriniz!" << "";
    // The plate box is put back without its spaces, so "34 ABC 12" reads 34ABC12 after the owner
    // message.
    QTest::newRow("no owner") << "34 ABC 12" << "" << "Lütfen araç sahibini giriniz!" << "34ABC12";
    QTest::newRow("blank owner") << "41XX1" << "   " << "Lütfen araç sahibini giriniz!" << "41XX1";
    // The duplicate check compares the plate after spaces are dropped and letters are put in
    // capitals. " 34 abc 12 " becomes 34ABC12 and "34a%b1" becomes 34A%B1, both already stored.
    QTest::newRow("duplicate with spaces") << " 34 abc 12 " << "Başka Biri"
                                           << "Lütfen Plakayı kontrol ediniz mükerrer kayıt var!" << "34ABC12";
    QTest::newRow("duplicate with a wildcard") << "34a%b1" << "X"
                                               << "Lütfen Plakayı kontrol ediniz mükerrer kayıt var!" << "34A%B1";
}

void TestAracKayitEkle::messagesComeInOrderPlateOwnerDuplicate()
{
    QFETCH(QString, plate);
    QFETCH(QString, owner);
    QFETCH(QString, message);
    QFETCH(QString, platePutBack);
    QString kept;
    bool stayedOpen = false;
    m_fx->withEditor("SpeedButton2", [&](TAracKayitEkle *editor) {
        type(editor, "EditPlaka", plate);
        type(editor, "EditAracSahibi", owner);
        type(editor, "EditMarkaModel", "Model");
        save(editor);
        stayedOpen = editor->isVisible();
        kept = text(editor, "EditPlaka") + "|" + text(editor, "EditMarkaModel");
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
    QCOMPARE(kept, platePutBack + "|Model");
    // No row was added, and 34ABC12's owner was not overwritten by the duplicate.
    QCOMPARE(m_fx->count(), 6);
    QCOMPARE(m_fx->count("ARAC_SAHIBI='Kemal Usta'"), 1);
}

void TestAracKayitEkle::digitBoxesTakeOnlyDigits()
{
    m_fx->withEditor("SpeedButton2", [](TAracKayitEkle *editor) {
        for (const char *name : {"EditModelYili", "EditTelefon1", "EditTelefon2"}) {
            auto *box = on<QLineEdit>(editor, name);
            // Typing "2a0-1 9" keeps only the digits, giving 2019.
            QTest::keyClicks(box, "2a0-1 9");
            QCOMPARE(box->text(), QString("2019"));
            QApplication::clipboard()->setText("0 (532) 123-45.67");
            box->clear();
            // Pasting is filtered too: "0 (532) 123-45.67" keeps its eleven digits.
            box->paste();
            QCOMPARE(box->text(), QString("05321234567"));
        }
        // The plate takes what is typed in capitals.
        auto *plate = on<QLineEdit>(editor, "EditPlaka");
        VehicleFixture::retype(plate, "34 ışk 1");
        QCOMPARE(plate->text(), QString("34 IŞK 1"));
    });
}

void TestAracKayitEkle::editShowsTheStoredVehicleAndWritesItBack()
{
    // These columns are not set by the fixture, so edit mode is shown to load them from the row.
    m_fx->db().exec("UPDATE ARACLAR SET ARAC_TURU='Panelvan', KAPASITE='16+1', YAKIT_TURU='LPG', MODEL_YILI='2018',"
                    " SURUCU2='Oğuz' WHERE PLAKA='34DEF34'");
    // Row 0 is 34DEF34, the plate Düzenle passes to the editor.
    m_fx->grid()->setCurrentIndex(m_fx->grid()->cellIndex(0, "PLAKA"));
    QStringList shown;
    const int result = m_fx->withEditor("SpeedButton1", [&](TAracKayitEkle *editor) {
        auto *plate = on<QLineEdit>(editor, "EditPlaka");
        shown << plate->text() << (plate->isEnabled() ? "enabled" : "disabled") << text(editor, "EditAracSahibi")
              << text(editor, "EditModelYili") << text(editor, "EditSurucu2")
              << on<QComboBox>(editor, "ComAracTuru")->currentText()
              << on<QComboBox>(editor, "ComKapasite")->currentText()
              << on<QComboBox>(editor, "ComYakitTuru")->currentText()
              << on<QDateEdit>(editor, "DateMuyene")->date().toString(Qt::ISODate)
              << on<QDateEdit>(editor, "DateKasko")->text();
        type(editor, "EditAracSahibi", "Nuri Bey'in Oğlu");
        save(editor);
    });
    QCOMPARE(shown, (QStringList{"34DEF34", "disabled", "Nuri Bey", "2018", "Oğuz", "Panelvan", "16+1", "LPG",
                                 "2026-04-15", "Girilmemiş"}));
    // Saved without a duplicate question, and closed.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_fx->dialogs().messages().isEmpty());
    QCOMPARE(m_fx->count(), 6);
    QCOMPARE(storedText("ARAC_SAHIBI", "34DEF34"), QString("Nuri Bey'in Oğlu"));
    QCOMPARE(storedText("ARAC_TURU", "34DEF34"), QString("Panelvan"));
    QCOMPARE(storedText("KAPASITE", "34DEF34"), QString("16+1"));
    QCOMPARE(storedText("YAKIT_TURU", "34DEF34"), QString("LPG"));
    QCOMPARE(storedText("SURUCU2", "34DEF34"), QString("Oğuz"));
    // An empty date stays empty; the others are written back unchanged.
    QCOMPARE(m_fx->storedDate("SELECT KASKO_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='34DEF34'"), QString());
    QCOMPARE(m_fx->storedDate("SELECT MUAYENE_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='34DEF34'"), QString("2026-04-15"));
    QCOMPARE(m_fx->shown(m_fx->rowOf("34DEF34"), "ARAC_SAHIBI"), QString("Nuri Bey'in Oğlu"));
}

void TestAracKayitEkle::editWithAnEmptyListNeverSaves()
{
    // No plate contains "NONE", so Düzenle opens with no focused vehicle.
    QTest::keyClicks(m_fx->searchBox(), "NONE");
    QCOMPARE(m_fx->grid()->model()->rowCount(), 0);
    // The plate box is empty and disabled, so it cannot be filled and every save stops at the
    // plate check.
    m_fx->withEditor("SpeedButton1", [](TAracKayitEkle *editor) {
        auto *plate = on<QLineEdit>(editor, "EditPlaka");
        QVERIFY(plate->text().isEmpty());
        QVERIFY(!plate->isEnabled());
        type(editor, "EditAracSahibi", "Birisi");
        save(editor);
        save(editor);
    });
    // Each of the two saves reports the missing plate once.
    QCOMPARE(m_fx->dialogs().messages(), QStringList(2, "Lütfen Plakayı giriniz!"));
    QCOMPARE(m_fx->count(), 6);
    QCOMPARE(m_fx->count("ARAC_SAHIBI='Birisi'"), 0);
}

void TestAracKayitEkle::editOfAVehicleDeletedElsewhereChangesNothing()
{
    // The row the editor loaded, 34DEF34, is deleted while the editor is open.
    m_fx->withEditor("SpeedButton1", [this](TAracKayitEkle *editor) {
        m_fx->db().exec("DELETE FROM ARACLAR WHERE PLAKA='34DEF34'");
        type(editor, "EditAracSahibi", "Yeni Sahip");
        save(editor);
    });
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Bu araç kaydı artık yok; başka bir kullanıcı silmiş olabilir."});
    // Five rows remain: the deleted vehicle is not saved back as a new row.
    QCOMPARE(m_fx->count(), 5);
    QCOMPARE(m_fx->count("ARAC_SAHIBI='Yeni Sahip'"), 0);
}

void TestAracKayitEkle::refusedSaveKeepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("plate");
    // The new-mode row types a plate. The edit-mode row keeps the focused 34DEF34.
    QTest::newRow("new") << "INSERT" << "SpeedButton2" << "07 KL 7";
    QTest::newRow("edit") << "UPDATE" << "SpeedButton1" << "";
}

void TestAracKayitEkle::refusedSaveKeepsWhatWasTyped()
{
    QFETCH(QString, operation);
    QFETCH(QString, button);
    QFETCH(QString, plate);
    // The fixture's database refuses this operation on ARACLAR for the rest of the test.
    m_fx->db().refuseWrites("ARACLAR", operation);
    QString kept;
    bool stayedOpen = false;
    m_fx->withEditor(button, [&](TAracKayitEkle *editor) {
        if (!plate.isEmpty())
            type(editor, "EditPlaka", plate);
        type(editor, "EditAracSahibi", "Kilitli Sahip");
        on<QComboBox>(editor, "ComKapasite")->setEditText("19");
        save(editor);
        stayedOpen = editor->isVisible();
        kept = text(editor, "EditPlaka") + "|" + text(editor, "EditAracSahibi") + "|"
               + on<QComboBox>(editor, "ComKapasite")->currentText();
    });
    QVERIFY(stayedOpen);
    // The refused write gives exactly one error, whose text names the locked record.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY2(m_fx->dialogs().errors().first().contains("kayıt kilitli"), qPrintable(m_fx->dialogs().errors().first()));
    // The typed owner and capacity stay after the failure. The new plate is put back as 07KL7, and
    // the edited one stays 34DEF34.
    QCOMPARE(kept, (plate.isEmpty() ? QString("34DEF34") : QString("07KL7")) + "|Kilitli Sahip|19");
    QCOMPARE(m_fx->count(), 6);
    QCOMPARE(m_fx->count("ARAC_SAHIBI='Kilitli Sahip'"), 0);
    // The list, refreshed after the editor, still shows every stored vehicle.
    QCOMPARE(m_fx->listed("PLAKA"), VehicleFixture::Plates);
}

void TestAracKayitEkle::editWritesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another workstation stores after the editor opened
    QTest::addColumn<bool>("refused");
    // Here the other workstation changes the owner, the same box the user changes, so the first
    // save is refused. The doubled quote in the SQL stores O'Neil.
    QTest::newRow("the owner too") << "ARAC_SAHIBI='Başka O''Neil'" << true;
    // Here it changes columns the user leaves alone, so the first save goes through and keeps
    // those changes.
    QTest::newRow("model and insurance date")
        << "MARKA_MODEL='Temsa Prestij', SIGORTA_BITIS_TARIHI='2028-05-05 00:00:00'" << false;
}

// The editor writes the boxes the user changed, each only where the vehicle still holds
// what the editor showed: another workstation's change is never written back or over.
void TestAracKayitEkle::editWritesOnlyWhatTheUserChanged()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, refused);
    // The owner is padded with ğ to 255 characters, so a full column of non-ASCII letters must be
    // stored whole.
    const QString owner = QString("Yeni 'Sahip' %_").leftJustified(255, QChar(u'ğ'));
    m_fx->grid()->setCurrentIndex(m_fx->grid()->cellIndex(m_fx->rowOf("34DEF34"), "PLAKA"));
    QStringList afterRefusal;
    const int result = m_fx->withEditor("SpeedButton1", [&](TAracKayitEkle *editor) {
        // The other workstation's change is made after the editor has loaded the row.
        m_fx->exec("UPDATE ARACLAR SET " + elsewhere + " WHERE PLAKA='34DEF34'");
        type(editor, "EditAracSahibi", owner);
        type(editor, "EditSurucu1", "Kadir");
        save(editor);
        // A closed editor means the first save was taken, so there is nothing more to do.
        if (!editor->isVisible())
            return;
        // Told, the editor shows what the other workstation stored and keeps the other
        // change; the owner typed again is saved.
        afterRefusal << text(editor, "EditAracSahibi") << text(editor, "EditSurucu1");
        type(editor, "EditAracSahibi", owner);
        save(editor);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Only the refused row reports the stale-row error, and it does so once.
    QCOMPARE(m_fx->dialogs().errors(), refused ? QStringList{Dataset::StaleRowMessage} : QStringList());
    QCOMPARE(afterRefusal, refused ? (QStringList{"Başka O'Neil", "Kadir"}) : QStringList());
    QCOMPARE(storedText("ARAC_SAHIBI", "34DEF34"), owner);
    QCOMPARE(storedText("SURUCU1", "34DEF34"), QString("Kadir"));
    // The other workstation's model and insurance date survive in the second row. In the first row
    // they were never changed.
    QCOMPARE(storedText("MARKA_MODEL", "34DEF34"), refused ? QString("Otokar Sultan") : QString("Temsa Prestij"));
    QCOMPARE(m_fx->storedDate("SELECT SIGORTA_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='34DEF34'"),
             refused ? QString("2027-01-01") : QString("2028-05-05"));
    // The NULL kasko stays NULL in both rows.
    QCOMPARE(m_fx->storedDate("SELECT KASKO_BITIS_TARIHI FROM ARACLAR WHERE PLAKA='34DEF34'"), QString());
}

// A status or fuel stored that is none of the list's entries is shown, and stays stored
// unless another entry is picked.
void TestAracKayitEkle::storedStatusAndFuelOutsideTheListsAreKept()
{
    // Neither value is an entry of its combo box.
    m_fx->exec("UPDATE ARACLAR SET DURUMU='Serviste', YAKIT_TURU='Hibrit' WHERE PLAKA='34DEF34'");
    m_fx->grid()->setCurrentIndex(m_fx->grid()->cellIndex(m_fx->rowOf("34DEF34"), "PLAKA"));
    QStringList shown;
    m_fx->withEditor("SpeedButton1", [&](TAracKayitEkle *editor) {
        shown << on<QComboBox>(editor, "ComDurumu")->currentText() << on<QComboBox>(editor, "ComYakitTuru")->currentText();
        type(editor, "EditAracSahibi", "Nuri Bey'in Oğlu");
        save(editor);
    });
    QCOMPARE(shown, (QStringList{"Serviste", "Hibrit"}));
    // Saving a change to another box writes the status and fuel back as they were stored.
    QCOMPARE(storedText("DURUMU", "34DEF34"), QString("Serviste"));
    QCOMPARE(storedText("YAKIT_TURU", "34DEF34"), QString("Hibrit"));

    // The list is refreshed when the editor closes, so 34DEF34 is focused again before the second
    // edit.
    m_fx->grid()->setCurrentIndex(m_fx->grid()->cellIndex(m_fx->rowOf("34DEF34"), "PLAKA"));
    m_fx->withEditor("SpeedButton1", [&](TAracKayitEkle *editor) {
        auto *status = on<QComboBox>(editor, "ComDurumu");
        // Only the status is changed to a listed entry. The fuel box is left alone.
        status->setCurrentIndex(status->findText("Pasif"));
        save(editor);
    });
    QCOMPARE(storedText("DURUMU", "34DEF34"), QString("Pasif"));
    // The untouched fuel keeps its value, which is outside the list.
    QCOMPARE(storedText("YAKIT_TURU", "34DEF34"), QString("Hibrit"));
    QVERIFY(m_fx->dialogs().errors().isEmpty());
}

QTEST_MAIN(TestAracKayitEkle)
#include "tst_arackayitekle.moc"
