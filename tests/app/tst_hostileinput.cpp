/*
 * Drives each editable box and grid cell of the vehicle, firm, project and route, voucher,
 * account, timesheet and extra-entry screens with a fixed list of hostile texts. Each text is
 * saved, and the database is compared with a snapshot taken before. sweep runs that loop for one
 * box: snapshot, clear the dialog record, open the screen, enter the text, save, then hand the
 * text the box really held and the changed rows to judge. judge allows only the swept column (or
 * its listed companions) to change, holding the text as the column keeps it, or a refusal in the
 * program's own words. Search boxes must change nothing and list the one seeded row only when its
 * value literally contains the search.
 */
#include "DataGrid.h"
#include "PasswordHash.h"
#include "SchemaKeys.h"
#include "TAracKayit.h"
#include "TAracKayitEkle.h"
#include "TDM.h"
#include "TEkstraPuantaj.h"
#include "TFirmaKayit.h"
#include "TFirmaProjeKayit.h"
#include "TFirmaProjeleri.h"
#include "TKullaniciHesaplari.h"
#include "TNakitGirisCikis.h"
#include "TNakitGirisCikisEkle.h"
#include "TimesheetFixture.h"
#include "TurkishFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>
#include <memory>

// Text a user may type or paste into any box or grid cell: quotes, SQL wildcards and
// comment marks, a statement separator, a right-to-left mark, emoji, Turkish letters and
// 10,000 characters. Whatever a screen does with it, what is stored is exactly what its
// box held, or the screen says why it stores nothing; nothing else in the database changes.
namespace {

// name labels the failure message; text is what gets typed.
struct Hostile
{
    const char *name;
    QString text;
};

// The pattern is 9 UTF-16 units (the bus emoji takes two), so the loop stops at 1112 repeats,
// 10008 units, and left(10000) keeps 1111 whole patterns plus one 'ş'.
QString tenThousandCharacters()
{
    // Emoji straddle every column's length, so a box cut at its length meets half of one.
    QString text;
    while (text.size() < 10000)
        text += QStringLiteral("ş'%_;-🚌\u200F");
    return text.left(10000);
}

const QVector<Hostile> &hostileTexts()
{
    // Built once; sweep tries the texts in this order, each from a fresh snapshot.
    static const QVector<Hostile> texts = {
        {"quotes", QStringLiteral("O'Brien \"Usta\" `x` \\")},
        {"percent", QStringLiteral("%100 %")},
        {"underscore", QStringLiteral("_a_b_")},
        {"comment", QStringLiteral("x' -- yorum")},
        {"semicolon", QStringLiteral("a'; DELETE FROM ARACLAR; --")},
        {"right-to-left mark", QStringLiteral("\u200Fشركة\u200F 34")},
        {"emoji", QStringLiteral("Servis 🚌 😀")},
        {"turkish letters", QStringLiteral("İĞÜŞÖÇ ığüşöç Iı")},
        {"10,000 characters", tenThousandCharacters()},
    };
    return texts;
}

// Every row of every table, keyed by table and row key.
class Snapshot
{
public:
    // Reads each listed table with SELECT *. Column names are upper-cased so both drivers compare
    // alike; PostgreSQL returns unquoted names in lower case. Rows are keyed by the text of the
    // column SchemaKeys gives for the table. Any table that cannot be read stops the whole run
    // through qFatal.
    static Snapshot take(TestDatabase &db)
    {
        static const QStringList tables = {"FIRMALAR", "PROJELER", "GUZERGAHLAR", "ARACLAR", "tPuantaj",
                                           "NAKIT_HAREKET", "KULLANICILAR", "KullaniciYetkileri",
                                           "KullaniciFirmalar"};
        Snapshot snapshot;
        QSqlQuery query(db.checkConnection());
        for (const QString &table : tables) {
            const QString key = SchemaKeys::keyColumn(table);
            if (!query.exec("SELECT * FROM " + table))
                qFatal("cannot read %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
            while (query.next()) {
                const QSqlRecord record = query.record();
                QVariantMap row;
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i).toUpper(), record.value(i));
                snapshot.m_rows[table.toUpper()].insert(record.value(key).toString(), row);
            }
        }
        return snapshot;
    }

