/*
 * Qt Test cases for the accounts screen. Each test builds its own UsersFixture on a fresh database
 * and drives the widgets by object name. Every case checks both what the grid and boxes show and
 * what KULLANICILAR and the permission tables hold. Several cases then close the screen and log in
 * again through the program, to prove that the stored name and password hash work end to end.
 * Scripted dialogs answer questions and record messages, errors and opened screens, so each count
 * asserted below adds up over the whole test.
 */
#include "UsersFixture.h"

#include "DataGrid.h"
#include "GridModel.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "TDM.h"
#include "TKullaniciHesaplari.h"
#include "TKullaniciYetkileri.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

class TestKullaniciHesaplari : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndSafeEntry();
    void addTable_data();
    void addTable();
    void addedAccountLogsInWithExactlyItsText_data();
    void addedAccountLogsInWithExactlyItsText();
    void twoAccountsMayShareALoginName();
    void passwordCellShowsAMaskAndTakesANewPassword();
    void newPasswordsHaveAtLeastEightCharacters();
    void deleteAsksFirstAndLeavesPermissionsBehind();
    void doubleClickOpensTheEditorOfTheRow();
    void databaseErrorsKeepWhatWasTyped();
    void ayarlarIsGatedAndOpensTheAccounts();
};

namespace {

// Turns the Latin-1 name into a QString for the fixture's lookup.
QLineEdit *box(const QWidget *screen, const char *name)
{
    return ScreenFixture::find<QLineEdit>(screen, QString::fromLatin1(name));
}

// Reads SIFRE straight from the database, because the grid shows only a mask. Gives an empty
// QString when no row matches.
QString storedPassword(UsersFixture &fx, const QString &name)
{
    QSqlQuery query(fx.app.db.checkConnection());
    query.prepare(QStringLiteral("SELECT SIFRE FROM KULLANICILAR WHERE KULLANICI_ADI=?"));
    query.addBindValue(name);
    query.exec();
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

void TestKullaniciHesaplari::layoutAndSafeEntry()
{
    UsersFixture fx;
    // One seeded account, so the grid has a row to list at the end.
    fx.app.addUser("ali", AppFixture::hashed("eski"), "Kullanıcı", "Ali");
    TKullaniciHesaplari *screen = fx.openAccounts();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Kullanıcı Hesapları"));
    // Neither the minimize hint nor the maximize hint may be set.
    QVERIFY(!(screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto *kind = ScreenFixture::find<QComboBox>(screen, "ComTuru");
    QCOMPARE(ScreenFixture::items(kind), (QStringList{"Kullanıcı", "Firma"}));
    QCOMPARE(kind->currentText(), QStringLiteral("Kullanıcı"));
    QVERIFY(!kind->isEditable());

    // The entry boxes stand left to right in the panel, the three icon buttons after them.
    QStringList order{"ComTuru", "EditKullaniciAdi", "EditKullaniciSifre", "EditGorunenAd", "SpeedButton1",
                      "SpeedButton2", "SpeedButton3"};
    // Each widget must sit strictly left of the next one, and a failure names the widget that is
    // out of place.
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(ScreenFixture::find<QWidget>(screen, order[i - 1])->x() < ScreenFixture::find<QWidget>(screen, order[i])->x(),
                 qPrintable(order[i]));
    for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        auto *button = ScreenFixture::find<QToolButton>(screen, name);
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->isVisible());
    }
    // The designer button opens the report designer on the program's report object,
    // holding the template loaded last (here, none yet: the firm layout).
    auto *designer = ScreenFixture::find<QToolButton>(screen, "SpeedButton3");
    QCOMPARE(designer->toolTip(), QStringLiteral("Rapor Tasarımı"));
    QString opened;
    // The handler records which dialog ran and rejects it, so the designer never really opens.
    fx.app.dialogs.onExec([&](QDialog *dialog) {
        opened = dialog->objectName();
        return int(QDialog::Rejected);
    });
    designer->click();
    QCOMPARE(opened, QStringLiteral("frxDesigner1"));

    // The password box masks what is typed and takes no more than the login window does.
    QLineEdit *password = box(screen, "EditKullaniciSifre");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The box holds 12 characters: "çok-uzun-bir-şifre" is cut to "çok-uzun-bir", and all 12 show
    // as asterisks.
    ScreenFixture::retype(password, "çok-uzun-bir-şifre");
    QCOMPARE(password->text(), QStringLiteral("çok-uzun-bir"));
    QCOMPARE(password->displayText(), QString(12, QLatin1Char('*')));
    QCOMPARE(box(screen, "EditKullaniciAdi")->maxLength(), 255);
    QCOMPARE(box(screen, "EditGorunenAd")->maxLength(), 255);

    DataGrid *grid = fx.accountGrid();
    QStringList captions;
    // Walks the columns in visual order and maps each to its logical section, so moved columns are
    // compared as displayed and hidden ones are skipped.
    for (int visual = 0; visual < grid->model()->columnCount(); ++visual) {
        const int section = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(section))
            captions << grid->model()->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, (QStringList{"Türü", "Kullanıcı Adı", "Şifre", "Görünen Ad"}));
    QCOMPARE(ScreenFixture::listed(grid, "KULLANICI_ADI"), QStringList{"ali"});
}

void TestKullaniciHesaplari::addTable_data()
{
    // Rows with an empty field must be refused silently. The spaces row proves that no field is
    // trimmed.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("added");

    QTest::newRow("staff user") << "Kullanıcı" << "veli" << "Parola-1" << "Veli Demir" << true;
    QTest::newRow("firm user") << "Firma" << "anka" << "p'Parola" << "Anka Tekstil" << true;
    QTest::newRow("texts kept with their spaces") << "Kullanıcı" << " ali " << " x-parola " << " Ali " << true;
    QTest::newRow("no login name") << "Kullanıcı" << "" << "Parola-1" << "Veli Demir" << false;
    QTest::newRow("no password") << "Kullanıcı" << "veli" << "" << "Veli Demir" << false;
    QTest::newRow("no display name") << "Firma" << "veli" << "Parola-1" << "" << false;
}

void TestKullaniciHesaplari::addTable()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, displayName);
    QFETCH(bool, added);

    UsersFixture fx;
    TKullaniciHesaplari *screen = fx.openAccounts();
    fx.addAccount(type, name, password, displayName);
    // Neither an accepted nor a refused entry may show any dialog.
    QVERIFY(fx.app.dialogs.shown().isEmpty());

    if (!added) {
        // When refused, nothing is stored, the grid stays empty and the boxes keep what was typed.
        QCOMPARE(fx.count("KULLANICILAR"), 0);
        QCOMPARE(fx.accountGrid()->model()->rowCount(), 0);
        QCOMPARE(box(screen, "EditKullaniciAdi")->text(), name);
        QCOMPARE(box(screen, "EditKullaniciSifre")->text(), password);
        QCOMPARE(box(screen, "EditGorunenAd")->text(), displayName);
        return;
    }
    QCOMPARE(fx.count("KULLANICILAR"), 1);
    QCOMPARE(fx.stored("SELECT KULLANICI_ADI FROM KULLANICILAR").toString(), name);
    QCOMPARE(fx.stored("SELECT TURU FROM KULLANICILAR").toString(), type);
    QCOMPARE(fx.stored("SELECT GORUNEN_AD FROM KULLANICILAR").toString(), displayName);
    const QString hash = fx.stored("SELECT SIFRE FROM KULLANICILAR").toString();
    // The password is stored only as a hash that differs from the text and verifies against it.
    QVERIFY(hash != password);
    QVERIFY(PasswordHash::verify(hash, password));
    // No permission row yet: the editor makes it when first opened.
    QCOMPARE(fx.count("KullaniciYetkileri"), 0);

    QCOMPARE(ScreenFixture::listed(fx.accountGrid(), "KULLANICI_ADI"), QStringList{name});
    QCOMPARE(ScreenFixture::listed(fx.accountGrid(), "SIFRE"), QStringList{GridModel::SecretMask});
    // After a successful add the boxes are emptied and the type goes back to "Kullanıcı", even
    // when "Firma" was chosen.
    for (const char *name : {"EditKullaniciAdi", "EditKullaniciSifre", "EditGorunenAd"})
        QVERIFY2(box(screen, name)->text().isEmpty(), name);
    QCOMPARE(ScreenFixture::find<QComboBox>(screen, "ComTuru")->currentText(), QStringLiteral("Kullanıcı"));
}

