/*
 * Tests the firm list screen and the firm editor it opens, each slot against a fresh FirmsFixture
 * database that init seeds with six firms and one project. openList creates and shows the list.
 * inEditor registers a handler for the next modal screen, checks that the screen is the editor,
 * runs the test's steps in it and then clicks the button that opens it, so the editor work happens
 * inside the dialog's run. fill and boxTexts write and read the four main boxes in EditorBoxes
 * order, and listedNames reads the name column of the list's grid. Many tests type into the list's
 * search box first so that the focused row is the firm they mean.
 */
#include "DataGrid.h"
#include "Dataset.h"
#include "FirmsFixture.h"
#include "TDM.h"
#include "TFirmaKayit.h"
#include "TFirmaProjeKayit.h"
#include "TFirmaProjeleri.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

// The firm list and the firm record editor.
class TestFirmalar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // list
    void showsEveryFirmInItsColumns();
    void searchMatchesLiterallyAndSortsByName_data();
    void searchMatchesLiterallyAndSortsByName();
    void buttonsWithoutTheirFlagAreRefused_data();
    void buttonsWithoutTheirFlagAreRefused();
    void screensOpenedGetTheFocusedFirm();
    void emptyListHandsEmptyKeys();
    void deleteAsksAndRemovesTheFirmOnly();

    // editor
    void newFirmsAreSavedOneAfterTheOther();
    void newFirmIsOfferedToItsCreator_data();
    void newFirmIsOfferedToItsCreator();
    void checksShowTheirMessagesInOrder_data();
    void checksShowTheirMessagesInOrder();
    void editChangesTheFirmAndCloses();
    void editOfAFirmThatIsGoneStoresNothing();
    void emptiedNameInEditModeIsRefused();
    void editWritesOnlyWhatTheUserChanged_data();
    void editWritesOnlyWhatTheUserChanged();
    void refusedWriteKeepsTheBoxes();
    void newFirmIsStoredWithItsTaxDetails();
    void taxDetailsAreStoredWithTheFirmOrNotAtAll();
    void wrongTaxNumberIsRefused();

private:
    TFirmaProjeKayit *openList();
    // Opens the editor from the list with a button and runs the steps in it.
    void inEditor(const QString &button, const std::function<void(TFirmaKayit *)> &steps);
    void fill(QWidget *editor, const QStringList &values);
    QStringList listedNames() const;
    QStringList boxTexts(QWidget *editor) const;

    // Rebuilt in init for every test slot, so each test starts from the seeded rows alone.
    std::unique_ptr<FirmsFixture> m_fx;
    // A QPointer, so cleanup can delete it whether or not a test opened a list. It holds null if
    // openList never ran or the screen is already gone, and deleting null does nothing.
    QPointer<TFirmaProjeKayit> m_list;
};

// fill writes values[i] into EditorBoxes[i]. A two-value list therefore sets only the name and
// contact boxes and leaves the phone and address as they were.
const QStringList EditorBoxes{"EditFirmaAdi", "EditYetkili", "EditTelefon", "EditAdres"};

void TestFirmalar::init()
{
    m_fx = std::make_unique<FirmsFixture>();
    // Stored out of name order; one name with each character a LIKE pattern treats specially.
    m_fx->exec("INSERT INTO FIRMALAR (FIRMA_ADI, YETKILI, TELEFON, ADRES) VALUES"
               " ('Delta_Yapı', 'Deniz', '0212', 'İstanbul'), ('O''Neil [Kargo]', 'Oya', NULL, NULL),"
               " ('Anka Tekstil', 'Ali', '0312 111', 'Ankara'), ('Ceylan 100% Lojistik', 'Cem', NULL, NULL),"
               " ('Ekin -- Servis; Ltd', 'Ece', NULL, NULL), ('Bora Gıda', 'Banu', NULL, NULL)");
    // The one project belongs to the firm found by searching 'Anka'. The delete test counts it to
    // show that removing a firm keeps its projects.
    m_fx->exec("INSERT INTO PROJELER (PROJE_ADI, FIRMA_KODU) SELECT 'Fabrika', KIMLIK FROM FIRMALAR"
               " WHERE FIRMA_ADI='Anka Tekstil'");
}

void TestFirmalar::cleanup()
{
    // The list is deleted first, while the fixture it was shown under still exists.
    delete m_list;
    m_fx.reset();
}

TFirmaProjeKayit *TestFirmalar::openList()
{
    // Kept in m_list so that inEditor, listedNames and cleanup all reach the same screen.
    m_list = new TFirmaProjeKayit();
    FirmsFixture::show(m_list);
    return m_list;
}

void TestFirmalar::inEditor(const QString &button, const std::function<void(TFirmaKayit *)> &steps)
{
    // Captures steps by reference, so the handler has to run before inEditor returns. It runs
    // during the click below, which is why the tests can read the captured values straight
    // afterwards.
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *editor = qobject_cast<TFirmaKayit *>(dialog);
        // Any other screen is rejected with a warning instead of being driven as an editor. A
        // wrong button then shows up as a failed comparison in the test.
        if (!editor) {
            qWarning("not the firm editor");
            return int(QDialog::Rejected);
        }
        steps(editor);
        // Returning the editor's own result means whatever the steps did (accept, reject or close)
        // is what the list sees.
        return editor->result();
    });
    FirmsFixture::click(m_list, button);
}