    // Three shapes: an added row (added true, row filled), a removed row (column empty, added
    // false) and a changed cell (column and its new value).
    struct Change
    {
        QString table, key, column; // column empty: a row added or removed
        bool added = false;
        QVariant value;             // the new value, or the added row's value of a column
        QVariantMap row;
    };

    // For each table of this snapshot: rows whose key is new, then cells differing in rows both
    // snapshots hold, then keys only the earlier snapshot had.
    QVector<Change> changesSince(const Snapshot &before) const
    {
        QVector<Change> changes;
        for (auto table = m_rows.begin(); table != m_rows.end(); ++table) {
            const auto old = before.m_rows.value(table.key());
            for (auto row = table->begin(); row != table->end(); ++row) {
                if (!old.contains(row.key())) {
                    changes.push_back({table.key(), row.key(), QString(), true, QVariant(), row.value()});
                    continue;
                }
                const QVariantMap &was = old.value(row.key());
                for (auto cell = row->begin(); cell != row->end(); ++cell)
                    if (was.value(cell.key()) != cell.value() || was.value(cell.key()).isNull() != cell.value().isNull())
                        changes.push_back({table.key(), row.key(), cell.key(), false, cell.value(), {}});
            }
            for (auto row = old.begin(); row != old.end(); ++row)
                if (!table->contains(row.key()))
                    changes.push_back({table.key(), row.key(), QString(), false, QVariant(), {}});
        }
        return changes;
    }

private:
    // Upper-cased table name, then row key text, then upper-cased column to value; QMap keeps keys
    // ordered.
    QHash<QString, QMap<QString, QVariantMap>> m_rows;
};

// Where a box's text goes and how it is kept there.
struct Into
{
    // Text is compared as characters, Number as a Turkish-format number, Hash as a password
    // against its hash; Nothing expects no column at all to change, as with search boxes.
    enum Kind { Text, Number, Hash, Nothing };
    QString table;
    QString column;
    Kind kind = Text;
    // Columns the same save fills from the typed one (a voucher's owner from its plate).
    QStringList alsoWritten = {};
    // What the save makes of the box's text before storing it (spaces out of a plate).
    std::function<QString(const QString &)> normalise = {};
};

