/*
 * Exercises the user-permissions editor (TKullaniciYetkileri) through a UsersFixture. Each test
 * seeds accounts, permission rows and firms in the fixture database, then opens the editor for one
 * account. It drives the editor's selectors, firm list and close routes, then checks the stored
 * KullaniciYetkileri and KullaniciFirmalar rows and the dialogs the fixture recorded. The
 * Selectors table sets each selector's object name, caption and tab order, and the layout,
 * defaults and login tests all share it. Several tests change the database between opening and
 * closing, because closing is when the editor writes.
 */
#include "UsersFixture.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "Permissions.h"
#include "TDM.h"
#include "TKullaniciHesaplari.h"
#include "TKullaniciYetkileri.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Qt Test runs each private slot as one test case; a slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestKullaniciYetkileri : public QObject
{
    Q_OBJECT

private slots:
    void selectorsCaptionsAndFocusOrder();
    void firstOpeningCreatesOneEmptyRowThatRefusesEverything();
    void storedFlagsShownIgnoringCase_data();
    void storedFlagsShownIgnoringCase();
    void everyClosingStoresTheSelectors_data();
    void everyClosingStoresTheSelectors();
    void failedStoreKeepsTheWindowOpen();
    void firmsAreAssignedAndRemoved();
    void permissionChangeTakesEffectAtTheNextLogin();
    void flagChangedElsewhereIsNotRestored();
    void accountDeletedElsewhereGetsNoPermissionRow();
};

namespace {

// Selectors in focus order with their captions.
const QList<std::pair<QString, QString>> Selectors = {
    {"ComKAracListesi", "Araç Listesi Görür"},
    {"ComKAracKayitEkle", "Araç Kayıt Ekler"},
    {"ComKAracKayitSil", "Araç Kayıt Siler"},
    {"ComKAracKayitDuzenle", "Araç Kayıt Düzenler"},
    {"ComKFirmaListesi", "Firma Listesi"},
    {"ComKFirmaKayitEkle", "Firma Kayıt Ekler"},
    {"ComKFirmaSil", "Firma Kayıt Siler"},
    {"ComKFirmaDuzenle", "Firma Kayıt Düzenler"},
    {"ComProjeler", "Firma Proje İşlemleri"},
    {"KNakitGirisCikisListe", "Nakit Giriş Çıkış Liste"},
    {"ComKNakitGirisCikisEkle", "Nakit Giriş Çıkış Ekler"},
    {"KNakitGirisCikisSil", "Nakit Giriş Çıkış Siler"},
    {"KNakitGirisCikisYazdir", "Nakit Giriş Çıkış Döküm Alır"},
    {"ComKPuantajOdemeOnay", "Puantaj Ödeme Onay"},
    {"ComKPuantajListe", "Pauntaj Listeler"},
    {"ComKPuantajOnay", "Puantaj Onaylar"},
    {"ComKPuantajEkle", "Puantaj Ekler"},
    {"ComKPuantajDuzenle", "Pauntaj Düzenler"},
    {"ComKPuantajSil", "Pauntaj Siler"},
    {"ComboKPuantajArabaciFiyatiGor", "Pauntaj Arabacı Fiyatı Görür"},
    {"ComKPuantajFirmaFiyatiGor", "Pauntaj Firma Fiyatı Görür"},
    {"ComKPuantajFirmaYazdir", "Pauntaj Firma Dökümü Alır"},
    {"ComKPuantajArabaciYazdir", "Pauntaj Arabacı Dökümü Alır"},
    {"ComAyarlar", "Ayarlar Girebilir"},
};

QComboBox *selector(const QWidget *editor, const QString &name)
{
    return ScreenFixture::find<QComboBox>(editor, name);
}

// findText gives -1 for an item the combo lacks, and setCurrentIndex(-1) clears the selection, so
// an unknown text leaves the selector empty instead of failing.
void choose(const QWidget *editor, const QString &name, const QString &item)
{
    QComboBox *combo = selector(editor, name);
    combo->setCurrentIndex(combo->findText(item));
}

QString storedFlag(UsersFixture &fx, qint64 user, const QString &flag)
{
    // The flag is placed as the column name and the account number as a quoted literal in the
    // WHERE clause.
    const QVariant value = fx.stored(QStringLiteral("SELECT %1 FROM KullaniciYetkileri WHERE KullaniciNo='%2'").arg(flag).arg(user));
    // A NULL column maps to "<NULL>" so the tests can tell a never-written flag from an empty
    // string. A freshly created row holds NULLs, while a closed editor writes empty text for unset
    // selectors.
    return value.isNull() ? QStringLiteral("<NULL>") : value.toString();
}

} // namespace