void TestFirmalar::fill(QWidget *editor, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        FirmsFixture::box(editor, EditorBoxes[i])->setText(values[i]);
}

QStringList TestFirmalar::boxTexts(QWidget *editor) const
{
    QStringList texts;
    for (const QString &name : EditorBoxes)
        texts << FirmsFixture::box(editor, name)->text();
    return texts;
}

QStringList TestFirmalar::listedNames() const
{
    // Reads the FIRMA_ADI column of the list grid in the order the grid shows it.
    return FirmsFixture::listed(FirmsFixture::grid(m_list, "cxGridYS_LISTEDBTableView1"), "FIRMA_ADI");
}

// --- list ---------------------------------------------------------------------------

void TestFirmalar::showsEveryFirmInItsColumns()
{
    TFirmaProjeKayit *list = openList();
    QCOMPARE(list->windowTitle(), QString("FirmaProjeKayit"));
    DataGrid *grid = FirmsFixture::grid(list, "cxGridYS_LISTEDBTableView1");
    QStringList captions;
    for (const GridColumn &column : grid->columns())
        captions << column.caption;
    QCOMPARE(captions, (QStringList{"S.NO.", "Firma Ünvanı", "Yetkili", "Telefon", "Adres"}));
    // The list grid is read-only; changes go through the editor alone.
    QVERIFY(!grid->editingEnabled());
    // With nothing searched, rows follow the stored order from init, not name order.
    QCOMPARE(listedNames(), (QStringList{"Delta_Yapı", "O'Neil [Kargo]", "Anka Tekstil", "Ceylan 100% Lojistik",
                                         "Ekin -- Servis; Ltd", "Bora Gıda"}));
    QCOMPARE(FirmsFixture::listed(grid, "ADRES").at(0), QString("İstanbul"));
    // The hidden KIMLIK column carries each row's key; the third row's key is checked against the
    // stored one.
    QCOMPARE(FirmsFixture::listed(grid, "KIMLIK").at(2),
             m_fx->stored("SELECT KIMLIK FROM FIRMALAR WHERE FIRMA_ADI='Anka Tekstil'").toString());
    QStringList buttons;
    // Object names do not follow the captions: SpeedButton2 is Ekle, SpeedButton4 is Projeler,
    // SpeedButton1 is Düzenle, spd_Hakkinda is Sil and SpeedButton3 is Kapat. The other tests
    // click the buttons by these names.
    for (const char *name : {"SpeedButton2", "SpeedButton4", "SpeedButton1", "spd_Hakkinda", "SpeedButton3"})
        buttons << FirmsFixture::find<QToolButton>(list, name)->text();
    QCOMPARE(buttons, (QStringList{"Ekle", "Projeler", "Düzenle", "Sil", "Kapat"}));

    // Rows removed behind the list's back appear only after a re-query, which a change in the
    // search box triggers. Typing 'x' and then '' makes two changes and leaves the box empty.
    m_fx->exec("DELETE FROM FIRMALAR");
    FirmsFixture::type(list, "EditFirma", "x");
    FirmsFixture::type(list, "EditFirma", "");
    QCOMPARE(grid->model()->rowCount(), 0);
    // An empty grid shows a prompt text over itself instead of blank rows.
    QCOMPARE(grid->overlayText(), QString("Lütfen Kayıt Ekleyiniz"));
}

void TestFirmalar::searchMatchesLiterallyAndSortsByName_data()
{
    QTest::addColumn<QStringList>("extra"); // firms stored for the case alone
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");
    const QStringList none;
    // A search matches inside names, and its results come back sorted by name, unlike the
    // unfiltered list.
    QTest::newRow("part of names, sorted") << none << "e"
                                           << QStringList{"Anka Tekstil", "Ceylan 100% Lojistik", "Delta_Yapı",
                                                          "Ekin -- Servis; Ltd", "O'Neil [Kargo]"};
    // '%' and '_' must match only themselves. Treated as LIKE wildcards, either one would match
    // every firm.
    QTest::newRow("percent") << none << "%" << QStringList{"Ceylan 100% Lojistik"};
    QTest::newRow("underscore") << none << "_" << QStringList{"Delta_Yapı"};
    // A quote, brackets, a comment marker and a semicolon must all reach the query as plain text,
    // matching only the one name that holds them.
    QTest::newRow("quote and bracket") << none << "'Neil [K" << QStringList{"O'Neil [Kargo]"};
    QTest::newRow("comment and semicolon") << none << "-- Servis;" << QStringList{"Ekin -- Servis; Ltd"};
    // No stored name holds a backslash, so a backslash search has to come back empty.
    QTest::newRow("backslash") << none << "\\" << QStringList{};
    QTest::newRow("Turkish letters") << none << "Gıda" << QStringList{"Bora Gıda"};
    // Names sort in Turkish alphabet order, where Ç falls between C and D. A plain code-point sort
    // would put 'Çınar Ev' after 'Zeki Ev'.
    QTest::newRow("Turkish alphabet order") << QStringList{"Zeki Ev", "Çınar Ev", "Cemre Ev"} << " Ev"
                                            << QStringList{"Cemre Ev", "Çınar Ev", "Zeki Ev"};
}