// Removes every space, e.g. "34 ABC 12" becomes "34ABC12".
QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// Compares what the save stored with what the box held, after the save's own normalising.
bool holds(const Into &into, const QVariant &stored, const QString &typed)
{
    const QString expected = into.normalise ? into.normalise(typed) : typed;
    switch (into.kind) {
    case Into::Text: {
        // Trailing spaces are cut only while the text is longer than expected, so a typed trailing
        // space still has to be there: expected "ab " against stored "ab   " chops to "ab " and
        // matches.
        QString text = stored.toString();
        // A fixed-width column comes back padded from the server.
        while (text.size() > expected.size() && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text == expected;
    }
    case Into::Number:
        // An empty number box must store NULL rather than 0.
        if (expected.isEmpty())
            return stored.isNull();
        // One is added to both sides because qFuzzyCompare cannot match a value against zero; text
        // that does not parse throws AppError and counts as a mismatch.
        try {
            return qFuzzyCompare(1 + stored.toDouble(), 1 + TurkishFormat::parseNumber(expected));
        } catch (const AppError &) {
            return false;
        }
    case Into::Hash:
        return PasswordHash::verify(stored.toString(), expected);
    // Under Nothing, every stored value is a fault.
    case Into::Nothing:
        return false;
    }
    return false;
}

// Empty when what reached the database is what `typed` allows; else what went wrong.
QString judge(const Into &into, const QString &shownBefore, const QString &typed, const QVector<Snapshot::Change> &changes,
              const ScriptedDialogs &dialogs)
{
    // Gathers every fault instead of stopping at the first, so one failure message names them all.
    QStringList faults;
    // A refusal is a message or an error box in the program's own words; the driver's
    // text (English) means the database refused what the screen let through.
    for (const QString &error : dialogs.errors())
        if (error.contains("ERROR") || error.contains("error") || error.contains("QPSQL") || error.contains("Unable"))
            faults << "the database refused it: " + error.left(300);
    // Only the first matching change is taken as the stored value; a second added row, or a second
    // change to the swept column, falls to the last branch and is reported.
    bool stored = false;
    for (const Snapshot::Change &change : changes) {
        // False under Nothing, so during a search every change at all is reported.
        const bool ourTable = change.table.compare(into.table, Qt::CaseInsensitive) == 0 && into.kind != Into::Nothing;
        if (change.added && ourTable && !stored) {
            stored = true;
            if (!holds(into, change.row.value(into.column.toUpper()), typed))
                faults << QString("new %1 row holds %2").arg(change.table, change.row.value(into.column.toUpper()).toString().left(80));
        } else if (!change.added && !change.column.isEmpty() && ourTable
                   && change.column.compare(into.column, Qt::CaseInsensitive) == 0 && !stored) {
            stored = true;
            if (!holds(into, change.value, typed))
                faults << QString("%1.%2 holds %3").arg(change.table, change.column, change.value.toString().left(80));
        } else if (!(ourTable && !change.column.isEmpty() && into.alsoWritten.contains(change.column, Qt::CaseInsensitive))) {
            faults << QString("also changed: %1 %2 %3").arg(change.table, change.key, change.column.isEmpty() ? "(row)" : change.column);
        }
    }
    // A message alone may go with a stored value; only an error box together with a stored value
    // is a fault.
    const bool refused = !dialogs.messages().isEmpty() || !dialogs.errors().isEmpty();
    if (refused && stored && !dialogs.errors().isEmpty())
        faults << "stored although refused: " + dialogs.errors().join(" | ").left(300);
    // A box left empty (a number box takes none of the text) may store nothing quietly.
    if (into.kind != Into::Nothing && !stored && !refused && typed != shownBefore && !typed.isEmpty())
        faults << QString("nothing stored and nothing said (%1 boxes, %2 questions)")
                      .arg(dialogs.shown().size())
                      .arg(dialogs.questions().join(" | "));
    return faults.join("; ");
}

// The text box of a box or of a typed combo box of a window.
QLineEdit *textBox(const QWidget *window, const QString &name)
{
    // An editable combo's line edit is returned; for a combo that cannot be edited lineEdit() is
    // null, which sweep reports under the text's name.
    QWidget *control = ScreenFixture::find<QWidget>(window, name);
    auto *combo = qobject_cast<QComboBox *>(control);
    return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(control);
}

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a fresh fixture, with vehicle 34ABC12 active and given a make, a
    // voucher for that plate and a second user, so the editors opened below have rows to work on.
    void init();
    void cleanup()
    {
        // The screen is destroyed first, while the fixture it was shown over still exists.
        m_screen.reset();
        m_fx.reset();
    }

    void vehicleEditorBoxes_data();
    void vehicleEditorBoxes();
    void firmEditorBoxes_data();
    void firmEditorBoxes();
    void projectAndRouteBoxes_data();
    void projectAndRouteBoxes();
    void routePriceCells_data();
    void routePriceCells();
    void voucherBoxes_data();
    void voucherBoxes();
    void accountBoxesAndPasswordCell_data();
    void accountBoxesAndPasswordCell();
    void timesheetCells_data();
    void timesheetCells();
    void extraEntryBoxes_data();
    void extraEntryBoxes();
    void searchBoxesStoreNothingAndMatchLiterally_data();
    void searchBoxesStoreNothingAndMatchLiterally();

private:
    // Puts each hostile text into a box of a screen `open` makes and shows, runs `save`,
    // and checks what reached the database. `open` returns the box (a line edit, or a
    // grid cell's editor) once it has typed what else the save needs.
    void sweep(const Into &into, const std::function<QLineEdit *()> &open, const std::function<void()> &save);
    // Types plain values into the boxes a save needs besides the swept one.
    static void fillOthers(const QWidget *window, const QHash<QString, QString> &plain, const QString &swept);
    // Opens the editor of a grid cell with F2 and returns it.
    static QLineEdit *cellEditor(DataGrid *grid, int row, const QString &field);
    // Types the text key by key, a character outside ASCII (an emoji's two halves
    // together) as one key; a long text is pasted.
    static void enter(QLineEdit *box, const QString &text);
    // Takes ownership, destroying the screen shown before, so each new editor a sweep opens
    // disposes of the last one.
    template <typename Screen> Screen *showOwn(Screen *screen)
    {
        m_screen.reset(screen);
        ScreenFixture::show(screen);
        return screen;
    }
    // The voucher with the lowest KIMLIK, as text for the editor's FKimlik.
    QString voucherKimlik() { return m_fx->stored("SELECT MIN(KIMLIK) FROM NAKIT_HAREKET").toString(); }

    std::unique_ptr<TimesheetFixture> m_fx;
    std::unique_ptr<QWidget> m_screen;
};