void TestKullaniciHesaplari::addedAccountLogsInWithExactlyItsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("displayName");

    QTest::newRow("quotes and SQL characters") << "o'neil \"x\" %_--;" << "a'b\"%_-;" << "O'Neil; %_-- \"Ltd\"";
    QTest::newRow("Turkish letters") << "Işıl Güçlü" << "ıİşŞğĞüÜöÖçÇ" << "Işıl Güçlü (Muhasebe)";
    // "Ş'%_ğ" has 5 characters, so 51 repeats give 255. The display name is 127 × 2 + 1 = 255,
    // which is exactly each box's maxLength.
    const QString longName = QString("Ş'%_ğ").repeated(51);
    QTest::newRow("255 characters") << longName << "'%_ĞÜŞİÖÇ-;12" << QString("Ö\"").repeated(127) + "x";
}

void TestKullaniciHesaplari::addedAccountLogsInWithExactlyItsText()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, displayName);
    // The password box keeps only MaxTypedLength characters, so this is what was really stored and
    // what must log in.
    const QString typed = password.left(PasswordHash::MaxTypedLength);

    UsersFixture fx;
    fx.openAccounts();
    fx.addAccount("Firma", name, password, displayName);
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    QCOMPARE(fx.stored("SELECT KULLANICI_ADI FROM KULLANICILAR").toString(), name);
    QCOMPARE(fx.stored("SELECT GORUNEN_AD FROM KULLANICILAR").toString(), displayName);
    fx.closeAccounts();

    // "#" plus the typed text without its last character keeps within the length limit but differs
    // from the first character on, so the login is refused with the credentials message.
    fx.loginAgain(name, "#" + typed.left(PasswordHash::MaxTypedLength - 1));
    QCOMPARE(fx.app.dialogs.messages(), QStringList{TKullaniciGiris::WrongCredentialsMessage});
    // A name short by one character must also fail, which makes a second message and leaves DM
    // without a user.
    fx.app.login(name.left(name.size() - 1), typed);
    QCOMPARE(fx.app.dialogs.messages().size(), 2);
    QVERIFY(DM->KKullanci.isEmpty());

    // Only the exact name and typed text log in, loading the display name and type and showing the
    // home page.
    fx.app.login(name, typed);
    QCOMPARE(DM->KKullanci, name);
    QCOMPARE(DM->KGorunenAd, displayName);
    QCOMPARE(DM->KTuru, QStringLiteral("Firma"));
    QVERIFY(fx.app.shell().anasayfa().isVisible());
}