void TestFirmalar::searchMatchesLiterallyAndSortsByName()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    for (const QString &name : extra)
        m_fx->exec("INSERT INTO FIRMALAR (FIRMA_ADI) VALUES ('" + name + "')");
    TFirmaProjeKayit *list = openList();
    FirmsFixture::type(list, "EditFirma", search);
    QCOMPARE(listedNames(), names);
    // Every change re-queries: emptied, the box lists every firm again in stored order.
    FirmsFixture::type(list, "EditFirma", "");
    // The six seeded firms plus this case's extras.
    QCOMPARE(listedNames().size(), 6 + extra.size());
    QCOMPARE(listedNames().first(), QString("Delta_Yapı"));
    // Searching never brings up a message or question.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

void TestFirmalar::buttonsWithoutTheirFlagAreRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("value");
    // The refused values include an empty string and a lower-case 'evet', not only 'Hayır', so
    // refusal does not depend on the flag reading 'Hayır'.
    QTest::newRow("Ekle") << "SpeedButton2" << "KFirmaKayitEkle" << "Hayır";
    QTest::newRow("Düzenle") << "SpeedButton1" << "KFirmaKayitDuzenle" << "";
    QTest::newRow("Sil") << "spd_Hakkinda" << "KFirmaKayitSil" << "evet";
    QTest::newRow("Projeler") << "SpeedButton4" << "KFirmaProjeler" << "Hayır";
}

void TestFirmalar::buttonsWithoutTheirFlagAreRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, flag);
    QFETCH(QString, value);
    // The flag is set on the data module before the list opens and before any button is pressed.
    m_fx->db().dm().setFlag(flag, value);
    openList();
    FirmsFixture::click(m_list, button);
    // A refusal shows exactly this one message and goes no further: no question, no screen opened
    // and no firm removed.
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Bu işlem için yetkiniz yoktur."});
    QVERIFY(m_fx->dialogs().questions().isEmpty());
    QVERIFY(m_fx->dialogs().screens().isEmpty());
    QCOMPARE(m_fx->count("FIRMALAR"), 6);
}

void TestFirmalar::screensOpenedGetTheFocusedFirm()
{
    openList();
    // The search leaves one row, so the screens opened next get that firm.
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    const QString anka = m_fx->stored("SELECT KIMLIK FROM FIRMALAR WHERE FIRMA_ADI='Anka Tekstil'").toString();

    QString mode, key;
    QStringList loaded;
    // Reads what the editor received when it opened, then rejects it so nothing is saved.
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        mode = editor->FGelen;
        key = editor->FFirmaNo;
        loaded = boxTexts(editor);
        editor->reject();
    });
    QCOMPARE(mode, QString("Duzenle"));
    QCOMPARE(key, anka);
    QCOMPARE(loaded, (QStringList{"Anka Tekstil", "Ali", "0312 111", "Ankara"}));
    // Closed by any path, the editor leaves the list showing every firm, whatever the search box holds.
    QCOMPARE(FirmsFixture::box(m_list, "EditFirma")->text(), QString("Anka"));
    QCOMPARE(listedNames().size(), 6);

    // Ekle opens the editor in mode 'Yeni' with all four boxes empty, even though a firm is
    // focused. close() is used here to show that a plain close also returns to the list.
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        mode = editor->FGelen;
        loaded = boxTexts(editor);
        editor->close();
    });
    QCOMPARE(mode, QString("Yeni"));
    QCOMPARE(loaded, QStringList(4, QString()));

    // Retyped to narrow the list back to one row, since the editor's close listed every firm
    // again.
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    QString firmName, firmKey, label;
    // Cast without a check, since the click below opens the projects screen, not the editor.
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        auto *projects = qobject_cast<TFirmaProjeleri *>(dialog);
        firmName = projects->FFirmaAdi;
        firmKey = projects->FFirmaNo;
        label = FirmsFixture::find<QLabel>(projects, "LabelFirma")->text();
        return int(QDialog::Rejected);
    });
    FirmsFixture::click(m_list, "SpeedButton4");
    // The record keeps every screen shown in this test, so the two editors come first.
    QCOMPARE(m_fx->dialogs().screens(), (QStringList{"TFirmaKayit", "TFirmaKayit", "TFirmaProjeleri"}));
    QCOMPARE(firmName, QString("Anka Tekstil"));
    QCOMPARE(firmKey, anka);
    // The label joins a fixed prefix with the focused firm's name.
    QCOMPARE(label, QString("Firma: Anka Tekstil"));
    QCOMPARE(listedNames(), QStringList{"Anka Tekstil"}); // the projects screen leaves the list as it was
}