void HostileInputTest::init()
{
    m_fx = std::make_unique<TimesheetFixture>();
    m_fx->exec("UPDATE ARACLAR SET DURUMU='Aktif', MARKA_MODEL='Isuzu' WHERE PLAKA='34ABC12'");
    m_fx->exec("INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, ARAC_SAHIBI, TUTAR, ODEME_TURU, FIS_TARIHI, ACIKLAMA, FIS_NO,"
               " AY, YIL) VALUES ('Yakıt Fişi', '34ABC12', 'Kemal Usta', 250, 'Nakit', '2026-03-15 00:00:00', 'mazot',"
               " 'F1', 'Mart', '2026')");
    m_fx->exec("INSERT INTO KULLANICILAR (KULLANICI_ADI, SIFRE, TURU, GORUNEN_AD) VALUES"
               " ('mehmet', 'x', 'Kullanıcı', 'Mehmet Kaya')");
}

// Select-all and Backspace empty the box first. Printable ASCII from 0x20 to 0x7e goes as a real
// key click; anything else goes as a press and release carrying its text, a surrogate pair as one.
// So "Servis 🚌" is seven key clicks and one two-unit event.
void HostileInputTest::enter(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (text.size() > 200) {
        // Texts over 200 units are inserted in one call instead of being typed key by key.
        box->insert(text); // what a paste does
        return;
    }
    for (int i = 0; i < text.size();) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length;
        if (length == 1 && key.at(0).unicode() >= 0x20 && key.at(0).unicode() < 0x7f) {
            QTest::keyClick(box, key.at(0).toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Press, box, Qt::Key_unknown, key, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::KeyAction::Release, box, Qt::Key_unknown, key, Qt::NoModifier);
        }
    }
}

// The hash's order is not fixed; the boxes are typed independently, so order does not matter.
void HostileInputTest::fillOthers(const QWidget *window, const QHash<QString, QString> &plain, const QString &swept)
{
    for (auto other = plain.begin(); other != plain.end(); ++other)
        if (other.key() != swept)
            enter(textBox(window, other.key()), other.value());
}

// Returns null when F2 opened no line edit inside the grid; sweep then fails under the text's
// name.
QLineEdit *HostileInputTest::cellEditor(DataGrid *grid, int row, const QString &field)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(row, field));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && grid->isAncestorOf(editor) ? editor : nullptr;
}