void TestKullaniciHesaplari::twoAccountsMayShareALoginName()
{
    UsersFixture fx;
    fx.openAccounts();
    fx.addAccount("Kullanıcı", "ortak", "birinci-1", "Birinci");
    fx.addAccount("Firma", "ortak", "ikinci-2", "İkinci");
    // Both rows are kept under the same login name. The second password then logs in to the second
    // account, as its display name shows.
    QCOMPARE(fx.count("KULLANICILAR", "KULLANICI_ADI='ortak'"), 2);
    QCOMPARE(ScreenFixture::listed(fx.accountGrid(), "GORUNEN_AD"), (QStringList{"Birinci", "İkinci"}));
    fx.closeAccounts();

    fx.loginAgain("ortak", "ikinci-2");
    QCOMPARE(DM->KGorunenAd, QStringLiteral("İkinci"));
}

void TestKullaniciHesaplari::passwordCellShowsAMaskAndTakesANewPassword()
{
    UsersFixture fx;
    fx.app.addUser("ali", AppFixture::hashed("eski-1"), "Kullanıcı", "Ali");
    // An account without a password shows an empty cell rather than the mask.
    fx.app.addUser("bos", QString(), "Kullanıcı", "Şifresiz");
    fx.openAccounts();
    DataGrid *grid = fx.accountGrid();
    const QString stored = storedPassword(fx, "ali");

    // No role of the cell hands out the stored value.
    QCOMPARE(ScreenFixture::listed(grid, "SIFRE"), (QStringList{GridModel::SecretMask, QString()}));
    const QModelIndex cell = grid->cellIndex(0, "SIFRE");
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::UserRole), int(Qt::ToolTipRole)})
        QVERIFY(!cell.data(role).toString().contains(stored.mid(10, 20)));

    // F2 opens the cell's editor. Characters are sent one by one as text events so that letters
    // like Ş arrive as typed, and Return commits the edit.
    auto editCell = [&](const QString &text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->cellIndex(0, "SIFRE"));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));
        QVERIFY(editor->text().isEmpty()); // the editor starts empty
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QCOMPARE(editor->maxLength(), PasswordHash::MaxTypedLength);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
    };

    // An empty text keeps the password.
    editCell(QString());
    // Committing an empty editor still posts without error and leaves the hash untouched.
    QVERIFY(grid->postPendingEdit());
    QCOMPARE(storedPassword(fx, "ali"), stored);

    editCell("yeni'Şifre");
    QCOMPARE(ScreenFixture::listed(grid, "SIFRE").first(), GridModel::SecretMask);
    fx.closeAccounts(); // closing the screen stores the row
    QVERIFY(fx.app.dialogs.shown().isEmpty());
    const QString changed = storedPassword(fx, "ali");
    // The new value is neither the old hash nor the plain text, so a fresh hash was stored.
    QVERIFY(changed != stored && changed != "yeni'Şifre");

    // The old password is now refused and the new one logs in.
    fx.loginAgain("ali", "eski-1");
    QCOMPARE(fx.app.dialogs.messages(), QStringList{TKullaniciGiris::WrongCredentialsMessage});
    fx.app.login("ali", "yeni'Şifre");
    QCOMPARE(DM->KKullanci, QStringLiteral("ali"));
}