void TestFirmalar::emptyListHandsEmptyKeys()
{
    openList();
    FirmsFixture::type(m_list, "EditFirma", "yok böyle firma");
    // Starts as 'unset', so an editor that never opened could not pass as one that got an empty
    // key.
    QString key = "unset";
    QStringList loaded;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        key = editor->FFirmaNo;
        loaded = boxTexts(editor);
        editor->reject();
    });
    // With no row focused, the editor gets an empty key and empty boxes rather than a leftover
    // firm.
    QCOMPARE(key, QString());
    QCOMPARE(loaded, QStringList(4, QString()));

    // Retyped so that the list is filtered down to nothing again after the editor listed every
    // firm.
    FirmsFixture::type(m_list, "EditFirma", "yok böyle firma");
    QString label;
    m_fx->dialogs().onExec([&](QDialog *dialog) {
        key = qobject_cast<TFirmaProjeleri *>(dialog)->FFirmaNo;
        label = FirmsFixture::find<QLabel>(dialog, "LabelFirma")->text();
        return int(QDialog::Rejected);
    });
    FirmsFixture::click(m_list, "SpeedButton4");
    QCOMPARE(key, QString());
    // With no firm, the label shows its prefix followed by nothing.
    QCOMPARE(label, QString("Firma: "));
}

void TestFirmalar::deleteAsksAndRemovesTheFirmOnly()
{
    openList();
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    // A No answer to the confirmation deletes nothing.
    m_fx->dialogs().answer(false);
    FirmsFixture::click(m_list, "spd_Hakkinda");
    QCOMPARE(m_fx->count("FIRMALAR"), 6);

    m_fx->dialogs().answer(true);
    FirmsFixture::click(m_list, "spd_Hakkinda");
    // The last box shown is the confirmation question; its caption, text and icon are all checked.
    const ScriptedDialogs::Shown &question = m_fx->dialogs().shown().last();
    QCOMPARE(question.caption, QString("UYARI!"));
    QCOMPARE(question.text, QString("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(question.icon, Dialogs::Icon::Information);
    QCOMPARE(m_fx->count("FIRMALAR"), 5);
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Anka Tekstil'"), 0);
    QCOMPARE(m_fx->count("PROJELER"), 1); // deletions never cascade
    // After the delete, the list is read again with the search box still applied. It is left empty
    // rather than showing every firm, and the next click runs on that empty list.
    QVERIFY(!listedNames().contains("Bora Gıda"));

    // Yes on an empty list.
    m_fx->dialogs().answer(true);
    FirmsFixture::click(m_list, "spd_Hakkinda");
    // With no row focused, a Yes answer ends in a not-found message, and the count stays at five.
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"kayıt bulunamadı."});
    QCOMPARE(m_fx->count("FIRMALAR"), 5);
}

// --- editor -----------------------------------------------------------------------------

void TestFirmalar::newFirmsAreSavedOneAfterTheOther()
{
    openList();
    // A search is set first to show that a save lists every firm again, whatever the box holds.
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    const QStringList first{FirmsFixture::longText("Zeta"), FirmsFixture::longText("Yetkili"),
                            FirmsFixture::longText("Tel"), FirmsFixture::longText("Adres")};
    QStringList afterSave;
    bool stayedOpen = false;
    m_fx->dialogs().answer(false); // not taken into the user's firms (twice)
    m_fx->dialogs().answer(false);
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        // The editor's window title is fixed, whatever mode it opens in.
        QCOMPARE(editor->windowTitle(), QString("FirmaKayit"));
        // The boxes take no more than the column holds.
        FirmsFixture::type(editor, "EditFirmaAdi", first[0] + "taşan");
        QCOMPARE(FirmsFixture::box(editor, "EditFirmaAdi")->text(), first[0]);
        // fill then puts the longest texts the boxes take into all four boxes.
        fill(editor, first);
        // In new mode a successful save empties the boxes and keeps the editor open for the next
        // firm.
        FirmsFixture::click(editor, "SPED_BTN_1");
        afterSave = boxTexts(editor);
        stayedOpen = editor->isVisible();
        // At once again: the empty editor asks for a name.
        FirmsFixture::click(editor, "SPED_BTN_1");
        FirmsFixture::type(editor, "EditFirmaAdi", "Kuzey Un");
        FirmsFixture::type(editor, "EditYetkili", "Kaan");
        FirmsFixture::click(editor, "SPED_BTN_1");
        // SpeedButton1 is pressed once the second firm is saved, ending the editor's run.
        FirmsFixture::click(editor, "SpeedButton1");
    });
    QVERIFY(stayedOpen);
    QCOMPARE(afterSave, QStringList(4, QString()));
    // Only the immediate empty save was refused, so the empty-name message is the single message.
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Lütfen firma adi giriniz!"});
    // Six seeded firms plus the two saved here.
    QCOMPARE(m_fx->count("FIRMALAR"), 8);
    // Any quote in the long contact text is doubled before it goes into the SQL literal.
    const QString zeta = " FROM FIRMALAR WHERE YETKILI='" + QString(first[1]).replace("'", "''") + "'";
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI" + zeta).toString(), first[0]);
    QCOMPARE(m_fx->stored("SELECT TELEFON" + zeta).toString(), first[2]);
    QCOMPARE(m_fx->stored("SELECT ADRES" + zeta).toString(), first[3]);
    // An empty phone box is stored as empty or NULL; toString reads either one as empty.
    QVERIFY(m_fx->stored("SELECT TELEFON FROM FIRMALAR WHERE FIRMA_ADI='Kuzey Un'").toString().isEmpty());
    // The list shows every firm again, the new ones included, though the search box still holds its text.
    QCOMPARE(FirmsFixture::box(m_list, "EditFirma")->text(), QString("Anka"));
    QCOMPARE(listedNames().size(), 8);
    QVERIFY(listedNames().contains(first[0]));
    // Saved again under the same name, the firm is a duplicate.
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        // Same name, different contact: the name alone is enough for the duplicate check to refuse
        // it.
        fill(editor, {first[0], "Başka"});
        FirmsFixture::click(editor, "SPED_BTN_1");
        editor->reject();
    });
    QCOMPARE(m_fx->dialogs().messages().last(), QString("Lütfen firma adını kontrol ediniz mükerrer kayıt var!"));
    QCOMPARE(m_fx->count("FIRMALAR"), 8);
}