void TestKullaniciYetkileri::selectorsCaptionsAndFocusOrder()
{
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    auto editor = fx.openEditor(user);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Kullanıcı Yetkileri"));
    // Selectors has 24 entries, so this leaves room for exactly one more combo box.
    QCOMPARE(editor->findChildren<QComboBox *>().size(), 25); // the selectors and the firm list

    for (const auto &[name, caption] : Selectors) {
        QComboBox *combo = selector(editor.get(), name);
        QCOMPARE(ScreenFixture::items(combo), (QStringList{"Evet", "Hayır"}));
        QVERIFY(!combo->isEditable());
        QLabel *label = nullptr;
        // The caption is found through its buddy, which ties it to its selector; if several labels
        // share one buddy, the last one found wins.
        for (QLabel *each : editor->findChildren<QLabel *>())
            if (each->buddy() == combo)
                label = each;
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), caption);
        QVERIFY(label->x() + label->width() <= combo->x()); // the caption on its left
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(caption + " is clipped"));
    }
    // Two columns, each top to bottom in table order; the right one skips a row so that
    // "Ayarlar Girebilir" stands level with "Nakit Giriş Çıkış Siler".
    auto at = [&](int i) { return selector(editor.get(), Selectors[i].first)->geometry(); };
    // Indices 0 to 12 (up to "Nakit Giriş Çıkış Döküm Alır") form the left column: each sits lower
    // than the one before and shares the first selector's x.
    for (int i = 1; i < 13; ++i)
        QVERIFY(at(i).y() > at(i - 1).y() && at(i).x() == at(0).x());
    // Indices 13 to 23 form the right column, aligned on index 13's x and strictly descending.
    for (int i = 14; i < 24; ++i)
        QVERIFY(at(i).y() > at(i - 1).y() && at(i).x() == at(13).x());
    // The right column starts past the left column's right edge, so the two never overlap.
    QVERIFY(at(13).x() > at(0).x() + at(0).width());
    QCOMPARE(at(13).y(), at(0).y());
    // Index 22 level with 9 and index 23 level with 11 means the gap falls between 22 and 23,
    // skipping the row of index 10.
    QCOMPARE(at(22).y(), at(9).y());
    QCOMPARE(at(23).y(), at(11).y());

    // Tab walks the selectors in table order.
    QCOMPARE(QApplication::focusWidget(), selector(editor.get(), Selectors[0].first));
    // With 24 selectors this makes 23 Tab presses; wrapping back to the first selector is not
    // checked.
    for (int i = 1; i < Selectors.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), Selectors[i].first);
    }

    auto *grid = ScreenFixture::find<DataGrid>(editor.get(), "cxGridDBTableView1");
    QCOMPARE(grid->model()->headerData(grid->columnOf("FIRMA_ADI"), Qt::Horizontal).toString(),
             QStringLiteral("Firma Ünvanı"));
    // A new account has no assigned firms, so the grid shows its empty-list prompt.
    QCOMPARE(grid->overlayText(), QStringLiteral("Lütfen Kayıt Ekleyiniz"));
    auto *close = ScreenFixture::find<QPushButton>(editor.get(), "SpeedButton1");
    QCOMPARE(close->text(), QStringLiteral("Pencereyi Kapat"));
    // Equal margins on both sides: with x = 8 in a 400-pixel window the button must be 384 wide.
    QCOMPARE(close->width(), editor->width() - 2 * close->x()); // across the window
    editor->close();
}