void HostileInputTest::sweep(const Into &into, const std::function<QLineEdit *()> &open,
                             const std::function<void()> &save)
{
    for (const Hostile &hostile : hostileTexts()) {
        // Each text starts from its own snapshot and an empty dialog record, so faults do not
        // carry over from the text before.
        const Snapshot before = Snapshot::take(m_fx->db());
        m_fx->dialogs().clear();
        QLineEdit *box = open();
        QVERIFY2(box, hostile.name);
        QVERIFY2(box->isEnabled() && box->isVisible(), hostile.name);
        const QString shownBefore = box->text();
        enter(box, hostile.text);
        // The text is read back from the box, so judge checks what the box accepted after any
        // length limit, not the hostile text itself.
        const QString typed = box->text();
        save();
        const QString fault = judge(into, shownBefore, typed, Snapshot::take(m_fx->db()).changesSince(before), m_fx->dialogs());
        QVERIFY2(fault.isEmpty(), qPrintable(QString("%1 (the box held \"%2\", showed \"%3\" before): %4")
                                                 .arg(hostile.name, typed.left(40), shownBefore.left(40), fault)));
        // Every question the save asked must have been answered by the script.
        QCOMPARE(m_fx->dialogs().unansweredQuestions(), 0);
    }
}

// --- vehicles, firms, projects and routes ----------------------------------------

void HostileInputTest::vehicleEditorBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("newVehicle");
    // Only this row opens the editor as Yeni, where the plate is typed; the rest edit 34ABC12.
    QTest::newRow("new plate") << "EditPlaka" << "PLAKA" << true;
    const char *boxes[][2] = {
        {"EditMarkaModel", "MARKA_MODEL"}, {"EditModelYili", "MODEL_YILI"}, {"ComAracTuru", "ARAC_TURU"},
        {"ComKapasite", "KAPASITE"}, {"EditAracSahibi", "ARAC_SAHIBI"}, {"EditTelefon1", "ARAC_SAHIBI_TEL"},
        {"EditTelefon2", "ARAC_SAHIBI_TEL2"}, {"EditAdres", "ARAC_SAHIBI_ADRES"}, {"EditBanka", "BANKA"},
        {"EditIBAN", "ARAC_SAHIBI_IBAN"}, {"EditSurucu1", "SURUCU1"}, {"EditSurucu1Tel", "SURUCU1_TEL"},
        {"EditSurucu2", "SURUCU2"}, {"EditSurucu2Tel", "SURUCU2_TEL"}, {"EditSurucu3", "SURUCU3"},
        {"EditSurucu3Tel", "SURUCU3_TEL"}, {"EditOdemeSekli", "ODEME_SEKLI"}};
    for (const auto &[box, column] : boxes)
        QTest::newRow(box) << box << column << false;
}

void HostileInputTest::vehicleEditorBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(bool, newVehicle);
    // Plates are stored with their spaces removed.
    Into into{"ARACLAR", column};
    if (newVehicle)
        into.normalise = withoutSpaces;
    TAracKayitEkle *editor = nullptr;
    sweep(
        into,
        [&]() -> QLineEdit * {
            // A new editor per text; editor is captured by reference, so the save clicks the one
            // just opened.
            editor = new TAracKayitEkle();
            editor->FGelen = newVehicle ? TAracKayitEkle::Yeni : TAracKayitEkle::Duzenle;
            editor->FGelenPlaka = "34ABC12";
            showOwn(editor);
            if (newVehicle)
                ScreenFixture::type(editor, "EditAracSahibi", "Yeni Sahip");
            return textBox(editor, box);
        },
        [&] { ScreenFixture::click(editor, "SPED_BTN_1"); });
}

void HostileInputTest::firmEditorBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("EditFirmaAdi") << "EditFirmaAdi" << "FIRMA_ADI";
    QTest::newRow("EditYetkili") << "EditYetkili" << "YETKILI";
    QTest::newRow("EditTelefon") << "EditTelefon" << "TELEFON";
    QTest::newRow("EditAdres") << "EditAdres" << "ADRES";
}