void TestFirmalar::newFirmIsOfferedToItsCreator_data()
{
    QTest::addColumn<QString>("settingsFlag");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("assigned");
    // With KAyarlar 'Evet' the creator is asked whether to take the firm; with any other value
    // they are only told to ask an administrator.
    QTest::newRow("may assign, takes it") << "Evet" << true << true;
    QTest::newRow("may assign, declines") << "Evet" << false << false;
    QTest::newRow("may not assign") << "Hayır" << false << false;
}

// A new firm is invisible in the timesheet until it is assigned: its creator is asked,
// or told whom to ask.
void TestFirmalar::newFirmIsOfferedToItsCreator()
{
    QFETCH(QString, settingsFlag);
    QFETCH(bool, answer);
    QFETCH(bool, assigned);
    m_fx->db().dm().setFlag("KAyarlar", settingsFlag);
    const bool mayAssign = settingsFlag == "Evet";
    // An answer is queued only when a question will be asked, so the two flows cannot mix up their
    // answers.
    if (mayAssign)
        m_fx->dialogs().answer(answer);
    openList();
    const QString name = FirmsFixture::longText("Kuzey");
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        fill(editor, {name, "Kaan"});
        FirmsFixture::click(editor, "SPED_BTN_1");
        FirmsFixture::click(editor, "SpeedButton1");
    });
    const QString firm =
        m_fx->stored("SELECT KIMLIK FROM FIRMALAR WHERE FIRMA_ADI='" + QString(name).replace("'", "''") + "'").toString();
    QVERIFY(!firm.isEmpty());
    QCOMPARE(m_fx->count("KullaniciFirmalar", "KullaniciNo=7 AND FirmaNo=" + firm), assigned ? 1 : 0);
    // Counting without KullaniciNo shows that no other user got the firm either.
    QCOMPARE(m_fx->count("KullaniciFirmalar", "FirmaNo=" + firm), assigned ? 1 : 0);
    if (mayAssign) {
        QCOMPARE(m_fx->dialogs().questions(),
                 QStringList{"Firma kaydedildi. Puantajda çalışabilmeniz için firmalarınıza eklensin mi?"});
        QVERIFY(m_fx->dialogs().messages().isEmpty());
    } else {
        QVERIFY(m_fx->dialogs().questions().isEmpty());
        QCOMPARE(m_fx->dialogs().messages(),
                 QStringList{"Firma kaydedildi. Puantajda görebilmek için yöneticinizden bu firmayı size atamasını isteyin."});
    }
}

void TestFirmalar::checksShowTheirMessagesInOrder_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("emptyNameStored");
    QTest::addColumn<QString>("message");
    const QString duplicate = "Lütfen firma adını kontrol ediniz mükerrer kayıt var!";
    // The duplicate check runs before the contact check, so an existing name with an empty contact
    // reports the duplicate.
    QTest::newRow("duplicate before an empty contact") << QStringList{"Bora Gıda", ""} << false << duplicate;
    QTest::newRow("empty name") << QStringList{"", "Kaan"} << false << "Lütfen firma adi giriniz!";
    // Once a firm with an empty name is stored, an empty name is caught as a duplicate rather than
    // as empty. The duplicate check therefore comes before the empty-name check as well.
    QTest::newRow("empty name, one stored empty") << QStringList{"", "Kaan"} << true << duplicate;
    QTest::newRow("empty contact") << QStringList{"Yeni Firma", ""} << false << "Lütfen yetkili giriniz!";
    // With both name and contact empty, only the name message appears.
    QTest::newRow("empty name and contact") << QStringList{"", ""} << false << "Lütfen firma adi giriniz!";
}

void TestFirmalar::checksShowTheirMessagesInOrder()
{
    QFETCH(QStringList, values);
    QFETCH(bool, emptyNameStored);
    QFETCH(QString, message);
    if (emptyNameStored)
        m_fx->exec("INSERT INTO FIRMALAR (FIRMA_ADI, YETKILI) VALUES ('', 'Eski')");
    const int firms = m_fx->count("FIRMALAR");
    openList();
    QStringList kept;
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        // Phone and address are filled too, to show that a refused save keeps every box as typed.
        fill(editor, values + QStringList{"0555", "Adres"});
        FirmsFixture::click(editor, "SPED_BTN_1");
        kept = boxTexts(editor);
        editor->reject();
    });
    QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
    QCOMPARE(kept, (values + QStringList{"0555", "Adres"}));
    // A refused save stores no firm at all.
    QCOMPARE(m_fx->count("FIRMALAR"), firms);
}