void TestKullaniciYetkileri::firstOpeningCreatesOneEmptyRowThatRefusesEverything()
{
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("parola"));
    auto editor = fx.openEditor(user);
    // Opening for an account without a permission row creates one silently, without any dialog.
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    QCOMPARE(fx.count("KullaniciYetkileri"), 1);
    for (const QString &flag : Permissions::flagNames())
        QCOMPARE(storedFlag(fx, user, flag), QStringLiteral("<NULL>"));
    for (const auto &[name, caption] : Selectors)
        QCOMPARE(selector(editor.get(), name)->currentIndex(), -1);

    QVERIFY(editor->close());
    QCOMPARE(fx.count("KullaniciYetkileri"), 1);
    for (const QString &flag : Permissions::flagNames())
        QCOMPARE(storedFlag(fx, user, flag), QString());

    // Opening again rewrites the same row.
    editor = fx.openEditor(user);
    // A second open and close reuses the existing row instead of inserting another.
    QVERIFY(editor->close());
    QCOMPARE(fx.count("KullaniciYetkileri"), 1);

    fx.loginAgain("ali", "parola");
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
    // Only enabled launchers are clicked; each click must end in the refusal message rather than a
    // screen.
    for (const char *button : {"spd_Puantaj", "spd_FisKayit", "spd_Araclar", "spd_Firmalar", "spd_Ayarlar"}) {
        auto *launcher = fx.app.control<QToolButton>(button);
        if (launcher->isEnabled())
            QTest::mouseClick(launcher, Qt::LeftButton);
    }
    QVERIFY(!fx.app.dialogs.messages().isEmpty());
    for (const QString &message : fx.app.dialogs.messages())
        QCOMPARE(message, Permissions::RefusalMessage);
    QVERIFY(fx.app.dialogs.screens().isEmpty());
    for (const QString &flag : Permissions::flagNames())
        QVERIFY(!Permissions::allows(DM->flag(flag)));
}

void TestKullaniciYetkileri::storedFlagsShownIgnoringCase_data()
{
    // stored is the text placed in KPuantajOnay; shownIndex is the expected selector index (0 for
    // "Evet", 1 for "Hayır", -1 for none); storedAfterClose is what closing writes back.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QString>("storedAfterClose");

    QTest::newRow("Evet") << "Evet" << 0 << "Evet";
    QTest::newRow("evet") << "evet" << 0 << "Evet";
    QTest::newRow("EVET") << "EVET" << 0 << "Evet";
    QTest::newRow("Hayır") << "Hayır" << 1 << "Hayır";
    QTest::newRow("HAYIR, Turkish capitals") << "HAYIR" << 1 << "Hayır";
    QTest::newRow("unknown text") << "Belki" << -1 << "";
    // Text is not trimmed, so a trailing space prevents a match.
    QTest::newRow("Evet with a space") << "Evet " << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
}