void TestKullaniciHesaplari::newPasswordsHaveAtLeastEightCharacters()
{
    UsersFixture fx;
    fx.app.addUser("ali", AppFixture::hashed("eski-sifre"), "Kullanıcı", "Ali");
    TKullaniciHesaplari *screen = fx.openAccounts();
    DataGrid *grid = fx.accountGrid();
    const QString stored = storedPassword(fx, "ali");

    // Adding: seven characters are refused with the reason, and the boxes keep what was typed.
    fx.addAccount("Firma", "veli", "1234567", "Veli");
    QCOMPARE(fx.app.dialogs.messages(), QStringList{PasswordHash::TooShortMessage});
    QCOMPARE(fx.count("KULLANICILAR"), 1);
    QCOMPARE(box(screen, "EditKullaniciSifre")->text(), QStringLiteral("1234567"));
    ScreenFixture::retype(box(screen, "EditKullaniciSifre"), "12345678");
    // After retyping eight characters, the same add button stores veli.
    QTest::mouseClick(ScreenFixture::find<QToolButton>(screen, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(fx.count("KULLANICILAR"), 2);
    QVERIFY(PasswordHash::verify(storedPassword(fx, "veli"), "12345678"));

    // The password cell: a short one is refused and the stored one stays.
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(0, "SIFRE"));
    QTest::keyClick(grid, Qt::Key_F2);
    // "kisa-1" has six characters. Its refusal is the second TooShortMessage and is not counted as
    // an error.
    QTest::keyClicks(QApplication::focusWidget(), "kisa-1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fx.app.dialogs.messages(), QStringList(2, PasswordHash::TooShortMessage));
    QVERIFY(fx.app.dialogs.errors().isEmpty());
    // Escape drops the refused edit, so closing the screen stores nothing and the old hash stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    fx.closeAccounts();
    QCOMPARE(storedPassword(fx, "ali"), stored);
}

void TestKullaniciHesaplari::deleteAsksFirstAndLeavesPermissionsBehind()
{
    UsersFixture fx;
    TKullaniciHesaplari *screen = fx.openAccounts();
    auto *remove = ScreenFixture::find<QToolButton>(screen, "SpeedButton2");

    // On an empty list the question still comes, then nothing happens.
    fx.app.dialogs.answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.questions().size(), 1);
    const ScriptedDialogs::Shown asked = fx.app.dialogs.shown().first();
    QCOMPARE(asked.caption, QStringLiteral("UYARI!"));
    QCOMPARE(asked.text, QStringLiteral("Seçili Kaydı Silmek İstediğinizden Eminmisiniz !\nOnaylıyormusunuz?"));
    QCOMPARE(asked.icon, Dialogs::Icon::Information);
    QVERIFY(fx.app.dialogs.errors().isEmpty());
    fx.closeAccounts();

    const qint64 ali = fx.app.addUser("ali", AppFixture::hashed("a"), "Kullanıcı", "Ali");
    fx.app.addUser("veli", AppFixture::hashed("v"), "Kullanıcı", "Veli");
    // The permission row and the firm link show what a delete leaves behind.
    fx.app.addPermissions(ali, {{"KAyarlar", "Evet"}});
    fx.app.db.exec(QStringLiteral("INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (%1, 1)").arg(ali));
    screen = fx.openAccounts();
    remove = ScreenFixture::find<QToolButton>(screen, "SpeedButton2");
    DataGrid *grid = fx.accountGrid();
    grid->setCurrentIndex(grid->cellIndex(0, "KULLANICI_ADI"));

    // Answering no keeps both accounts.
    fx.app.dialogs.answer(false);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fx.count("KULLANICILAR"), 2);

    fx.app.dialogs.answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(ScreenFixture::listed(grid, "KULLANICI_ADI"), QStringList{"veli"});
    QCOMPARE(fx.count("KULLANICILAR", QStringLiteral("KIMLIK=%1").arg(ali)), 0);
    QCOMPARE(fx.count("KULLANICILAR"), 1);
    // Only the account row goes. Its permission row and firm link remain.
    QCOMPARE(fx.count("KullaniciYetkileri", QStringLiteral("KullaniciNo='%1'").arg(ali)), 1);
    QCOMPARE(fx.count("KullaniciFirmalar", QStringLiteral("KullaniciNo=%1").arg(ali)), 1);
    // Three questions in all: the empty list, the refused delete and the accepted delete.
    QCOMPARE(fx.app.dialogs.questions().size(), 3);
    QVERIFY(fx.app.dialogs.errors().isEmpty());
}