void TestFirmalar::editChangesTheFirmAndCloses()
{
    openList();
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    const QString name = FirmsFixture::longText("Anka");
    bool closed = false;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        // Emptying the phone box must store an empty phone, not keep the old number.
        FirmsFixture::type(editor, "EditTelefon", "");
        FirmsFixture::box(editor, "EditFirmaAdi")->setText(name);
        FirmsFixture::click(editor, "SPED_BTN_1");
        // In edit mode a successful save closes the editor, unlike new mode.
        closed = !editor->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(m_fx->count("FIRMALAR"), 6);
    const QString where = "FROM FIRMALAR WHERE YETKILI='Ali'";
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI " + where).toString(), name);
    QVERIFY(m_fx->stored("SELECT TELEFON " + where).toString().isEmpty());
    QCOMPARE(m_fx->stored("SELECT ADRES " + where).toString(), QString("Ankara"));

    // No duplicate test in edit mode: a firm may take another firm's name.
    FirmsFixture::type(m_list, "EditFirma", "Bora");
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        FirmsFixture::type(editor, "EditFirmaAdi", "Delta_Yapı");
        FirmsFixture::click(editor, "SPED_BTN_1");
    });
    // Two firms now share the name.
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Delta_Yapı'"), 2);
    // Neither edit brought up a message or question.
    QVERIFY(m_fx->dialogs().shown().isEmpty());
}

// An empty list, or a firm deleted on another workstation while its editor was open: a
// save stores nothing (no new firm under its name), says why and the list is read again.
void TestFirmalar::editOfAFirmThatIsGoneStoresNothing()
{
    openList();
    // No row matches, so Düzenle opens the editor with an empty key.
    FirmsFixture::type(m_list, "EditFirma", "yok böyle firma");
    bool closed = false;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        // Even a full entry stores nothing here: with no key, the save does not become an insert.
        fill(editor, {"Anka Tekstil", "Ayla"});
        FirmsFixture::click(editor, "SPED_BTN_1");
        closed = !editor->isVisible();
    });
    QVERIFY(closed);
    FirmsFixture::type(m_list, "EditFirma", "");
    FirmsFixture::type(m_list, "EditFirma", "Bora");
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        // The firm is deleted from inside the open editor, as another workstation would do it.
        m_fx->exec("DELETE FROM FIRMALAR WHERE FIRMA_ADI='Bora Gıda'");
        FirmsFixture::type(editor, "EditYetkili", "Burak");
        FirmsFixture::click(editor, "SPED_BTN_1");
    });
    const QString gone = "Bu firma kaydı artık yok; başka bir kullanıcı silmiş olabilir.";
    // One message for each of the two saves.
    QCOMPARE(m_fx->dialogs().messages(), (QStringList{gone, gone}));
    QCOMPARE(m_fx->count("FIRMALAR"), 5);
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Anka Tekstil'"), 1);
    QCOMPARE(m_fx->count("FIRMALAR", "YETKILI IN ('Ayla', 'Burak')"), 0);
    // The list is read again, so the deleted firm no longer shows.
    QVERIFY(!listedNames().contains("Bora Gıda"));
}

void TestFirmalar::emptiedNameInEditModeIsRefused()
{
    openList();
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    bool open = false;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        FirmsFixture::type(editor, "EditFirmaAdi", "");
        FirmsFixture::type(editor, "EditTelefon", "0555");
        FirmsFixture::click(editor, "SPED_BTN_1");
        open = editor->isVisible();
        editor->reject();
    });
    QVERIFY(open);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Lütfen firma adi giriniz!"});
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI FROM FIRMALAR WHERE YETKILI='Ali'").toString(), QString("Anka Tekstil"));
    QCOMPARE(m_fx->stored("SELECT TELEFON FROM FIRMALAR WHERE YETKILI='Ali'").toString(), QString("0312 111"));
}

void TestFirmalar::editWritesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another workstation stores after the editor opened
    QTest::addColumn<bool>("refused");
    // In the first case another workstation changes the name, the same box the user changes, so
    // the save is refused. In the second it changes the phone and address, which the user leaves
    // alone.
    QTest::newRow("the name too") << "FIRMA_ADI='Anka Tekstil A.Ş.'" << true;
    QTest::newRow("phone and address") << "TELEFON='0312 999', ADRES='Ankara OSB'" << false;
}

// The editor writes the boxes the user changed, each only where the firm still holds what
// the editor showed: another workstation's change is never written back or over.
void TestFirmalar::editWritesOnlyWhatTheUserChanged()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, refused);
    openList();
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    const QString name = FirmsFixture::longText("Anka");
    QStringList afterRefusal;
    bool closed = false;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        // Runs after the editor has loaded its boxes, so the editor still shows the old values.
        m_fx->exec("UPDATE FIRMALAR SET " + elsewhere + " WHERE YETKILI='Ali'");
        FirmsFixture::box(editor, "EditFirmaAdi")->setText(name);
        FirmsFixture::type(editor, "EditYetkili", "Ayla");
        FirmsFixture::click(editor, "SPED_BTN_1");
        // Only a refused save leaves the editor open. The name box then shows the stored name, and
        // the test sets its own name again and saves a second time.
        if (editor->isVisible()) {
            afterRefusal = boxTexts(editor);
            FirmsFixture::box(editor, "EditFirmaAdi")->setText(name);
            FirmsFixture::click(editor, "SPED_BTN_1");
        }
        closed = !editor->isVisible();
    });
    QVERIFY(closed);
    // Dataset::StaleRowMessage is the single error for a row changed since the editor read it.
    QCOMPARE(m_fx->dialogs().errors(), refused ? QStringList{Dataset::StaleRowMessage} : QStringList());
    // After the refusal the name box holds the other workstation's name, while the contact typed
    // by the user stays.
    QCOMPARE(afterRefusal, refused ? (QStringList{"Anka Tekstil A.Ş.", "Ayla", "0312 111", "Ankara"}) : QStringList());
    const QString where = " FROM FIRMALAR WHERE YETKILI='Ayla'";
    QCOMPARE(m_fx->stored("SELECT FIRMA_ADI" + where).toString(), name);
    // When the user did not touch the phone and address, the other workstation's values survive
    // the save.
    QCOMPARE(m_fx->stored("SELECT TELEFON" + where).toString(), refused ? QString("0312 111") : QString("0312 999"));
    QCOMPARE(m_fx->stored("SELECT ADRES" + where).toString(), refused ? QString("Ankara") : QString("Ankara OSB"));
}