void TestKullaniciYetkileri::storedFlagsShownIgnoringCase()
{
    QFETCH(QString, stored);
    QFETCH(int, shownIndex);
    QFETCH(QString, storedAfterClose);

    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    // KAracListesi is a second, ordinary flag that must survive unchanged next to the case being
    // tested.
    fx.app.addPermissions(user, {{"KPuantajOnay", stored}, {"KAracListesi", "Evet"}});
    auto editor = fx.openEditor(user);
    QCOMPARE(selector(editor.get(), "ComKPuantajOnay")->currentIndex(), shownIndex);
    QCOMPARE(selector(editor.get(), "ComKAracListesi")->currentText(), QStringLiteral("Evet"));
    QVERIFY(editor->close());
    // A matched flag is written back in its canonical spelling, e.g. "evet" shows at index 0 and
    // is stored as "Evet". Unmatched text is replaced by empty text.
    QCOMPARE(storedFlag(fx, user, "KPuantajOnay"), storedAfterClose);
    QCOMPARE(storedFlag(fx, user, "KAracListesi"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QString());
}

void TestKullaniciYetkileri::everyClosingStoresTheSelectors_data()
{
    QTest::addColumn<QString>("how");
    // Each row names one route for closing the editor; all three must store the choices.
    QTest::newRow("Pencereyi Kapat") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestKullaniciYetkileri::everyClosingStoresTheSelectors()
{
    QFETCH(QString, how);
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    fx.app.addPermissions(user, {{"KPuantajSil", "Evet"}, {"KAyarlar", "Hayır"}});
    auto editor = fx.openEditor(user);
    // Selector names do not always mirror column names: ComKFirmaSil writes KFirmaKayitSil and
    // ComAyarlar writes KAyarlar.
    choose(editor.get(), "ComKFirmaSil", "Evet");
    choose(editor.get(), "ComAyarlar", "Evet");
    choose(editor.get(), "ComKPuantajSil", "Hayır");

    if (how == "button")
        QTest::mouseClick(ScreenFixture::find<QPushButton>(editor.get(), "SpeedButton1"), Qt::LeftButton);
    else if (how == "close")
        editor->close();
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    QCOMPARE(storedFlag(fx, user, "KFirmaKayitSil"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KPuantajSil"), QStringLiteral("Hayır"));
    // A flag that was never seeded or chosen still gets written, as empty text.
    QCOMPARE(storedFlag(fx, user, "KPuantajListe"), QString());
}

void TestKullaniciYetkileri::failedStoreKeepsTheWindowOpen()
{
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    fx.app.addPermissions(user, {{"KAyarlar", "Hayır"}});
    auto editor = fx.openEditor(user);
    choose(editor.get(), "ComAyarlar", "Evet");
    choose(editor.get(), "ComKAracListesi", "Hayır");

    // From here the fixture database rejects every UPDATE on the permissions table.
    fx.app.db.refuseWrites("KullaniciYetkileri", "UPDATE");
    // The editor vetoes its own close when the store fails, so QWidget::close returns false and
    // the window stays up.
    QVERIFY(!editor->close());
    QVERIFY(editor->isVisible());
    QCOMPARE(fx.app.dialogs.errors().size(), 1);
    QVERIFY(fx.app.dialogs.errors().first().contains(UsersFixture::Refusal));
    QCOMPARE(selector(editor.get(), "ComAyarlar")->currentText(), QStringLiteral("Evet"));
    QCOMPARE(selector(editor.get(), "ComKAracListesi")->currentText(), QStringLiteral("Hayır"));
    // Neither choice reached the row; KAracListesi is still NULL, so the refused write left no
    // partial change.
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QStringLiteral("Hayır"));
    QCOMPARE(storedFlag(fx, user, "KAracListesi"), QStringLiteral("<NULL>"));

    fx.app.db.allowWrites("KullaniciYetkileri", "UPDATE");
    // The same pending choices are stored by the next close once updates are allowed again.
    QVERIFY(editor->close());
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KAracListesi"), QStringLiteral("Hayır"));
}

void TestKullaniciYetkileri::firmsAreAssignedAndRemoved()
{
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    const qint64 other = fx.app.addUser("veli", AppFixture::hashed("v"));
    // The names include quote characters to exercise escaping, two firms share one name, and a
    // firm starting with "Ç" checks the Turkish sort order.
    fx.app.db.exec("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Bora Gıda'), (2, 'Anka''s \"Tekstil\"'),"
                   " (3, 'Ceylan'), (4, 'Ceylan'), (5, 'Çınar'), (6, 'Zeytin')");
    // Another account's assignment, used to show that removal stays within the edited account.
    fx.app.db.exec(QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%1, 1)").arg(other));
    auto editor = fx.openEditor(user);
    auto *firms = ScreenFixture::find<QComboBox>(editor.get(), "ComFirmalar");
    auto *grid = ScreenFixture::find<DataGrid>(editor.get(), "cxGridDBTableView1");
    auto *assign = ScreenFixture::find<QToolButton>(editor.get(), "SpeedButton2");
    auto *remove = ScreenFixture::find<QToolButton>(editor.get(), "SpeedButton3");
    QVERIFY(!firms->isEditable());
    // In the Turkish alphabet: "Çınar" after "Ceylan", not after "Zeytin".
    QCOMPARE(ScreenFixture::items(firms),
             (QStringList{"", "Anka's \"Tekstil\"", "Bora Gıda", "Ceylan", "Ceylan", "Çınar", "Zeytin"}));
    // The list opens on the leading empty entry.
    QCOMPARE(firms->currentIndex(), 0);
    QCOMPARE(grid->model()->rowCount(), 0);

    // Removing on an empty list asks, then deletes nothing.
    fx.app.dialogs.answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.questions().size(), 1);
    // The question is still asked with no row to remove, and the other account's single row
    // remains.
    QCOMPARE(fx.count("KullaniciFirmalar"), 1);

    auto assignFirm = [&](int item) {
        firms->setCurrentIndex(item);
        QTest::mouseClick(assign, Qt::LeftButton);
    };
    // Assigning the empty entry stores a row with NULL FirmaNo. Duplicate assignments are
    // accepted.
    assignFirm(0);            // no firm
    assignFirm(1);            // Anka twice
    assignFirm(1);
    // Index 4 is the firm with KIMLIK 4, yet the stored FirmaNo is 3, so a chosen name resolves to
    // the first firm of that name.
    assignFirm(4);            // the second "Ceylan" of the list: still the first firm of that name
    QVERIFY(fx.app.dialogs.errors().isEmpty());
    const QString mine = QStringLiteral("KullaniciNo=%1").arg(user);
    // 1 NULL + 2 × firm 2 + 1 × firm 3 = 4 rows for this account.
    QCOMPARE(fx.count("KullaniciFirmalar", mine), 4);
    QCOMPARE(fx.count("KullaniciFirmalar", mine + " AND FirmaNo IS NULL"), 1);
    QCOMPARE(fx.count("KullaniciFirmalar", mine + " AND FirmaNo=2"), 2);
    QCOMPARE(fx.count("KullaniciFirmalar", mine + " AND FirmaNo=3"), 1);
    QStringList listed = ScreenFixture::listed(grid, "FIRMA_ADI");
    // Sorted before comparing, since the grid's row order is not part of the test.
    listed.sort();
    QCOMPARE(listed, (QStringList{"", "Anka's \"Tekstil\"", "Anka's \"Tekstil\"", "Ceylan"}));

    // A refused insert shows the database's message and leaves the list as it was.
    fx.app.db.refuseWrites("KullaniciFirmalar", "INSERT");
    assignFirm(2);
    QCOMPARE(fx.app.dialogs.errors().size(), 1);
    QVERIFY(fx.app.dialogs.errors().first().contains(UsersFixture::Refusal));
    // After the refused insert the grid still shows the four earlier rows.
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(fx.count("KullaniciFirmalar", mine), 4);

    const int ceylan = ScreenFixture::listed(grid, "FIRMA_ADI").indexOf("Ceylan");
    grid->setCurrentIndex(grid->cellIndex(ceylan, "FIRMA_ADI"));
    fx.app.dialogs.answer(false);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fx.count("KullaniciFirmalar", mine), 4);
    // Shown so far: the first removal question, this declined one, and the insert error.
    QCOMPARE(fx.app.dialogs.shown().size(), 3); // the two questions and the error, nothing more

    fx.app.dialogs.answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fx.count("KullaniciFirmalar", mine + " AND FirmaNo=3"), 0);
    QCOMPARE(fx.count("KullaniciFirmalar", mine), 3);
    QVERIFY(!ScreenFixture::listed(grid, "FIRMA_ADI").contains("Ceylan"));
    // 3 rows of this account plus the other account's 1.
    QCOMPARE(fx.count("KullaniciFirmalar"), 4); // the other account's assignment stays
    editor->close();
}