void HostileInputTest::firmEditorBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    TFirmaKayit *editor = nullptr;
    sweep(
        Into{"FIRMALAR", column},
        [&] {
            editor = new TFirmaKayit();
            editor->FGelen = TFirmaKayit::EditMode;
            // Opens firm 2 for editing.
            editor->FFirmaNo = "2";
            showOwn(editor);
            return ScreenFixture::box(editor, box);
        },
        [&] { ScreenFixture::click(editor, "SPED_BTN_1"); });
}

void HostileInputTest::projectAndRouteBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("EditProjeAdi") << "EditProjeAdi" << "PROJELER" << "PROJE_ADI";
    QTest::newRow("EditProjeAdresi") << "EditProjeAdresi" << "PROJELER" << "PROJE_ADRES";
    QTest::newRow("EditGuzergah") << "EditGuzergah" << "GUZERGAHLAR" << "GUZERGAH";
    QTest::newRow("ComPlaka") << "ComPlaka" << "GUZERGAHLAR" << "PLAKA";
    QTest::newRow("EditFirmaTutar") << "EditFirmaTutar" << "GUZERGAHLAR" << "FIRMA";
    QTest::newRow("EditArabaciTutar") << "EditArabaciTutar" << "GUZERGAHLAR" << "ARABACI";
}

void HostileInputTest::projectAndRouteBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, table);
    QFETCH(QString, column);
    const bool project = table == "PROJELER";
    // FIRMA and ARABACI are route prices, so they are judged as numbers.
    Into into{table, column, column == "FIRMA" || column == "ARABACI" ? Into::Number : Into::Text};
    if (column == "PLAKA")
        into.normalise = withoutSpaces;
    // One screen serves every text; the other boxes are retyped before each save.
    auto *screen = new TFirmaProjeleri();
    screen->FFirmaNo = "1";
    screen->FFirmaAdi = "Anka Tekstil";
    showOwn(screen);
    sweep(
        into,
        [&]() -> QLineEdit * {
            // The other boxes a save needs hold plain values.
            fillOthers(screen,
                       project ? QHash<QString, QString>{{"EditProjeAdi", "Proje"}, {"EditProjeAdresi", "Adres"}}
                               : QHash<QString, QString>{{"EditGuzergah", "Öğle"}, {"ComPlaka", "34ABC12"},
                                                         {"EditFirmaTutar", "10"}, {"EditArabaciTutar", "8"}},
                       box);
            return textBox(screen, box);
        },
        [&] { ScreenFixture::click(screen, project ? "SpeedButton2" : "SpeedButton4"); });
}

void HostileInputTest::routePriceCells_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("FIRMA") << "FIRMA";
    QTest::newRow("ARABACI") << "ARABACI";
}

void HostileInputTest::routePriceCells()
{
    QFETCH(QString, field);
    auto *screen = new TFirmaProjeleri();
    screen->FFirmaNo = "1";
    screen->FFirmaAdi = "Anka Tekstil";
    showOwn(screen);
    // The first route row's price cell is swept; postPendingEdit commits the edit.
    DataGrid *routes = ScreenFixture::grid(screen, "cxGridDBTableView1");
    sweep(
        Into{"GUZERGAHLAR", field, Into::Number}, [&] { return cellEditor(routes, 0, field); },
        [&] { routes->postPendingEdit(); });
}

// --- vouchers ---------------------------------------------------------------------

void HostileInputTest::voucherBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("ComPlaka") << "ComPlaka" << "PLAKA";
    QTest::newRow("EditTutar") << "EditTutar" << "TUTAR";
    QTest::newRow("EditFIS_NO") << "EditFIS_NO" << "FIS_NO";
    QTest::newRow("EditAciklama") << "EditAciklama" << "ACIKLAMA";
}