void TestFirmalar::refusedWriteKeepsTheBoxes()
{
    openList();
    const QStringList values{"Kuzey Un", "Kaan", "0555", "Adres"};
    // INSERT is refused through Ekle and UPDATE through Düzenle. Before the UPDATE pass INSERT is
    // allowed again, so only one kind of write is refused at a time.
    for (const QString operation : {"INSERT", "UPDATE"}) {
        // Cleared each pass, so the errors counted belong to that pass alone.
        m_fx->dialogs().clear();
        if (operation == "UPDATE")
            m_fx->db().allowWrites("FIRMALAR", "INSERT");
        m_fx->db().refuseWrites("FIRMALAR", operation);
        QStringList kept;
        bool open = false;
        inEditor(operation == "INSERT" ? "SpeedButton2" : "SpeedButton1", [&](TFirmaKayit *editor) {
            fill(editor, values);
            FirmsFixture::click(editor, "SPED_BTN_1");
            kept = boxTexts(editor);
            open = editor->isVisible();
            editor->reject();
        });
        QCOMPARE(m_fx->dialogs().errors().size(), 1);
        // The database's refusal reaches the user as one error whose text holds the lock wording.
        QVERIFY2(m_fx->dialogs().errors().first().contains("kayıt kilitli"), qPrintable(operation));
        QCOMPARE(kept, values);
        QVERIFY(open);
        // Neither pass stores the name: the insert is refused, and the refused update leaves the
        // focused firm's stored name unchanged.
        QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Kuzey Un'"), 0);
        // The list still shows all six firms.
        QCOMPARE(listedNames().size(), 6);
    }
}

// --- tax details ------------------------------------------------------------------------

// A new firm is stored with its tax details in one go; one without a tax number gets none.
void TestFirmalar::newFirmIsStoredWithItsTaxDetails()
{
    openList();
    const QString office = FirmsFixture::longText("Kadıköy");
    m_fx->dialogs().answer(false); // not added to the user's firms
    m_fx->dialogs().answer(false);
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        fill(editor, {"Kuzey Un", "Kaan", "", "Moda Cd. 5"});
        // An 11-digit number is a personal TCKN, so the save will also ask for the person's name.
        FirmsFixture::type(editor, "EditVknTckn", "10000000146");
        FirmsFixture::box(editor, "EditVergiDairesi")->setText(office);
        FirmsFixture::type(editor, "EditIlce", "Kadıköy");
        FirmsFixture::type(editor, "EditIl", "İstanbul");
        FirmsFixture::type(editor, "EditPostaKodu", "34710");
        FirmsFixture::click(editor, "SPED_BTN_1");
        // A person's TCKN needs the person's name.
        QCOMPARE(m_fx->dialogs().messages().size(), 1);
        QVERIFY(m_fx->dialogs().messages().first().contains("\"Adı (TCKN için)\""));
        // The tax refusal comes before anything is written, the firm row included.
        QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Kuzey Un'"), 0);
        FirmsFixture::type(editor, "EditKisiAdi", "Kaan");
        // A surname holding a quote must be stored exactly as typed.
        FirmsFixture::type(editor, "EditKisiSoyadi", "O'Neil");
        FirmsFixture::click(editor, "SPED_BTN_1");
        QVERIFY(FirmsFixture::box(editor, "EditVknTckn")->text().isEmpty()); // ready for the next firm
        // The second firm has no tax number, so no FIRMA_VERGI row is made for it.
        fill(editor, {"Güney Un", "Gül"});
        FirmsFixture::click(editor, "SPED_BTN_1");
        editor->reject();
    });
    const QString firm = m_fx->stored("SELECT KIMLIK FROM FIRMALAR WHERE FIRMA_ADI='Kuzey Un'").toString();
    const QString where = " FROM FIRMA_VERGI WHERE FIRMA_KIMLIK=" + firm;
    QCOMPARE(m_fx->stored("SELECT VKN_TCKN" + where).toString(), QString("10000000146"));
    QCOMPARE(m_fx->stored("SELECT VERGI_DAIRESI" + where).toString(), office);
    QCOMPARE(m_fx->stored("SELECT SOYADI" + where).toString(), QString("O'Neil"));
    QCOMPARE(m_fx->stored("SELECT POSTA_KODU" + where).toString(), QString("34710"));
    // Only one tax row exists: the second firm got none.
    QCOMPARE(m_fx->count("FIRMA_VERGI"), 1);
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Güney Un'"), 1);
}