void TestKullaniciHesaplari::doubleClickOpensTheEditorOfTheRow()
{
    UsersFixture fx;
    fx.openAccounts();
    fx.doubleClickAccount(0, "KULLANICI_ADI");
    // An empty grid gets a click on its blank area, and no screen opens.
    QVERIFY(fx.app.dialogs.screens().isEmpty()); // an empty list opens nothing

    fx.app.addUser("ali", AppFixture::hashed("a"), "Kullanıcı", "Ali");
    fx.closeAccounts();
    // Reopening lists ali from the database, so the account added next is row 1.
    fx.openAccounts();
    // An account added here opens at once with the identity the database gave it.
    fx.addAccount("Kullanıcı", "yeni", "parola12", "Yeni Kullanıcı");
    const QString newId = fx.stored("SELECT KIMLIK FROM KULLANICILAR WHERE KULLANICI_ADI='yeni'").toString();
    QString editedNo;
    // Double-clicks on both the type cell and the password cell open the editor of row 1 with the
    // identity the database gave it. The handler closes the editor and rejects it.
    for (const QString field : {"TURU", "SIFRE"}) {
        fx.doubleClickAccount(1, field, [&](QDialog *screen) {
            auto *editor = qobject_cast<TKullaniciYetkileri *>(screen);
            editedNo = editor->KKunllaniciNo;
            editor->close();
            return int(QDialog::Rejected);
        });
        QCOMPARE(editedNo, newId);
    }
    QCOMPARE(fx.app.dialogs.screens(), (QStringList{"TKullaniciYetkileri", "TKullaniciYetkileri"}));
    // A double-click opens no password editor.
    QVERIFY(!fx.accountGrid()->hasOpenEditor());
    // Two openings leave a single permission row for the new account.
    QCOMPARE(fx.count("KullaniciYetkileri"), 1);
    QCOMPARE(fx.stored("SELECT KullaniciNo FROM KullaniciYetkileri").toString(), newId);
}