void HostileInputTest::voucherBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    Into into{"NAKIT_HAREKET", column, column == "TUTAR" ? Into::Number : Into::Text};
    // Choosing a plate also fills the voucher's ARAC_SAHIBI, which judge lets pass.
    if (column == "PLAKA")
        into.alsoWritten = {"ARAC_SAHIBI"};
    TNakitGirisCikisEkle *entry = nullptr;
    sweep(
        into,
        [&]() -> QLineEdit * {
            entry = new TNakitGirisCikisEkle();
            // Each text edits the same voucher, the one with the lowest KIMLIK.
            entry->FGelen = "Duzenle";
            entry->FKimlik = voucherKimlik();
            showOwn(entry);
            return textBox(entry, box);
        },
        [&] {
            // A correction asks whether to print the voucher again; a refused one asks nothing.
            m_fx->dialogs().answer(false);
            ScreenFixture::click(entry, "SpeedButton4");
        });
}

// --- accounts ---------------------------------------------------------------------

void HostileInputTest::accountBoxesAndPasswordCell_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("EditKullaniciAdi") << "EditKullaniciAdi" << "KULLANICI_ADI";
    QTest::newRow("EditKullaniciSifre") << "EditKullaniciSifre" << "SIFRE";
    QTest::newRow("EditGorunenAd") << "EditGorunenAd" << "GORUNEN_AD";
    QTest::newRow("password cell") << "" << "SIFRE";
}

void HostileInputTest::accountBoxesAndPasswordCell()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    // On a database prepared for account logins a password becomes the login's, never a
    // stored hash; tst_serveraccounts_postgres types quotes and Turkish letters there.
    if (column == "SIFRE" && DM->DB.settings().accountLogins)
        QSKIP("the password goes to the account's server login, not to SIFRE");
    auto *screen = showOwn(new TKullaniciHesaplari());
    DataGrid *accounts = ScreenFixture::grid(screen, "cxGridDBTableView1");
    // Each save makes a new account, so the login name is numbered hesap1, hesap2 and so on,
    // keeping names unique.
    int made = 0;
    sweep(
        Into{"KULLANICILAR", column, column == "SIFRE" ? Into::Hash : Into::Text},
        [&]() -> QLineEdit * {
            // An empty box name sweeps the password cell of the grid's first row instead of a form
            // box.
            if (box.isEmpty())
                return cellEditor(accounts, 0, "SIFRE");
            fillOthers(screen,
                       {{"EditKullaniciAdi", QString("hesap%1").arg(++made)}, {"EditKullaniciSifre", "gizli-12"},
                        {"EditGorunenAd", "Görünen"}},
                       box);
            return ScreenFixture::box(screen, box);
        },
        [&] {
            if (box.isEmpty())
                accounts->postPendingEdit();
            else
                ScreenFixture::click(screen, "SpeedButton1");
        });
}

// --- timesheet --------------------------------------------------------------------

void HostileInputTest::timesheetCells_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("G1") << "G1";
    QTest::newRow("ACIKLAMA") << "ACIKLAMA";
    QTest::newRow("FIRMA_ADI") << "FIRMA_ADI";
    QTest::newRow("PROJE_ADI") << "PROJE_ADI";
}

void HostileInputTest::timesheetCells()
{
    QFETCH(QString, field);
    // G1 is a day cell judged as a number; the other fields are text, all on the Sabah row.
    m_fx->open();
    DataGrid *grid = m_fx->grid();
    sweep(
        Into{"tPuantaj", field, field == "G1" ? Into::Number : Into::Text},
        [&] { return cellEditor(grid, m_fx->rowOf("Sabah"), field); }, [&] { grid->postPendingEdit(); });
}

void HostileInputTest::extraEntryBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("EditGuzergah") << "EditGuzergah" << "GUZERGAH";
    QTest::newRow("ComPlaka") << "ComPlaka" << "ARAC_PLAKA";
    QTest::newRow("EditFirmaTutar") << "EditFirmaTutar" << "FIRMA_TUTAR";
    QTest::newRow("EditArabaciTutar") << "EditArabaciTutar" << "ARABACI_TUTAR";
}