// The firm and its tax details are written in one transaction, each box only when changed
// and only where it still holds what the editor showed: a tax box changed elsewhere is
// reported, its stored value shown, and the firm's changed boxes are not stored either.
void TestFirmalar::taxDetailsAreStoredWithTheFirmOrNotAtAll()
{
    // Seeds tax details for one firm, found by the search 'Anka', with a 10-digit number.
    m_fx->exec("INSERT INTO FIRMA_VERGI (FIRMA_KIMLIK, VKN_TCKN, VERGI_DAIRESI, IL) SELECT KIMLIK, '1234567890',"
               " 'Ulus', 'Ankara' FROM FIRMALAR WHERE FIRMA_ADI='Anka Tekstil'");
    openList();
    FirmsFixture::type(m_list, "EditFirma", "Anka");
    const QString where = " FROM FIRMA_VERGI WHERE VKN_TCKN='1234567890'";
    QStringList shownAfterConflict;
    bool closed = false;
    inEditor("SpeedButton1", [&](TFirmaKayit *editor) {
        QCOMPARE(FirmsFixture::box(editor, "EditVergiDairesi")->text(), QString("Ulus"));
        // Another workstation changes the tax office and postal code after the editor loaded them.
        m_fx->exec("UPDATE FIRMA_VERGI SET VERGI_DAIRESI='Kızılbey', POSTA_KODU='06050'");
        FirmsFixture::type(editor, "EditTelefon", "0312 222");
        FirmsFixture::type(editor, "EditVergiDairesi", "Maltepe");
        FirmsFixture::type(editor, "EditIlce", "Çankaya");
        // The tax office box collides, and the phone change is refused along with it, since the
        // firm and its tax details are written together.
        FirmsFixture::click(editor, "SPED_BTN_1");
        QCOMPARE(m_fx->stored("SELECT TELEFON FROM FIRMALAR WHERE YETKILI='Ali'").toString(), QString("0312 111"));
        // After the conflict, the tax office and postal code boxes show the stored values, while
        // the district and phone the user typed stay.
        for (const char *name : {"EditVergiDairesi", "EditIlce", "EditPostaKodu", "EditTelefon"})
            shownAfterConflict << FirmsFixture::box(editor, name)->text();
        // The second save writes the user's remaining changes over the refreshed values.
        FirmsFixture::click(editor, "SPED_BTN_1");
        closed = !editor->isVisible();
    });
    QCOMPARE(m_fx->dialogs().errors(), QStringList{Dataset::StaleRowMessage});
    QCOMPARE(shownAfterConflict, (QStringList{"Kızılbey", "Çankaya", "06050", "0312 222"}));
    QVERIFY(closed);
    QCOMPARE(m_fx->stored("SELECT TELEFON FROM FIRMALAR WHERE YETKILI='Ali'").toString(), QString("0312 222"));
    // The other workstation's tax office stays, and the district and phone typed by the user are
    // stored.
    QCOMPARE(m_fx->stored("SELECT VERGI_DAIRESI" + where).toString(), QString("Kızılbey"));
    QCOMPARE(m_fx->stored("SELECT ILCE" + where).toString(), QString("Çankaya"));
    // IL was never changed, so the seeded value stays.
    QCOMPARE(m_fx->stored("SELECT IL" + where).toString(), QString("Ankara"));

    // Tax details the database refuses keep the new firm out too.
    m_fx->dialogs().clear();
    // A refused insert into FIRMA_VERGI has to keep the new FIRMALAR row out as well.
    m_fx->db().refuseWrites("FIRMA_VERGI", "INSERT");
    bool open = false;
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        fill(editor, {"Kuzey Un", "Kaan"});
        FirmsFixture::type(editor, "EditVknTckn", "0123456789");
        FirmsFixture::click(editor, "SPED_BTN_1");
        open = editor->isVisible();
        editor->reject();
    });
    QVERIFY(open);
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Kuzey Un'"), 0);
}

// A wrong tax number is refused with the name of its box; nothing is stored.
void TestFirmalar::wrongTaxNumberIsRefused()
{
    openList();
    inEditor("SpeedButton2", [&](TFirmaKayit *editor) {
        fill(editor, {"Kuzey Un", "Kaan"});
        // The status label reacts while the number is typed, before any save.
        FirmsFixture::type(editor, "EditVknTckn", "1234567891");
        QCOMPARE(FirmsFixture::find<QLabel>(editor, "LabelVknTcknDurum")->text(), QString("Hatalı numara"));
        FirmsFixture::click(editor, "SPED_BTN_1");
        editor->reject();
    });
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    // The error names the box by its caption in quotes.
    QVERIFY(m_fx->dialogs().errors().first().contains("\"VKN / TCKN\""));
    // The refused firm is not stored.
    QCOMPARE(m_fx->count("FIRMALAR", "FIRMA_ADI='Kuzey Un'"), 0);
}

QTEST_MAIN(TestFirmalar)
#include "tst_firmalar.moc"