void TestKullaniciYetkileri::permissionChangeTakesEffectAtTheNextLogin()
{
    UsersFixture fx;
    fx.app.loginAsNewUser("Kullanıcı"); // every permission
    const QString admin = DM->KKunllaniciNo;

    // Ayarlar → add "veli" → double-click → refuse "Pauntaj Listeler", allow the rest.
    // The administrator also takes "Ayarlar" away from their own account.
    fx.app.dialogs.onExec([&](QDialog *accounts) {
        auto *screen = qobject_cast<TKullaniciHesaplari *>(accounts);
        ScreenFixture::activate(screen);
        auto *type = ScreenFixture::find<QComboBox>(screen, "ComTuru");
        type->setCurrentIndex(type->findText("Kullanıcı"));
        ScreenFixture::retype(ScreenFixture::find<QLineEdit>(screen, "EditKullaniciAdi"), "veli");
        ScreenFixture::retype(ScreenFixture::find<QLineEdit>(screen, "EditKullaniciSifre"), "Şifre'12");
        ScreenFixture::retype(ScreenFixture::find<QLineEdit>(screen, "EditGorunenAd"), "Veli Demir");
        // SpeedButton1 on the accounts screen adds the account typed in above.
        QTest::mouseClick(ScreenFixture::find<QToolButton>(screen, "SpeedButton1"), Qt::LeftButton);

        auto *grid = ScreenFixture::find<DataGrid>(screen, "cxGridDBTableView1");
        // Each edit installs a handler for the editor that the double-click will open; closing the
        // editor inside the handler makes it store the choices before the handler returns.
        auto edit = [&](int row, const std::function<void(QWidget *)> &choices) {
            fx.app.dialogs.onExec([&](QDialog *editor) {
                choices(editor);
                editor->close();
                return int(QDialog::Rejected);
            });
            doubleClick(grid->viewport(), grid->visualRect(grid->cellIndex(row, "GORUNEN_AD")).center());
        };
        // Row 1 is taken as the newly added account and row 0 as the logged-in administrator.
        edit(1, [](QWidget *editor) {
            for (const auto &[name, caption] : Selectors)
                choose(editor, name, "Evet");
            choose(editor, "ComKPuantajListe", "Hayır");
        });
        edit(0, [](QWidget *editor) { choose(editor, "ComAyarlar", "Hayır"); });
        screen->close();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(fx.app.control<QToolButton>("spd_Ayarlar"), Qt::LeftButton);
    // The accounts screen, then the permissions editor once for each edited row.
    QCOMPARE(fx.app.dialogs.screens(), (QStringList{"TKullaniciHesaplari", "TKullaniciYetkileri", "TKullaniciYetkileri"}));
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    // The logged-in administrator keeps the flags read at login.
    QCOMPARE(DM->flag("KAyarlar"), Permissions::Yes);

    // Flags are read at login, so the new account's choices apply only after logging in.
    fx.loginAgain("veli", "Şifre'12");
    QCOMPARE(DM->KGorunenAd, QStringLiteral("Veli Demir"));
    QTest::mouseClick(fx.app.control<QToolButton>("spd_Puantaj"), Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.messages(), QStringList{Permissions::RefusalMessage});
    // The refused click opened no screen; the list still holds only the three from before.
    QVERIFY(fx.app.dialogs.screens().size() == 3);
    QCOMPARE(DM->flag("KAracListesi"), Permissions::Yes);
    QCOMPARE(DM->flag("KPuantajOdemeOnay"), Permissions::Yes);

    // Clears the recorded dialogs so the administrator's refusal can be checked on its own.
    fx.app.dialogs.clear();
    fx.loginAgain("kullanici", "parola");
    QCOMPARE(DM->KKunllaniciNo, admin);
    // The administrator's own earlier change now applies, so spd_Ayarlar is refused.
    QTest::mouseClick(fx.app.control<QToolButton>("spd_Ayarlar"), Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.messages(), QStringList{Permissions::RefusalMessage});
    QVERIFY(fx.app.dialogs.screens().isEmpty());
}

// A flag changed on another workstation since the editor opened is never restored by its
// closing: closing writes only what differs from what the editor read, where that is still stored.
void TestKullaniciYetkileri::flagChangedElsewhereIsNotRestored()
{
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    fx.app.addPermissions(user, {{"KAyarlar", "Evet"}, {"KPuantajSil", "Evet"}});
    const QString row = QStringLiteral(" WHERE KullaniciNo='%1'").arg(user);
    auto editor = fx.openEditor(user);
    // Another workstation changes KAyarlar after the editor has read the row.
    fx.app.db.exec("UPDATE KullaniciYetkileri SET KAyarlar='Hayır'" + row);
    choose(editor.get(), "ComKPuantajSil", "Hayır");
    QVERIFY(editor->close());
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    // The editor left KAyarlar alone, so the outside "Hayır" survives while its own KPuantajSil
    // change is written.
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QStringLiteral("Hayır"));
    QCOMPARE(storedFlag(fx, user, "KPuantajSil"), QStringLiteral("Hayır"));

    // The same flag chosen on both: reported, the selector shows the stored flag and the
    // user's other choice stays; the next closing stores what the user then chooses.
    editor = fx.openEditor(user);
    // This time the outside change and the user's choice touch the same column.
    fx.app.db.exec("UPDATE KullaniciYetkileri SET KPuantajOnay='Evet'" + row);
    choose(editor.get(), "ComKPuantajOnay", "Hayır");
    choose(editor.get(), "ComKFirmaSil", "Evet");
    // The conflict vetoes the close and stores nothing: KFirmaKayitSil stays empty from the first
    // round.
    QVERIFY(!editor->close());
    QCOMPARE(fx.app.dialogs.errors(), QStringList{Dataset::StaleRowMessage});
    // The conflicting selector is reloaded to the stored value, while the unrelated ComKFirmaSil
    // keeps the user's choice.
    QCOMPARE(selector(editor.get(), "ComKPuantajOnay")->currentText(), QStringLiteral("Evet"));
    QCOMPARE(selector(editor.get(), "ComKFirmaSil")->currentText(), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KPuantajOnay"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KFirmaKayitSil"), QString());
    // Choosing again against the reloaded value lets the next close store both choices.
    choose(editor.get(), "ComKPuantajOnay", "Hayır");
    QVERIFY(editor->close());
    QCOMPARE(storedFlag(fx, user, "KPuantajOnay"), QStringLiteral("Hayır"));
    QCOMPARE(storedFlag(fx, user, "KFirmaKayitSil"), QStringLiteral("Evet"));
    QCOMPARE(storedFlag(fx, user, "KAyarlar"), QStringLiteral("Hayır"));
    QCOMPARE(fx.count("KullaniciYetkileri"), 1);
}