void HostileInputTest::extraEntryBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    // FIRMA_TUTAR and ARABACI_TUTAR are numbers; the plate is stored without spaces.
    Into into{"tPuantaj", column, column.endsWith("TUTAR") ? Into::Number : Into::Text};
    if (column == "ARAC_PLAKA")
        into.normalise = withoutSpaces;
    TEkstraPuantaj *entry = nullptr;
    sweep(
        into,
        [&]() -> QLineEdit * {
            // A new extra-entry window per text, replacing the one before.
            entry = showOwn(TimesheetFixture::newExtraEntry());
            fillOthers(entry,
                       {{"EditGuzergah", "Ek Sefer"}, {"ComPlaka", "34ABC12"}, {"EditFirmaTutar", "10"},
                        {"EditArabaciTutar", "8"}},
                       box);
            return textBox(entry, box);
        },
        [&] { ScreenFixture::click(entry, "SPED_BTN_1"); });
}

// --- search boxes -----------------------------------------------------------------

void HostileInputTest::searchBoxesStoreNothingAndMatchLiterally_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    QTest::newRow("vehicles") << "TAracKayit" << "EditPlaka" << "cxGridYS_LISTEDBTableView1" << "PLAKA";
    QTest::newRow("firms") << "TFirmaProjeKayit" << "EditFirma" << "cxGridYS_LISTEDBTableView1" << "FIRMA_ADI";
    QTest::newRow("vouchers") << "TNakitGirisCikis" << "EditPalaka" << "cxGridYS_LISTEDBTableView1" << "PLAKA";
}

void HostileInputTest::searchBoxesStoreNothingAndMatchLiterally()
{
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(QString, grid);
    QFETCH(QString, field);
    // One stored value holding every hostile text but the longest: each is found in it
    // and in nothing else. Plates are stored and searched in capitals, as the plate boxes
    // of the editors write them.
    const bool plates = screen != "TFirmaProjeKayit";
    QString all;
    for (const Hostile &hostile : hostileTexts())
        if (hostile.text.size() < 100)
            all += plates ? hostile.text.toUpper() : hostile.text;
    QSqlQuery insert(m_fx->db().checkConnection());
    if (screen == "TAracKayit")
        insert.prepare("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES (?, 'Sahip')");
    else if (screen == "TFirmaProjeKayit")
        insert.prepare("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (50, ?)");
    else
        insert.prepare("INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, FIS_TARIHI) VALUES ('Yakıt Fişi', ?, 5,"
                       " '2026-03-15 00:00:00')");
    insert.addBindValue(all.left(255));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    QWidget *list = nullptr;
    if (screen == "TAracKayit")
        list = showOwn(new TAracKayit());
    else if (screen == "TFirmaProjeKayit")
        list = showOwn(new TFirmaProjeKayit());
    else
        list = showOwn(new TNakitGirisCikis());
    for (const Hostile &hostile : hostileTexts()) {
        const Snapshot before = Snapshot::take(m_fx->db());
        m_fx->dialogs().clear();
        QLineEdit *search = ScreenFixture::box(list, box);
        enter(search, plates ? hostile.text.toUpper() : hostile.text);
        const QString typed = search->text();
        // Nothing is expected to change, and an empty shownBefore makes every change a fault.
        const QString fault = judge(Into{QString(), QString(), Into::Nothing}, QString(), typed,
                                    Snapshot::take(m_fx->db()).changesSince(before), m_fx->dialogs());
        QVERIFY2(fault.isEmpty(), qPrintable(QString("%1: %2").arg(hostile.name, fault)));
        const QStringList listed = ScreenFixture::listed(ScreenFixture::grid(list, grid), field);
        // The seeded row is expected when its stored 255 units contain what the box really held;
        // otherwise the list must be empty, a wildcard in the search matching nothing.
        const QStringList expected = all.left(255).contains(typed) && !typed.isEmpty()
            ? QStringList{all.left(255)}
            : QStringList{};
        QCOMPARE(listed, expected);
    }
}

QTEST_MAIN(HostileInputTest)
#include "tst_hostileinput.moc"