void TestKullaniciHesaplari::databaseErrorsKeepWhatWasTyped()
{
    UsersFixture fx;
    fx.app.addUser("ali", AppFixture::hashed("eski"), "Kullanıcı", "Ali");
    TKullaniciHesaplari *screen = fx.openAccounts();
    DataGrid *grid = fx.accountGrid();

    // A refused INSERT shows one error naming the refusal, adds no row and keeps the type and
    // boxes as typed, so clicking add again after allowing writes stores veli.
    fx.app.db.refuseWrites("KULLANICILAR", "INSERT");
    fx.addAccount("Firma", "veli", "parola12", "Veli");
    QCOMPARE(fx.app.dialogs.errors().size(), 1);
    QVERIFY(fx.app.dialogs.errors().first().contains(UsersFixture::Refusal));
    QCOMPARE(fx.count("KULLANICILAR"), 1);
    QCOMPARE(ScreenFixture::listed(grid, "KULLANICI_ADI"), QStringList{"ali"});
    QCOMPARE(ScreenFixture::find<QComboBox>(screen, "ComTuru")->currentText(), QStringLiteral("Firma"));
    QCOMPARE(box(screen, "EditKullaniciAdi")->text(), QStringLiteral("veli"));
    QCOMPARE(box(screen, "EditKullaniciSifre")->text(), QStringLiteral("parola12"));
    QCOMPARE(box(screen, "EditGorunenAd")->text(), QStringLiteral("Veli"));
    fx.app.db.allowWrites("KULLANICILAR", "INSERT");
    QTest::mouseClick(ScreenFixture::find<QToolButton>(screen, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(ScreenFixture::listed(grid, "KULLANICI_ADI"), (QStringList{"ali", "veli"}));

    // A refused DELETE, even after a yes, gives the second error and keeps both rows.
    fx.app.db.refuseWrites("KULLANICILAR", "DELETE");
    grid->setCurrentIndex(grid->cellIndex(0, "KULLANICI_ADI"));
    fx.app.dialogs.answer(true);
    QTest::mouseClick(ScreenFixture::find<QToolButton>(screen, "SpeedButton2"), Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.errors().size(), 2);
    QCOMPARE(ScreenFixture::listed(grid, "KULLANICI_ADI"), (QStringList{"ali", "veli"}));
    QCOMPARE(fx.count("KULLANICILAR"), 2);

    // A refused password change keeps the screen open with the change, until it can be stored.
    const QString stored = storedPassword(fx, "ali");
    fx.app.db.refuseWrites("KULLANICILAR", "UPDATE");
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(0, "SIFRE"));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "yeni-sifre");
    // The refused UPDATE is the third error. Closing then retries it, fails with a fourth error
    // and keeps the screen open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // leaving the row tries to store it
    QCOMPARE(fx.app.dialogs.errors().size(), 3);
    QVERIFY(!screen->close());
    QCOMPARE(fx.app.dialogs.errors().size(), 4);
    QVERIFY(fx.app.dialogs.errors().last().contains(UsersFixture::Refusal));
    QVERIFY(screen->isVisible());
    QCOMPARE(storedPassword(fx, "ali"), stored);
    // Once updates are allowed, closing stores the new hash and succeeds.
    fx.app.db.allowWrites("KULLANICILAR", "UPDATE");
    QVERIFY(screen->close());
    QVERIFY(PasswordHash::verify(storedPassword(fx, "ali"), "yeni-sifre"));
}

void TestKullaniciHesaplari::ayarlarIsGatedAndOpensTheAccounts()
{
    UsersFixture fx;
    // The new user is the only account in the database.
    fx.app.loginAsNewUser("Kullanıcı");
    auto *button = fx.app.control<QToolButton>("spd_Ayarlar");
    QVERIFY(button->isEnabled());

    // With the KAyarlar flag off, the click shows the refusal message and opens no screen.
    DM->setFlag("KAyarlar", Permissions::No);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.messages(), QStringList{Permissions::RefusalMessage});
    QVERIFY(fx.app.dialogs.screens().isEmpty());

    DM->setFlag("KAyarlar", Permissions::Yes);
    QStringList listed;
    // The accounts screen runs as a dialog, so its grid is read inside the handler while it is
    // open.
    fx.app.dialogs.onExec([&](QDialog *screen) {
        listed = ScreenFixture::listed(ScreenFixture::find<DataGrid>(screen, "cxGridDBTableView1"), "KULLANICI_ADI");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fx.app.dialogs.screens(), QStringList{"TKullaniciHesaplari"});
    QCOMPARE(listed, QStringList{"kullanici"});
}

QTEST_MAIN(TestKullaniciHesaplari)
#include "tst_kullanicihesaplari.moc"