// An account deleted on another workstation gets no permission row: not when its editor
// opens, nor when an editor opened before closes.
void TestKullaniciYetkileri::accountDeletedElsewhereGetsNoPermissionRow()
{
    const QString gone = QStringLiteral("Bu kullanıcı hesabı artık yok; başka bir kullanıcı silmiş olabilir.");
    UsersFixture fx;
    const qint64 user = fx.app.addUser("ali", AppFixture::hashed("a"));
    const qint64 deleted = fx.app.addUser("veli", AppFixture::hashed("v"));
    fx.app.db.exec(QStringLiteral("DELETE FROM KULLANICILAR WHERE KIMLIK=%1").arg(deleted));
    auto editor = fx.openEditor(deleted);
    // The editor closes itself after opening, so the check polls until it is hidden instead of
    // testing once.
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(fx.app.dialogs.errors(), QStringList{gone});
    // Opening for a missing account must not create its permission row.
    QCOMPARE(fx.count("KullaniciYetkileri"), 0);

    editor = fx.openEditor(user);
    // Both the permission row and the account vanish while the editor is open.
    fx.app.db.exec(QStringLiteral("DELETE FROM KullaniciYetkileri WHERE KullaniciNo='%1'").arg(user));
    fx.app.db.exec(QStringLiteral("DELETE FROM KULLANICILAR WHERE KIMLIK=%1").arg(user));
    choose(editor.get(), "ComAyarlar", "Evet");
    // The close still succeeds and the window goes away, but nothing is written and the same
    // message is shown a second time.
    QVERIFY(editor->close());
    QCOMPARE(fx.app.dialogs.errors(), (QStringList{gone, gone}));
    QCOMPARE(fx.count("KullaniciYetkileri"), 0);
}

// QTEST_MAIN creates the QApplication and runs every test slot. The moc include is needed because
// this Q_OBJECT class is declared in the source file.
QTEST_MAIN(TestKullaniciYetkileri)
#include "tst_kullaniciyetkileri.moc"
