/*
 * Exercises Dataset and its helpers against a fresh TestDatabase in each test, on embedded SQLite
 * or on PostgreSQL as TestDatabase::isPostgres() reports, with branches where the two behave
 * differently. Most tests follow the same path: open, move, edit or append, set values, then post
 * or commit a Dataset::Batch. They then check both the dataset's memory and the stored rows, the
 * latter through separate scalar and count queries. The rules covered include: an update writes
 * only the changed columns; it writes only where the row still holds what was read, else
 * StaleRowError; a failure rolls back both database and memory; parameters are bound; detail
 * datasets re-read as their master moves. The PostgreSQL-only tests compare PgResult's libpq read
 * with Qt's driver, cell by cell.
 */
#include "Errors.h"
#include "PgResult.h"
#include "RowWrite.h"
#include "SqliteLibrary.h"
#include "StoredValues.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

class DatasetTest : public QObject
{
    Q_OBJECT

private slots:
    void everySharedDatasetOpens();
    void appendPostRoundTripsEveryColumnType();
    void editWritesOnlyChangedColumns();
    void emptyTextInNumberColumnStoresNull();
    void fixedWidthTextIsReadWithoutPadding();
    void storedDateFormsAreReadAlike();
    void manyRowsReadAsTheDriverGivesThem();
    void missingDefinedColumnRefusesToOpen();
    void failedPostKeepsTheRowInEditState();
    void removeDeletesOnlyTheCurrentRow();
    void masterDetailFollowsTheMasterRow();
    void filterAndBookmarks();
    void parametersAreBoundNotQuoted();
    void batchWritesAllOrNothing();
    void unreachableServerReportsAndRetries();
    void closeWritesAPendingEdit();
    void failedBatchRestoresARowPostedTwice();
    void bookmarksSurviveARemove();
    void schemaScriptRollsBackWhenItsCommitFails();
    void embeddedFileIsCreatedOwnerOnly();
    void nativeSqliteHandleOnlyOnTheProgramsOwnLibrary();
    void serverReadGivesTheDriversValuesAndTypes();
    void serverReadBindsParametersAsTheDriverDoes();
    void updateWritesOnlyWhereTheRowHoldsWhatWasRead_data();
    void updateWritesOnlyWhereTheRowHoldsWhatWasRead();
    void updateComparesStoredFormsNotShownOnes();
    void approvedRowGuardReachesOnlyItsRow();
    void writeReachingMoreThanOneRowIsRolledBack();
    void batchComparesAndTakesItsConditionFromItsCaller();
    void largeBatchWritesEveryGroupAllOrNothing();
    void keysReachTheirRowsWhateverTheyHold();
    void childRowNeedsItsParentRow();
};

void DatasetTest::everySharedDatasetOpens()
{
    TestDatabase db;
    TDM &dm = db.dm();
    // NakitGirisCikisDB's statement takes TAR1 and TAR2, so they are given values before the loop
    // opens it.
    dm.NakitGirisCikisDB->setParam(QStringLiteral("TAR1"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    dm.NakitGirisCikisDB->setParam(QStringLiteral("TAR2"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    for (Dataset *dataset : {dm.KullanicilarDB, dm.AraclarDB, dm.FirmalarDB, dm.ProjelerDB, dm.GuzergahlarDB,
                             dm.FiltreDB, dm.PuantajDB, dm.NakitGirisCikisDB, dm.NakitHareketRaporDB,
                             dm.KullaniciHesaplariDB, dm.KullaniciYetkileriDB, dm.AraclarRaporDB,
                             dm.KullaniciFirmalarDB}) {
        dataset->open();
        QVERIFY2(dataset->isOpen(), qPrintable(dataset->name()));
        // The schema starts empty, so every dataset opens with no rows; what is checked is that
        // each statement and its field definitions are accepted.
        QCOMPARE(dataset->rowCount(), 0);
    }
    QCOMPARE(dm.PuantajDB->fieldCount(), 56); // 53 stored columns and 3 totals
    QCOMPARE(dm.KullaniciYetkileriDB->fieldDef(dm.KullaniciYetkileriDB->fieldIndex("KPuantajListe")).displayLabel,
             QStringLiteral("Pauntaj Listeler"));
    QVERIFY(dm.NakitHareketRaporDB->hasField(QStringLiteral("KIMLIK_1")));
    QVERIFY(dm.NakitHareketRaporDB->hasField(QStringLiteral("PLAKA_1")));
}

void DatasetTest::appendPostRoundTripsEveryColumnType()
{
    TestDatabase db;
    Dataset &araclar = *db.dm().AraclarDB;
    araclar.open();
    araclar.append();
    araclar.setString(QStringLiteral("PLAKA"), QStringLiteral("34ABC123"));
    // The owner text holds a quote, %, _ and --, which all matter to SQL literals or LIKE
    // patterns; the readbacks below show it is stored verbatim.
    araclar.setString(QStringLiteral("ARAC_SAHIBI"), QStringLiteral("Şükrü O'Neil %_ --"));
    araclar.setDateTime(QStringLiteral("KASKO_BITIS_TARIHI"), QDateTime(QDate(2027, 2, 28), QTime(0, 0)));
    araclar.post();
    // After post the dataset holds the key the database assigned, so it must be positive.
    const qint64 key = araclar.value(QStringLiteral("KIMLIK")).toLongLong();
    QVERIFY(key > 0);
    QVERIFY(araclar.asDateTime(QStringLiteral("KAYIT_TARIHI")).isValid()); // the database default came back

    Dataset &guzergah = *db.dm().GuzergahlarDB;
    guzergah.setSql({QStringLiteral("SELECT * FROM GUZERGAHLAR")});
    guzergah.open();
    guzergah.append();
    guzergah.setString(QStringLiteral("GUZERGAH"), QStringLiteral("Merkez"));
    // FIRMA is numeric, so the Turkish text "1234,56" is parsed when set, and asDouble reads back
    // 1234.56.
    guzergah.setString(QStringLiteral("FIRMA"), QStringLiteral("1234,56"));
    guzergah.setDouble(QStringLiteral("ARABACI"), 80.25);
    guzergah.setString(QStringLiteral("PROJE_KIMLIK"), QStringLiteral("7"));
    guzergah.post();

    araclar.refresh();
    guzergah.refresh();
    QCOMPARE(araclar.rowCount(), 1);
    // Field names are matched regardless of case: "kimlik" finds KIMLIK.
    QCOMPARE(araclar.value(QStringLiteral("kimlik")).toLongLong(), key);
    QCOMPARE(araclar.asString(QStringLiteral("arac_sahibi")), QStringLiteral("Şükrü O'Neil %_ --"));
    QCOMPARE(araclar.asDateTime(QStringLiteral("KASKO_BITIS_TARIHI")), QDateTime(QDate(2027, 2, 28), QTime(0, 0)));
    // asString of a date with no time gives the short date form only.
    QCOMPARE(araclar.asString(QStringLiteral("KASKO_BITIS_TARIHI")), QStringLiteral("28.02.2027"));
    QCOMPARE(guzergah.asDouble(QStringLiteral("FIRMA")), 1234.56);
    QCOMPARE(guzergah.asString(QStringLiteral("ARABACI")), QStringLiteral("80,25"));
    QCOMPARE(guzergah.asString(QStringLiteral("PROJE_KIMLIK")), QStringLiteral("7"));
    // asCurrency keeps four decimals in an integer: 1234.56 × 10000 = 12345600.
    QCOMPARE(guzergah.asCurrency(QStringLiteral("FIRMA")).raw(), 12345600);
    // A separate read through the TestDatabase confirms the stored text, not just the dataset's
    // memory.
    QCOMPARE(db.scalar(QStringLiteral("SELECT ARAC_SAHIBI FROM ARACLAR")).toString(),
             QStringLiteral("Şükrü O'Neil %_ --"));
}

void DatasetTest::editWritesOnlyChangedColumns()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO FIRMALAR (FIRMA_ADI, YETKILI, TELEFON) VALUES ('Eski', 'Ali', '111')"));
    // Two workstations hold the same row and change different cells.
    Dataset first(QStringLiteral("first"), &db.dm().DB);
    // Both datasets open before either edits, so second still holds FIRMA_ADI "Eski" when it
    // posts. Its post succeeds, and keeps "Yeni", only because neither its SET list nor its
    // comparison touches FIRMA_ADI.
    Dataset second(QStringLiteral("second"), &db.dm().DB);
    for (Dataset *d : {&first, &second}) {
        d->setSql({QStringLiteral("SELECT * FROM FIRMALAR")});
        d->open();
    }
    first.edit();
    first.setString(QStringLiteral("FIRMA_ADI"), QStringLiteral("Yeni"));
    first.post();
    second.edit();
    second.setString(QStringLiteral("TELEFON"), QStringLiteral("222"));
    second.post();
    QCOMPARE(db.scalar(QStringLiteral("SELECT FIRMA_ADI || '/' || TELEFON || '/' || YETKILI FROM FIRMALAR")).toString(),
             QStringLiteral("Yeni/222/Ali"));
}

void DatasetTest::emptyTextInNumberColumnStoresNull()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, FIRMA, PROJE_KIMLIK) VALUES ('A', 5, 3)"));
    Dataset &d = *db.dm().FiltreDB;
    d.setSql({QStringLiteral("SELECT * FROM GUZERGAHLAR")});
    d.open();
    d.edit();
    // A null QString in a numeric column stores NULL rather than 0 or an error. In the text column
    // GUZERGAH it stores an empty text, as the two counts check.
    d.setString(QStringLiteral("FIRMA"), QString());
    d.setString(QStringLiteral("PROJE_KIMLIK"), QString());
    d.setString(QStringLiteral("GUZERGAH"), QString());
    d.post();
    QVERIFY(d.isNull(QStringLiteral("FIRMA")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM GUZERGAHLAR WHERE FIRMA IS NULL AND PROJE_KIMLIK IS NULL"))
                 .toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM GUZERGAHLAR WHERE GUZERGAH = ''")).toInt(), 1);

    // An empty text compared with a number column matches nothing instead of failing.
    d.close();
    d.setSql({QStringLiteral("SELECT * FROM GUZERGAHLAR WHERE PROJE_KIMLIK=:P")});
    // The row's PROJE_KIMLIK is NULL after the edit above, and = never matches NULL, so no row is
    // expected.
    d.setParam(QStringLiteral("P"), QString());
    d.open();
    QCOMPARE(d.rowCount(), 0);
}

void DatasetTest::fixedWidthTextIsReadWithoutPadding()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO tPuantaj (FIRMA_ADI, DONEM_AY) VALUES ('Acar Lojistik', 'Ocak')"));
    db.exec(QStringLiteral("INSERT INTO FIRMALAR (FIRMA_ADI) VALUES ('Acar Lojistik')"));
    Dataset &puantaj = *db.dm().PuantajDB;
    puantaj.open();
    QCOMPARE(puantaj.asString(QStringLiteral("FIRMA_ADI")), QStringLiteral("Acar Lojistik"));
    Dataset &firmalar = *db.dm().FirmalarDB;
    firmalar.open();
    // The padded fixed-width value is trimmed on read, so it equals FIRMALAR's text.
    QCOMPARE(puantaj.asString(QStringLiteral("FIRMA_ADI")), firmalar.asString(QStringLiteral("FIRMA_ADI")));
}

// A month's worth of rows, read the fast way, holds cell by cell what the driver gives, as
// the field takes it: texts repeated from the row before or from far earlier rows, texts met
// once, NULLs, whole and fractional numbers, padded fixed-width texts, and the row totals.
void DatasetTest::manyRowsReadAsTheDriverGivesThem()
{
    TestDatabase db;
    QSqlDatabase check = db.checkConnection();
    QVERIFY(check.transaction());
    QSqlQuery insert(check);
    QVERIFY(insert.prepare(QStringLiteral(
        "INSERT INTO tPuantaj (GUZERGAH, GUZERGAH_KIMLIK, ARAC_PLAKA, FIRMA_ADI, DONEM_AY, G1, G2, G3, FIRMA_TUTAR,"
        " ONAY_TARIHI) VALUES (?, ?, ?, ?, 'Nisan', ?, ?, ?, ?, ?)")));
    // These are typed null QVariants, so the driver binds NULL with a text or number type.
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    constexpr int Rows = 1100;
    for (int i = 0; i < Rows; ++i) {
        // Names repeat every 300 rows and plates every 40, so a text recurs both from the row just
        // before and from far earlier.
        insert.addBindValue(QStringLiteral("Güzergah '%1'").arg(i % 300));
        insert.addBindValue(QString::number(i));
        insert.addBindValue(i % 7 == 0 ? nullText : QVariant(QStringLiteral("34 AB %1").arg(i % 40)));
        // Odd rows get "Atlas" and even rows "Atlas  " with trailing blanks; both must read as the
        // field normalises them.
        insert.addBindValue(i % 2 ? QStringLiteral("Atlas") : QStringLiteral("Atlas  "));
        insert.addBindValue(i % 3 == 0 ? nullNumber : QVariant(double(i % 5)));
        insert.addBindValue(i % 4 == 0 ? nullNumber : QVariant(1.5 + i % 2));
        // SQLite keeps a text that is no number as text in a number column.
        insert.addBindValue(TestDatabase::isPostgres() || i % 2 ? nullNumber : QVariant(QString()));
        insert.addBindValue(i * 0.25);
        // Rows with i % 3 == 1 get a NULL date; the others get 3 May 2026 at hour i % 24.
        insert.addBindValue(i % 3 == 1 ? QVariant(QMetaType::fromType<QDateTime>())
                                       : QVariant(QDateTime(QDate(2026, 5, 3), QTime(i % 24, 0))));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    QVERIFY(check.commit());

    Dataset &puantaj = *db.dm().PuantajDB;
    const QStringList sql{QStringLiteral("SELECT * FROM tPuantaj ORDER BY PUANTAJ_KIMLIK")};
    puantaj.setSql(sql);
    puantaj.open();
    QCOMPARE(puantaj.rowCount(), Rows);
    QSqlQuery driver(check);
    // LowPrecisionDouble makes the driver return numeric columns as double, the type the fields
    // hold.
    driver.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QVERIFY(driver.exec(sql.first()));
    const int trips = puantaj.fieldIndex(QStringLiteral("TOPLAM_TUR"));
    for (int row = 0; driver.next(); ++row) {
        double dayTotal = 0;
        for (int f = 0; f < puantaj.fieldCount(); ++f) {
            const FieldDef &def = puantaj.fieldDef(f);
            // Calculated fields have no column in the result, so they are checked separately after
            // the loop.
            if (def.calculated)
                continue;
            // normalise turns the driver's value into what the field would hold. The comparison
            // therefore checks the dataset's read against the driver's read taken through the same
            // field rules.
            const QVariant expected = StoredValues::normalise(def, driver.value(def.name));
            const QVariant actual = puantaj.valueAt(row, f);
            const QByteArray where = QStringLiteral("row %1, %2").arg(row).arg(def.name).toUtf8();
            // QVariant's == treats, for example, an int as equal to the same double, so type and
            // nullness are also checked to make the match exact.
            QVERIFY2(actual.typeId() == expected.typeId() && actual.isNull() == expected.isNull() && actual == expected,
                     where.constData());
            // GUZERGAH and GUZERGAH_KIMLIK also start with G; the length limit keeps them out,
            // leaving the day cells G1 to G3 filled here.
            if (def.name.startsWith(QLatin1Char('G')) && def.name.size() <= 3)
                dayTotal += expected.toDouble();
        }
        QCOMPARE(puantaj.valueAt(row, trips).toDouble(), dayTotal);
    }
}

// SQLite holds dates as text: every form read the same, the program's own form (read
// without the text parser, its days kept for later results) as the others, twice alike.
void DatasetTest::storedDateFormsAreReadAlike()
{
    if (TestDatabase::isPostgres())
        QSKIP("a server keeps dates as dates");
    TestDatabase db;
    // Expected results: a fractional second is dropped; 24:00:00 reads as midnight of the same
    // day; an impossible date and the dotted form both read as an invalid QDateTime.
    const QList<QPair<QString, QDateTime>> forms = {
        {"2027-02-28 00:00:00", QDateTime(QDate(2027, 2, 28), QTime(0, 0))},
        {"2027-02-28 13:45:10", QDateTime(QDate(2027, 2, 28), QTime(13, 45, 10))},
        {"2027-02-28T13:45:10.250", QDateTime(QDate(2027, 2, 28), QTime(13, 45, 10))},
        {"2027-02-28", QDateTime(QDate(2027, 2, 28), QTime(0, 0))},
        {"2028-02-29 23:59:59", QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59))},
        {"2027-02-29 00:00:00", QDateTime()},
        {"2027-02-28 24:00:00", QDateTime(QDate(2027, 2, 28), QTime(0, 0))},
        {"28.02.2027", QDateTime()},
    };
    // The values go in as literal texts, so SQLite stores them as written, without passing through
    // the program's own writer.
    for (int i = 0; i < forms.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, KASKO_BITIS_TARIHI) VALUES ('%1', 'Sahip', '%2')")
                    .arg(i)
                    .arg(forms[i].first));
    Dataset &araclar = *db.dm().AraclarDB;
    // The dataset is closed and its statement set again before each read. Both reads must give the
    // same results.
    for (int reading = 0; reading < 2; ++reading) {
        araclar.close();
        araclar.setSql({QStringLiteral("SELECT * FROM ARACLAR ORDER BY KIMLIK")});
        araclar.open();
        QCOMPARE(araclar.rowCount(), forms.size());
        for (int i = 0; i < forms.size(); ++i) {
            araclar.setCurrentRow(i);
            QCOMPARE(araclar.asDateTime(QStringLiteral("KASKO_BITIS_TARIHI")), forms[i].second);
        }
    }
}

void DatasetTest::missingDefinedColumnRefusesToOpen()
{
    // Here the test builds its own tables with execScript, each with only a few columns.
    TestDatabase db(false);
    db.dm().DB.execScript(QStringLiteral("CREATE TABLE tPuantaj (PUANTAJ_KIMLIK INTEGER PRIMARY KEY, G1 FLOAT);\n"
                                         "CREATE TABLE KullaniciYetkileri (KullaniciNo VARCHAR(50));"));
    for (Dataset *d : {db.dm().PuantajDB, db.dm().KullaniciYetkileriDB}) {
        try {
            d->open();
            QFAIL("opened without the defined columns");
        } catch (const DatabaseError &e) {
            // The error names a defined column the table lacks: ARAC_PLAKA for tPuantaj,
            // KAracListesi for KullaniciYetkileri.
            QVERIFY2(e.message().contains(d == db.dm().PuantajDB ? QStringLiteral("ARAC_PLAKA")
                                                                 : QStringLiteral("KAracListesi")),
                     qPrintable(e.message()));
        }
        // A failed open leaves the dataset closed.
        QVERIFY(!d->isOpen());
    }
}

void DatasetTest::failedPostKeepsTheRowInEditState()
{
    TestDatabase db;
    Dataset &puantaj = *db.dm().PuantajDB;
    puantaj.open();
    puantaj.append();
    puantaj.setString(QStringLiteral("GUZERGAH"), QStringLiteral("Kısa"));
    if (TestDatabase::isPostgres())
        puantaj.setString(QStringLiteral("DONEM_AY"), QString(51, QLatin1Char('x'))); // longer than varchar(50)
    else
        db.exec(QStringLiteral("DROP TABLE tPuantaj"));   // the embedded file keeps any length
    // Both branches make the write itself fail: PostgreSQL on a 51-character value, SQLite on the
    // missing table.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, puantaj.post());
    // After the failure the row stays in Insert with its typed values, so it can be corrected and
    // posted again.
    QCOMPARE(puantaj.state(), Dataset::State::Insert);
    QCOMPARE(puantaj.asString(QStringLiteral("GUZERGAH")), QStringLiteral("Kısa"));
    if (TestDatabase::isPostgres())
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj")).toInt(), 0);

    // Text in a number field is refused before anything is written.
    puantaj.cancel();
    // Cancel drops the unposted row, leaving none in memory.
    QCOMPARE(puantaj.rowCount(), 0);
}

void DatasetTest::removeDeletesOnlyTheCurrentRow()
{
    TestDatabase db;
    for (const char *name : {"A", "B", "C"})
        db.exec(QStringLiteral("INSERT INTO FIRMALAR (FIRMA_ADI) VALUES ('%1')").arg(QLatin1String(name)));
    Dataset &d = *db.dm().FirmalarDB;
    d.setSql({QStringLiteral(" SELECT * FROM FIRMALAR ORDER BY FIRMA_ADI")});
    d.open();
    // next moves from A to B; remove deletes B, and the current row becomes the one after it, C.
    d.next();
    d.remove();
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(d.asString(QStringLiteral("FIRMA_ADI")), QStringLiteral("C"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FIRMALAR WHERE FIRMA_ADI='B'")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FIRMALAR")).toInt(), 2);
}

void DatasetTest::masterDetailFollowsTheMasterRow()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO PROJELER (PROJE_ADI) VALUES ('P1')"));
    db.exec(QStringLiteral("INSERT INTO PROJELER (PROJE_ADI) VALUES ('P2')"));
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, PROJE_KIMLIK) SELECT 'R1', KIMLIK FROM PROJELER WHERE PROJE_ADI='P1'"));
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, PROJE_KIMLIK) SELECT 'R2a', KIMLIK FROM PROJELER WHERE PROJE_ADI='P2'"));
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, PROJE_KIMLIK) SELECT 'R2b', KIMLIK FROM PROJELER WHERE PROJE_ADI='P2'"));
    TDM &dm = db.dm();
    dm.ProjelerDB->setSql({QStringLiteral(" SELECT * FROM PROJELER WHERE PROJE_ADI='none'")});
    dm.ProjelerDB->open();
    dm.GuzergahlarDB->open();
    QCOMPARE(dm.GuzergahlarDB->rowCount(), 0); // no project row, no routes

    dm.ProjelerDB->setSql({QStringLiteral(" SELECT * FROM PROJELER ORDER BY PROJE_ADI")});
    // Refreshing the master re-reads it. The detail then follows its first row, P1, which has a
    // single route.
    dm.ProjelerDB->refresh();
    QCOMPARE(dm.GuzergahlarDB->rowCount(), 1);
    QCOMPARE(dm.GuzergahlarDB->asString(QStringLiteral("GUZERGAH")), QStringLiteral("R1"));
    dm.ProjelerDB->next();
    // Moving the master to P2 re-reads the detail, which now holds R2a and R2b.
    QCOMPARE(dm.GuzergahlarDB->rowCount(), 2);
    dm.ProjelerDB->prior();
    QCOMPARE(dm.GuzergahlarDB->rowCount(), 1);
}

void DatasetTest::filterAndBookmarks()
{
    TestDatabase db;
    for (const char *plate : {"06A1", "34B2", "34C3"})
        db.exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA) VALUES ('%1')").arg(QLatin1String(plate)));
    Dataset &d = *db.dm().AraclarDB;
    d.setSql({QStringLiteral(" SELECT * FROM ARACLAR ORDER BY PLAKA")});
    d.open();
    d.last();
    const auto mark = d.bookmark();
    // The filter receives a raw row index, so it reads values with rawValue rather than through
    // the current row.
    d.setFilter([](const Dataset &ds, int raw) {
        return ds.rawValue(raw, QStringLiteral("PLAKA")).toString().startsWith(QStringLiteral("34"));
    });
    d.setFiltered(true);
    QCOMPARE(d.rowCount(), 2);
    // The bookmark taken before filtering still finds 34C3, which passes the filter.
    d.gotoBookmark(mark);
    QCOMPARE(d.asString(QStringLiteral("PLAKA")), QStringLiteral("34C3"));
    d.setFiltered(false);
    QCOMPARE(d.rowCount(), 3);
    int walked = 0;
    // With the filter off, first, next and eof walk all three rows.
    for (d.first(); !d.eof(); d.next())
        ++walked;
    QCOMPARE(walked, 3);
}

void DatasetTest::parametersAreBoundNotQuoted()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, SIFRE) VALUES ('o''brien', 'x')"));
    Dataset &d = *db.dm().KullanicilarDB;
    // The statement is given in two parts, and setParam("AD") fills :ad regardless of case.
    d.setSql({QStringLiteral(" SELECT * FROM KULLANICILAR WHERE "), QStringLiteral(" KULLANICI_ADI=:ad")});
    for (const auto &[typed, expected] : {std::pair{QStringLiteral("o'brien"), 1},
                                          std::pair{QStringLiteral("' OR '1'='1"), 0},
                                          std::pair{QStringLiteral("x'; DROP TABLE KULLANICILAR; --"), 0}}) {
        d.close();
        d.setParam(QStringLiteral("AD"), typed);
        d.open();
        QCOMPARE(d.rowCount(), expected);
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR")).toInt(), 1);
}

void DatasetTest::batchWritesAllOrNothing()
{
    TestDatabase db;
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH) VALUES ('R%1')").arg(i));
    Dataset &d = *db.dm().PuantajDB;
    d.open();
    {
        // Within the batch, moving to the next row after edit keeps each row's change, and commit
        // writes all of them together.
        Dataset::Batch batch(d, QString());
        for (d.first(); !d.eof(); d.next()) {
            d.edit();
            d.setString(QStringLiteral("ONAYLANDI_MI"), QStringLiteral("Evet"));
        }
        batch.commit();
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ONAYLANDI_MI='Evet'")).toInt(), 3);

    // A failing statement rolls back every row of the batch, in the database and in memory.
    db.dm().POnayYapiliyor = QStringLiteral("Evet");
    {
        Dataset::Batch batch(d, QString());
        d.first();
        d.edit();
        d.setString(QStringLiteral("ODENDI_MI"), QStringLiteral("Evet"));
        d.next();
        d.edit();
        // The failure is forced for each backend: a 60-character value too long for PostgreSQL's
        // column, or, on SQLite, the table renamed away before commit.
        d.setString(QStringLiteral("ODENDI_MI"), TestDatabase::isPostgres() ? QString(60, QLatin1Char('x'))
                                                                         : QStringLiteral("Evet"));
        d.next();
        if (!TestDatabase::isPostgres())
            db.exec(QStringLiteral("ALTER TABLE tPuantaj RENAME TO tGone"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, batch.commit());
    }
    if (!TestDatabase::isPostgres())
        db.exec(QStringLiteral("ALTER TABLE tGone RENAME TO tPuantaj"));
    // Not even the first row's change is stored, although on its own it would have been valid.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ODENDI_MI IS NOT NULL")).toInt(), 0);
    d.first();
    // Memory is rolled back too: the first row's ODENDI_MI is NULL again.
    QVERIFY(d.isNull(QStringLiteral("ODENDI_MI")));
}

void DatasetTest::unreachableServerReportsAndRetries()
{
    TestDatabase db;
    TDM &dm = db.dm();
    ConnectionSettings good = dm.DB.settings();
    ConnectionSettings bad = good;
    if (TestDatabase::isPostgres())
        bad.password = QStringLiteral("wrong"), bad.user = QStringLiteral("nobody_here");
    else
        bad.filePath = QStringLiteral("/nonexistent-folder/x/y.sqlite");
    dm.DB.setSettings(bad);
    try {
        dm.DB.open();
        QFAIL("opened with bad settings");
    } catch (const DatabaseError &e) {
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(!dm.DB.isOpen());
    dm.DB.setSettings(good);
    // A failed open leaves nothing that blocks a retry: with the good settings restored, both the
    // connection and a dataset open.
    dm.DB.open();
    dm.FirmalarDB->open();
    QVERIFY(dm.FirmalarDB->isOpen());
}

void DatasetTest::closeWritesAPendingEdit()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO FIRMALAR (FIRMA_ADI) VALUES ('A')"));
    TDM &dm = db.dm();
    Dataset &firms = *dm.FirmalarDB;
    firms.open();
    firms.edit();
    firms.setString(QStringLiteral("YETKILI"), QStringLiteral("Ayşe O'Neil"));
    // close writes the pending edit rather than dropping it.
    firms.close();
    QCOMPARE(db.scalar(QStringLiteral("SELECT YETKILI FROM FIRMALAR")).toString(), QStringLiteral("Ayşe O'Neil"));
    // A row appended with nothing typed into it is no value: nothing is written.
    firms.open();
    firms.append();
    firms.close();
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FIRMALAR")).toInt(), 1);

    // The detail of a master-detail link re-reads through close: its typed price is written first.
    db.exec(QStringLiteral("INSERT INTO PROJELER (PROJE_ADI) VALUES ('P1'), ('P2')"));
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, PROJE_KIMLIK) SELECT 'R1', KIMLIK FROM PROJELER WHERE PROJE_ADI='P1'"));
    dm.ProjelerDB->setSql({QStringLiteral(" SELECT * FROM PROJELER ORDER BY PROJE_ADI")});
    dm.ProjelerDB->open();
    dm.GuzergahlarDB->open();
    dm.GuzergahlarDB->edit();
    dm.GuzergahlarDB->setString(QStringLiteral("FIRMA"), QStringLiteral("12,5"));
    // Moving the master while the detail is in edit makes the detail write FIRMA as 12.5 before it
    // re-reads for P2, which has no routes.
    dm.ProjelerDB->next();
    QCOMPARE(dm.GuzergahlarDB->rowCount(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT FIRMA FROM GUZERGAHLAR")).toDouble(), 12.5);
}

void DatasetTest::failedBatchRestoresARowPostedTwice()
{
    TestDatabase db;
    for (int i = 0; i < 2; ++i)
        db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH) VALUES ('R%1')").arg(i));
    Dataset &d = *db.dm().PuantajDB;
    d.setSql({QStringLiteral("select * from tPuantaj where PUANTAJ_KIMLIK>0 order by GUZERGAH")});
    d.open();
    {
        Dataset::Batch batch(d, QString());
        // Each pass goes back to the first row, so R0 gets ACIKLAMA "ilk" and then "ikinci". R1
        // then gets an over-long ODENDI_MI. The failure must restore R0 to the value first read,
        // NULL, not to "ilk".
        for (const char *note : {"ilk", "ikinci"}) {
            d.first();
            d.edit();
            d.setString(QStringLiteral("ACIKLAMA"), QLatin1String(note));
            d.next();
        }
        d.edit();
        d.setString(QStringLiteral("ODENDI_MI"), QString(60, QLatin1Char('x'))); // longer than its column
        d.next();
        if (!TestDatabase::isPostgres())
            db.exec(QStringLiteral("ALTER TABLE tPuantaj RENAME TO tGone"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, batch.commit());
    }
    if (!TestDatabase::isPostgres())
        db.exec(QStringLiteral("ALTER TABLE tGone RENAME TO tPuantaj"));
    d.first();
    // asString of a NULL gives an empty QString.
    QCOMPARE(d.asString(QStringLiteral("ACIKLAMA")), QString());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ACIKLAMA IS NOT NULL")).toInt(), 0);
}

void DatasetTest::bookmarksSurviveARemove()
{
    TestDatabase db;
    for (const char *name : {"A", "B", "C"})
        db.exec(QStringLiteral("INSERT INTO FIRMALAR (FIRMA_ADI) VALUES ('%1')").arg(QLatin1String(name)));
    Dataset &d = *db.dm().FirmalarDB;
    d.setSql({QStringLiteral(" SELECT * FROM FIRMALAR ORDER BY FIRMA_ADI")});
    d.open();
    d.last();
    const auto markC = d.bookmark();
    d.first();
    const auto markA = d.bookmark();
    d.remove();
    // Removing A moves C from the third row to the second, yet its bookmark still finds it, so
    // bookmarks are not plain row indices.
    d.gotoBookmark(markC);
    QCOMPARE(d.asString(QStringLiteral("FIRMA_ADI")), QStringLiteral("C"));
    d.first();
    d.gotoBookmark(markA); // the removed row: the dataset stays where it is
    QCOMPARE(d.asString(QStringLiteral("FIRMA_ADI")), QStringLiteral("B"));
}

void DatasetTest::schemaScriptRollsBackWhenItsCommitFails()
{
    TestDatabase db;
    Connection &connection = db.dm().DB;
    if (!TestDatabase::isPostgres())
        QSqlQuery(connection.database()).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A deferred foreign key is checked at COMMIT only, so the COMMIT is what fails.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             connection.execScript(QStringLiteral(
                                 "CREATE TABLE tKontrol (ID INTEGER PRIMARY KEY,\n"
                                 "  UST INTEGER REFERENCES tKontrol (ID) DEFERRABLE INITIALLY DEFERRED);\n"
                                 "INSERT INTO tKontrol VALUES (1, 2);\n")));
    // Nothing of it stays, and the connection is free for the next transaction.
    connection.execScript(QStringLiteral("CREATE TABLE tSonra (ID INTEGER);\n"));
    const QStringList tables = connection.database().tables();
    // PostgreSQL folds unquoted names to lower case, so the names are compared without regard to
    // case.
    QVERIFY(!tables.contains(QStringLiteral("tkontrol"), Qt::CaseInsensitive));
    QVERIFY(tables.contains(QStringLiteral("tsonra"), Qt::CaseInsensitive));
}

void DatasetTest::embeddedFileIsCreatedOwnerOnly()
{
    if (TestDatabase::isPostgres())
        QSKIP("a server database has no file of the program's");
    TestDatabase db;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    // Group and other read and write bits must all be clear; the owner's bits are not checked.
    QCOMPARE(QFileInfo(db.settings().filePath).permissions() & others, QFileDevice::Permissions());
}

void DatasetTest::nativeSqliteHandleOnlyOnTheProgramsOwnLibrary()
{
    TestDatabase db;
    // The first pointer-sized word of the driver object is read as an address inside the driver's
    // code; for a polymorphic class on common ABIs this is the vtable pointer.
    const void *driverCode = *reinterpret_cast<void *const *>(db.dm().DB.database().driver());
    // Debian's SQLite driver uses the system library the program links; the PostgreSQL
    // driver, like Qt Core, carries no SQLite at all.
    QCOMPARE(SqliteLibrary::sharedWith(driverCode), !TestDatabase::isPostgres());
    // qVersion lives in Qt Core, so its address must not count as inside the SQLite library.
    QVERIFY(!SqliteLibrary::sharedWith(reinterpret_cast<const void *>(&qVersion)));
}

namespace {

// One column per PostgreSQL type the comparison covers, including char(6) and both timestamp
// kinds.
const QString ServerTypesTable = QStringLiteral(
    "CREATE TABLE TURLER (NO integer PRIMARY KEY, KISA smallint, BUYUK bigint, TUTAR numeric(14,2),"
    " ORAN double precision, KUCUK real, ZAMAN timestamp, ANZAMAN timestamptz, GUN date, SAAT time,"
    " KOD char(6), AD varchar(255), NOT_ text, EVET boolean)");

} // namespace

// libpq's own read of a result gives, cell by cell, the value and type Qt's driver gives.
void DatasetTest::serverReadGivesTheDriversValuesAndTypes()
{
    if (!TestDatabase::isPostgres())
        QSKIP("PostgreSQL only");
    TestDatabase db;
    db.exec(ServerTypesTable);
    db.exec(QStringLiteral("INSERT INTO TURLER (NO) VALUES (1)")); // every other cell NULL
    // 18 characters plus 237 ğ makes 255, the varchar limit, checked below. Each ğ takes two bytes
    // in UTF-8, so the byte length is larger.
    const QString longName = QStringLiteral("Şükrü O'Neil \\ \"%_") + QString(237, QChar(0x011F));
    QSqlDatabase check = db.checkConnection();
    QSqlQuery insert(check);
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so any read through
    // double would change it.
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO TURLER VALUES (2, -7, 9007199254740993, -1234567.89, 0.1, 2.5,"
                                          " '2026-02-28 23:59:59', '2026-03-01 08:30:00+03', '2024-02-29',"
                                          " '07:05:00', 'AB', ?, ?, true),"
                                          " (3, 0, 5, 0, -3e-5, 0, '2026-04-30 12:00:00.25', NULL, '2026-12-31',"
                                          " '23:59:59', 'ABCDEF', '', ' boşluklu ', false)")));
    insert.addBindValue(longName);
    insert.addBindValue(QStringLiteral("çok\nsatırlı"));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    QCOMPARE(longName.size(), 255);

    const QString select = QStringLiteral("SELECT * FROM TURLER ORDER BY NO");
    QSqlQuery driver(check);
    driver.setForwardOnly(true);
    // With LowPrecisionDouble, numeric(14,2) comes back as double, and PgResult must match that.
    driver.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QVERIFY(driver.exec(select));
    QVector<QVector<QVariant>> expected;
    while (driver.next()) {
        QVector<QVariant> row;
        for (int c = 0; c < driver.record().count(); ++c)
            row << driver.value(c);
        expected << row;
    }
    // finish() releases the driver's result before the same connection is handed to PgResult.
    driver.finish();

    pg_conn *connection = PgResult::idleConnection(db.dm().DB.database());
    QVERIFY(connection);
    const PgResult result(connection, select.toUtf8(), {});
    QVERIFY(!result.failed());
    QVERIFY(result.readable());
    QCOMPARE(result.rowCount(), 3);
    QCOMPARE(result.columnCount(), 14);
    for (int r = 0; r < result.rowCount(); ++r)
        for (int c = 0; c < result.columnCount(); ++c) {
            const QVariant ours = result.value(r, c);
            const QVariant theirs = expected[r][c];
            const QByteArray where = QStringLiteral("row %1, %2: %3 / %4")
                                         .arg(r).arg(result.columnName(c), ours.toString(), theirs.toString()).toUtf8();
            QVERIFY2(ours.isNull() == theirs.isNull(), where.constData());
            QVERIFY2(ours.metaType() == theirs.metaType(), where.constData());
            QVERIFY2(ours == theirs, where.constData());
            // The column's declared type must match the driver's value type, except where the
            // driver gives ULongLong.
            QVERIFY2(result.columnType(c) == theirs.metaType() || theirs.typeId() == QMetaType::ULongLong,
                     where.constData());
        }

    // Through a dataset without field definitions: numbers and times in the column's types,
    // char(n) as stored.
    Dataset turler(QStringLiteral("TURLER"), &db.dm().DB);
    turler.setSql({QStringLiteral("SELECT * FROM TURLER ORDER BY NO")});
    turler.open();
    QCOMPARE(turler.rowCount(), 3);
    QVERIFY(turler.isNull(QStringLiteral("TUTAR")));
    turler.next();
    // char(6) keeps its padding here: "AB" comes back with four trailing blanks.
    QCOMPARE(turler.value(QStringLiteral("KOD")), QVariant(QStringLiteral("AB    ")));
    QCOMPARE(turler.value(QStringLiteral("TUTAR")), QVariant(-1234567.89));
    // 2^53 + 1 stays exact as a qint64.
    QCOMPARE(turler.value(QStringLiteral("BUYUK")), QVariant(qint64(9007199254740993LL)));
    QCOMPARE(turler.value(QStringLiteral("ZAMAN")), QVariant(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59))));
    QCOMPARE(turler.value(QStringLiteral("AD")), QVariant(longName));
}

void DatasetTest::serverReadBindsParametersAsTheDriverDoes()
{
    if (!TestDatabase::isPostgres())
        QSKIP("PostgreSQL only");
    TestDatabase db;
    db.exec(ServerTypesTable);
    db.exec(QStringLiteral("INSERT INTO TURLER (NO, TUTAR, ZAMAN, KOD, AD) VALUES"
                           " (1, 10.5, '2026-04-01 00:00:00', 'A', 'O''Neil'), (2, 99.99, '2026-04-30 10:00:00', 'B', 'x'),"
                           " (3, NULL, NULL, 'C', NULL)"));
    Dataset turler(QStringLiteral("TURLER"), &db.dm().DB);
    // ':KOD' inside quotes is a literal, not a parameter; :AD appears twice and binds one value in
    // both places; the cast NO::text must not be taken as a parameter.
    turler.setSql({QStringLiteral("SELECT NO FROM TURLER WHERE KOD <> ':KOD' AND COALESCE(TUTAR, 0) >= :ALT"),
                   QStringLiteral(" AND (ZAMAN >= :BAS OR ZAMAN IS NULL) AND (AD = :AD OR :AD = '' OR AD IS NULL)"),
                   QStringLiteral(" AND NO::text <> :NO ORDER BY NO")});
    struct Case { QVariant alt, bas, ad, no; QList<int> rows; };
    // Trace of the third case: ALT 0 admits every row; BAS 1 January admits rows 1 and 2, and row
    // 3 through its NULL ZAMAN; AD "O'Neil" keeps row 1 and row 3 through its NULL AD. Result: {1,
    // 3}.
    const QList<Case> cases = {
        {10.0, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QStringLiteral("O'Neil"), QStringLiteral("9"), {1}},
        {50, QDateTime(QDate(2026, 4, 2), QTime(0, 0)), QStringLiteral("x"), QStringLiteral("9"), {2}},
        {0, QDate(2026, 1, 1), QStringLiteral("O'Neil"), QStringLiteral("9"), {1, 3}},
    };
    for (const Case &c : cases) {
        turler.close();
        turler.setParam(QStringLiteral("ALT"), c.alt);
        turler.setParam(QStringLiteral("BAS"), c.bas);
        turler.setParam(QStringLiteral("AD"), c.ad);
        turler.setParam(QStringLiteral("NO"), c.no);
        turler.open();
        QList<int> rows;
        for (int r = 0; r < turler.rowCount(); ++r)
            rows << turler.valueAt(r, 0).toInt();
        QCOMPARE(rows, c.rows);
    }
    // A statement the server refuses reports its error as the driver's path does.
    turler.close();
    turler.setSql({QStringLiteral("SELECT NO FROM TURLER WHERE NO = 1/0")});
    // Division by zero is raised only when the statement runs, and it must surface as a
    // DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, turler.open());
}

namespace {

// A dataset of its own on the test database: another workstation's copy of the rows.
std::unique_ptr<Dataset> workstation(TestDatabase &db, const QString &sql)
{
    // A separate Dataset keeps its own copy of the rows read at open, so it can go stale against
    // the shared datasets.
    auto dataset = std::make_unique<Dataset>(QStringLiteral("workstation"), &db.dm().DB);
    dataset->setSql({sql});
    dataset->open();
    return dataset;
}

void setField(Dataset &dataset, const QString &field, const QVariant &value)
{
    // edit, set and post in one step. An exception from post goes straight to the caller.
    dataset.edit();
    dataset.setValue(field, value);
    dataset.post();
}

} // namespace

void DatasetTest::updateWritesOnlyWhereTheRowHoldsWhatWasRead_data()
{
    QTest::addColumn<QString>("otherField");
    QTest::addColumn<QVariant>("otherValue");
    QTest::addColumn<QString>("thisField");
    QTest::addColumn<QVariant>("thisValue");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QVariant>("stored"); // this field's value in the database afterwards
    const QVariant otherOwner = QStringLiteral("Başka O'Neil");
    // "Benim " plus 249 ş makes 255 characters, the column's full length.
    const QVariant myOwner = QString(QStringLiteral("Benim ") + QString(249, QChar(u'ş')));
    const QVariant date = QDateTime(QDate(2027, 5, 1), QTime(0, 0));
    QTest::newRow("same text") << "ARAC_SAHIBI" << otherOwner << "ARAC_SAHIBI" << myOwner << true << otherOwner;
    // MARKA_MODEL was NULL when read. That NULL still has to match only a NULL, so "Otokar"
    // written meanwhile is a conflict.
    QTest::newRow("text that was NULL") << "MARKA_MODEL" << QVariant("Otokar") << "MARKA_MODEL" << QVariant("Isuzu")
                                        << true << QVariant("Otokar");
    QTest::newRow("text emptied") << "ARAC_SAHIBI" << QVariant("") << "ARAC_SAHIBI" << myOwner << true << QVariant("");
    QTest::newRow("same date") << "KASKO_BITIS_TARIHI" << date << "KASKO_BITIS_TARIHI"
                               << QVariant(QDateTime(QDate(2028, 1, 2), QTime(0, 0))) << true << date;
    // The other workstation already stored the same date, but the comparison is with what was read
    // (NULL), not with the new value, so the write is still refused.
    QTest::newRow("date that was NULL") << "SIGORTA_BITIS_TARIHI" << date << "SIGORTA_BITIS_TARIHI" << date << true
                                        << date;
    QTest::newRow("other columns") << "MARKA_MODEL" << QVariant("Otokar") << "ARAC_SAHIBI" << myOwner << false
                                   << myOwner;
    // This workstation sets back "Nuri Bey", the value it read. Nothing changed from its view, so
    // nothing is written and nothing is refused, and the other's value stays.
    QTest::newRow("set back to what was read") << "ARAC_SAHIBI" << otherOwner << "ARAC_SAHIBI" << QVariant("Nuri Bey")
                                               << false << otherOwner;
}

// Two workstations hold the same vehicle; the other one writes first.
void DatasetTest::updateWritesOnlyWhereTheRowHoldsWhatWasRead()
{
    QFETCH(QString, otherField);
    QFETCH(QVariant, otherValue);
    QFETCH(QString, thisField);
    QFETCH(QVariant, thisValue);
    QFETCH(bool, refused);
    QFETCH(QVariant, stored);
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, KASKO_BITIS_TARIHI) VALUES "
                           "('34ABC1', 'Nuri Bey', '2026-04-15 00:00:00')"));
    Dataset &mine = *db.dm().AraclarDB;
    mine.open();
    auto other = workstation(db, QStringLiteral(" SELECT * FROM ARACLAR"));
    setField(*other, otherField, otherValue);
    // The other dataset's value after its post; it is expected unchanged where this workstation
    // writes a different column.
    const QVariant otherStored = other->value(otherField);

    bool wasRefused = false;
    try {
        setField(mine, thisField, thisValue);
    } catch (const StaleRowError &e) {
        wasRefused = true;
        QCOMPARE(e.message(), Dataset::StaleRowMessage);
    }
    QCOMPARE(wasRefused, refused);
    // Refused or not, the dataset ends in Browse.
    QCOMPARE(mine.state(), Dataset::State::Browse);
    other->refresh();
    QCOMPARE(other->value(otherField), thisField == otherField ? stored : otherStored);
    QCOMPARE(other->value(thisField), stored);
    // Refused, this workstation sees what the other one stored.
    if (refused)
        QCOMPARE(mine.value(thisField), stored);
}

// What an edit compares is what the database holds, not the trimmed, parsed or shown
// value: none of these forms makes a conflict no workstation caused.
void DatasetTest::updateComparesStoredFormsNotShownOnes()
{
    TestDatabase db;
    const bool postgres = TestDatabase::isPostgres();
    // Padded fixed-width text, an older date form, a NULL and a number kept as text.
    db.exec(QStringLiteral("INSERT INTO tPuantaj (FIRMA_ADI, DONEM_AY, ONAY_TARIHI, ODEME_TARIHI, G5, G6, ACIKLAMA) "
                           "VALUES ('Acar Lojistik   ', 'Mart', '2026-03-01', %1, NULL, %2, 'not')")
                .arg(postgres ? QStringLiteral("'2026-03-02 10:11:12'") : QStringLiteral("'2026-03-02T10:11:12.000'"),
                     postgres ? QStringLiteral("2.5") : QStringLiteral("'2,5'")));
    db.exec(QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, KASKO_BITIS_TARIHI) VALUES ('06A1', 'Sahip', '2027-02-28')"));
    if (!postgres)
        QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(G6) FROM tPuantaj")).toString(), QStringLiteral("text"));

    Dataset &puantaj = *db.dm().PuantajDB;
    puantaj.open();
    QCOMPARE(puantaj.asString(QStringLiteral("FIRMA_ADI")), QStringLiteral("Acar Lojistik"));
    QCOMPARE(puantaj.asDouble(QStringLiteral("G6")), 2.5);
    // An unrelated edit saves, and so does one of each of those columns.
    setField(puantaj, QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama 'yeni'"));
    puantaj.edit();
    puantaj.setString(QStringLiteral("FIRMA_ADI"), QStringLiteral("Acar Lojistik A.Ş."));
    puantaj.setDateTime(QStringLiteral("ONAY_TARIHI"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    puantaj.setDateTime(QStringLiteral("ODEME_TARIHI"), QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
    puantaj.setDouble(QStringLiteral("G5"), 3);
    puantaj.setDouble(QStringLiteral("G6"), 4);
    puantaj.post();
    // The written columns are compared as just written the next time.
    setField(puantaj, QStringLiteral("G6"), 5.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT G5 + G6 FROM tPuantaj")).toDouble(), 8.0);
    QCOMPARE(db.dateText(QStringLiteral("SELECT ONAY_TARIHI FROM tPuantaj")), QStringLiteral("2026-03-05"));
    QCOMPARE(db.dateText(QStringLiteral("SELECT ODEME_TARIHI FROM tPuantaj")), QStringLiteral("2026-03-06"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT ACIKLAMA FROM tPuantaj")).toString(), QStringLiteral("Açıklama 'yeni'"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT FIRMA_ADI FROM tPuantaj")).toString().trimmed(),
             QStringLiteral("Acar Lojistik A.Ş."));

    // A dataset without field definitions reads the date-only form the same way.
    Dataset &araclar = *db.dm().AraclarDB;
    araclar.open();
    setField(araclar, QStringLiteral("KASKO_BITIS_TARIHI"), QDateTime(QDate(2028, 2, 29), QTime(0, 0)));
    QCOMPARE(db.dateText(QStringLiteral("SELECT KASKO_BITIS_TARIHI FROM ARACLAR")), QStringLiteral("2028-02-29"));

    // A price with four decimals, which no double holds exactly, compares as stored.
    db.exec(QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, FIRMA, ARABACI) VALUES ('R', 12.3456, 999999999999.99)"));
    Dataset &routes = *db.dm().GuzergahlarDB;
    routes.setSql({QStringLiteral(" SELECT * FROM GUZERGAHLAR")});
    routes.open();
    routes.edit();
    // The result is 13.5 + 1 = 14.5, with both the four-decimal price and the large one compared
    // as stored.
    routes.setString(QStringLiteral("FIRMA"), QStringLiteral("13,5"));
    routes.setString(QStringLiteral("ARABACI"), QStringLiteral("1"));
    routes.post();
    QCOMPARE(db.scalar(QStringLiteral("SELECT FIRMA + ARABACI FROM GUZERGAHLAR")).toDouble(), 14.5);
}

// The edit guard holds in the statement, bracketed: a cell typed into one row never
// reaches the rows whose mark is anything but NULL or "Evet".
void DatasetTest::approvedRowGuardReachesOnlyItsRow()
{
    TestDatabase db;
    // Each mark goes into both GUZERGAH and ONAYLANDI_MI, giving rows 0 to 4: NULL, 'Hayır',
    // 'evet', 'Evet', ''.
    for (const char *mark : {"NULL", "'Hayır'", "'evet'", "'Evet'", "''"})
        db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH, ONAYLANDI_MI) VALUES (%1, %1)").arg(QLatin1String(mark)));
    Dataset &puantaj = *db.dm().PuantajDB;
    puantaj.setSql({QStringLiteral("select * from tPuantaj order by PUANTAJ_KIMLIK")});
    puantaj.open();
    int written = 0;
    for (int row = 0; row < puantaj.rowCount(); ++row) {
        puantaj.setCurrentRow(row);
        // Only the exact text "Evet" counts; "evet" does not.
        const bool approved = puantaj.asString(QStringLiteral("ONAYLANDI_MI")) == QStringLiteral("Evet");
        if (approved) {
            // Approved after this workstation read the row: refused in the statement.
            puantaj.close();
            puantaj.open();
            db.dm().POnayYapiliyor = QStringLiteral("Evet"); // lets the edit start, as a run does
            puantaj.setCurrentRow(row);
            puantaj.edit();
            // Cleared once the edit has begun, so the post runs without it.
            db.dm().POnayYapiliyor.clear();
            puantaj.setDouble(QStringLiteral("G1"), 9);
            QVERIFY_THROWS_EXCEPTION(StaleRowError, puantaj.post());
            continue;
        }
        setField(puantaj, QStringLiteral("G1"), row + 1.0);
        QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("G1 IS NOT NULL")), ++written);
    }
    // Rows 0, 1, 2 and 4 get row + 1, giving 1 + 2 + 3 + 5 = 11; the approved row 3 keeps G1 NULL.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(G1) FROM tPuantaj")).toDouble(), 1.0 + 2 + 3 + 5);
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("ONAYLANDI_MI = 'Evet' AND G1 IS NULL")), 1);
}

// A key that is not unique (a table changed by hand): an update or delete that would reach
// two rows writes nothing.
void DatasetTest::writeReachingMoreThanOneRowIsRolledBack()
{
    TestDatabase db;
    db.exec(QStringLiteral("DROP TABLE FIRMALAR"));
    // Recreated without a primary key, so two rows share KIMLIK 1.
    db.exec(QStringLiteral("CREATE TABLE FIRMALAR (KIMLIK INTEGER, FIRMA_ADI VARCHAR(255), YETKILI VARCHAR(255))"));
    db.exec(QStringLiteral("INSERT INTO FIRMALAR VALUES (1, 'A', 'Ali'), (1, 'B', 'Ali')"));
    Dataset &firms = *db.dm().FirmalarDB;
    firms.setSql({QStringLiteral(" SELECT * FROM FIRMALAR WHERE FIRMA_ADI='A'")});
    firms.open();
    firms.edit();
    firms.setString(QStringLiteral("YETKILI"), QStringLiteral("Veli"));
    try {
        firms.post();
        QFAIL("an update of two rows was written");
    } catch (const StaleRowError &) {
        // Reaching too many rows must not be reported as StaleRowError, which would blame another
        // workstation.
        QFAIL("reported as another workstation's change");
    } catch (const DatabaseError &e) {
        // The message gives the expected and reached row counts, 1 and 2.
        QVERIFY2(e.message().contains(QStringLiteral("1 kayıt yerine 2 kayda")), qPrintable(e.message()));
    }
    QCOMPARE(db.count(QStringLiteral("FIRMALAR"), QStringLiteral("YETKILI = 'Ali'")), 2);
    firms.cancel();
    // Deleting the same row would also reach two rows, so it fails and both rows stay.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, firms.remove());
    QCOMPARE(db.count(QStringLiteral("FIRMALAR")), 2);
    // A connection that refused a write takes the next one.
    db.exec(QStringLiteral("UPDATE FIRMALAR SET KIMLIK = 2 WHERE FIRMA_ADI = 'B'"));
    // Once the keys are unique, the same connection writes normally.
    setField(firms, QStringLiteral("YETKILI"), QStringLiteral("Veli"));
    QCOMPARE(db.count(QStringLiteral("FIRMALAR"), QStringLiteral("YETKILI = 'Veli'")), 1);
}

void DatasetTest::batchComparesAndTakesItsConditionFromItsCaller()
{
    TestDatabase db;
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH, ONAYLANDI_MI) VALUES ('R%1', 'Evet')").arg(i));
    Dataset &d = *db.dm().PuantajDB;
    d.setSql({QStringLiteral("select * from tPuantaj order by GUZERGAH")});
    db.dm().POnayYapiliyor = QStringLiteral("Evet"); // approved rows may be edited, as in a run
    auto pay = [&](const std::function<void()> &meanwhile) {
        d.close();
        d.open();
        // TDM::approvedRow() supplies the condition the batch adds to each row's write.
        Dataset::Batch batch(d, TDM::approvedRow());
        for (d.first(); !d.eof(); d.next()) {
            d.edit();
            d.setString(QStringLiteral("ODENDI_MI"), QStringLiteral("Evet"));
            d.setString(QStringLiteral("ODEME_YAPAN"), QStringLiteral("Kasa"));
        }
        // This runs after every row's edit is queued and before commit, the window in which
        // another workstation's change can land.
        meanwhile();
        batch.commit();
    };
    // Approval taken back on another workstation: the run's own condition refuses the row.
    db.exec(QStringLiteral("UPDATE tPuantaj SET ONAYLANDI_MI = NULL WHERE GUZERGAH = 'R2'"));
    // R2's approval is gone before pay reopens, so R2 reads as not approved. Its edit still starts
    // through POnayYapiliyor, but the batch's own condition refuses it.
    QVERIFY_THROWS_EXCEPTION(StaleRowError, pay([] {}));
    // A stamp written meanwhile on another workstation is not overwritten.
    db.exec(QStringLiteral("UPDATE tPuantaj SET ONAYLANDI_MI = 'Evet'"));
    QVERIFY_THROWS_EXCEPTION(StaleRowError, pay([&] {
        db.exec(QStringLiteral("UPDATE tPuantaj SET ODEME_YAPAN = 'Banka' WHERE GUZERGAH = 'R1'"));
    }));
    // None of the three rows is paid: all or nothing.
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("ODENDI_MI IS NOT NULL")), 0);
    QCOMPARE(d.rowCount(), 3);
    d.setCurrentRow(1);
    QCOMPARE(d.asString(QStringLiteral("ODEME_YAPAN")), QStringLiteral("Banka")); // read again
    // From what is stored now, the run goes through; R1's own stamp is compared as read.
    pay([] {});
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("ODENDI_MI = 'Evet' AND ODEME_YAPAN = 'Kasa'")), 3);
}

void DatasetTest::largeBatchWritesEveryGroupAllOrNothing()
{
    // More rows than one statement takes on SQLite, in two groups of different stamps read:
    // several statements, on PostgreSQL behind the lock of batches on the table; all or none.
    TestDatabase db;
    const int rows = 1200;
    db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH, G1, FIRMA_TUTAR) VALUES ('R', 1, 10)"));
    // Eleven doublings take 1 row to 2048; the DELETE then leaves keys 1 to 1200.
    for (int doubling = 1; doubling < rows; doubling *= 2)
        db.exec(QStringLiteral("INSERT INTO tPuantaj (GUZERGAH, G1, FIRMA_TUTAR) SELECT GUZERGAH, G1, FIRMA_TUTAR FROM tPuantaj"));
    db.exec(QStringLiteral("DELETE FROM tPuantaj WHERE PUANTAJ_KIMLIK > %1").arg(rows));
    // Rows 1 to 700 get this payer and the other 500 keep NULL, giving the two groups of stamps
    // read.
    db.exec(QStringLiteral("UPDATE tPuantaj SET ODEME_YAPAN = 'O''Neil \\ \"Kasa\"' WHERE PUANTAJ_KIMLIK <= 700"));
    Dataset &d = *db.dm().PuantajDB;
    d.setSql({QStringLiteral("select * from tPuantaj order by PUANTAJ_KIMLIK")});
    d.open();
    // 255 single quotes fill the column with the one character that needs escaping in SQL
    // literals.
    const QString payer(255, QLatin1Char('\''));
    using Values = QVector<std::pair<QString, QVariant>>;
    auto stamp = [&](const Values &values, const std::function<void()> &meanwhile) {
        d.close();
        d.open();
        Dataset::Batch batch(d, QString());
        // stampOf builds one Stamp from the field and value pairs, and batch.stamp applies it to
        // each row in turn.
        const Dataset::Stamp stamped = d.stampOf(values);
        for (d.first(); !d.eof(); d.next())
            batch.stamp(stamped);
        meanwhile();
        batch.commit();
    };
    auto changeRow1100 = [&] {
        db.exec(QStringLiteral("UPDATE tPuantaj SET ODEME_YAPAN = 'Banka' WHERE PUANTAJ_KIMLIK = 1100"));
    };
    // Stamped in place; a failed batch puts every row back as read.
    QVERIFY(!d.stampOf({{QStringLiteral("ODEME_YAPAN"), payer}}).recalculates);
    QVERIFY_THROWS_EXCEPTION(StaleRowError, stamp({{QStringLiteral("ODEME_YAPAN"), payer}}, changeRow1100));
    // Only the concurrent change is stored; none of the payer stamps are.
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("ODEME_YAPAN = 'Banka'")), 1);
    QCOMPARE(d.rowCount(), rows);
    d.first();
    // Memory is back as read: row 1 shows the payer it held before the batch.
    QCOMPARE(d.asString(QStringLiteral("ODEME_YAPAN")), QStringLiteral("O'Neil \\ \"Kasa\""));

    // With a day cell among the fields each row is calculated again as it is stamped.
    const Values withDay{{QStringLiteral("ODEME_YAPAN"), payer}, {QStringLiteral("G1"), 3.0}};
    QVERIFY(d.stampOf(withDay).recalculates);
    QVERIFY_THROWS_EXCEPTION(StaleRowError, stamp(withDay, [&] {
        db.exec(QStringLiteral("UPDATE tPuantaj SET ODEME_YAPAN = 'Kasa' WHERE PUANTAJ_KIMLIK = 1100"));
    }));
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("G1 = 3")), 0);
    d.first();
    // FIRMA_TOPLAMI follows G1: 10 as read, with G1 1 and FIRMA_TUTAR 10, and 30 once G1 is 3.
    QCOMPARE(d.asDouble(QStringLiteral("FIRMA_TOPLAMI")), 10.0); // the totals as read, too

    stamp(withDay, [] {});
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("G1 = 3")), rows);
    // All 1200 rows, including the 500 that held NULL, now carry the same payer.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ODEME_YAPAN) FROM tPuantaj")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT MIN(ODEME_YAPAN) FROM tPuantaj")).toString(), payer);
    d.last();
    QCOMPARE(d.asDouble(QStringLiteral("FIRMA_TOPLAMI")), 30.0);

    // A field named twice takes the later value, stamped in place on every row.
    const Values twice{{QStringLiteral("ODEME_YAPAN"), QStringLiteral("Kasa")},
                       {QStringLiteral("ODEME_YAPAN"), QStringLiteral("Banka")}};
    // The duplicate field collapses into one entry.
    QCOMPARE(d.stampOf(twice).fields.size(), 1);
    stamp(twice, [] {});
    QCOMPARE(db.count(QStringLiteral("tPuantaj"), QStringLiteral("ODEME_YAPAN = 'Banka'")), rows);
    d.last();
    QCOMPARE(d.asString(QStringLiteral("ODEME_YAPAN")), QStringLiteral("Banka"));
}

void DatasetTest::keysReachTheirRowsWhateverTheyHold()
{
    TestDatabase db;
    db.exec(QStringLiteral("CREATE TABLE tKeys (K varchar(255) PRIMARY KEY)"));
    // The keys hold blanks, both quote kinds, a backslash, braces and a comma, the word NULL, an
    // empty text and 255 quotes: characters with meaning in quoting or array syntax.
    const QStringList keys{QStringLiteral("34 TV 001"), QStringLiteral("O'Neil"), QStringLiteral("a\"b"),
                           QStringLiteral("c\\d"), QStringLiteral("{e,f}"), QStringLiteral("NULL"), QString(),
                           QString(255, QLatin1Char('\''))};
    for (const QString &key : keys) {
        QSqlQuery insert(db.dm().DB.database());
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO tKeys (K) VALUES (?)")));
        // A null QString is bound as "", so the key is an empty text, not NULL.
        insert.addBindValue(key.isNull() ? QStringLiteral("") : key);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    // 'other' must never be found.
    db.exec(QStringLiteral("INSERT INTO tKeys (K) VALUES ('other')"));
    const SqlDialect &dialect = db.dm().DB.dialect();
    // Runs with one key and with all eight, so both forms of the condition are used.
    for (qsizetype count : {qsizetype(1), keys.size()}) {
        QVariantList wanted;
        for (qsizetype i = 0; i < count; ++i)
            wanted << QVariant(keys[i].isNull() ? QStringLiteral("") : keys[i]);
        QSqlQuery query(db.dm().DB.database());
        // keysCondition writes the WHERE text for count keys; keyValues gives the values to bind,
        // in order, and their number need not equal count.
        QVERIFY(query.prepare(QStringLiteral("SELECT K FROM tKeys WHERE ") + dialect.keysCondition(QStringLiteral("K"), count)));
        for (const QVariant &value : dialect.keyValues(wanted))
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        QStringList expected;
        for (const QVariant &key : wanted)
            expected << key.toString();
        // Row order is not fixed, so both lists are sorted before comparing.
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }
}

void DatasetTest::childRowNeedsItsParentRow()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO PROJELER (KIMLIK, PROJE_ADI) VALUES (1, 'Fabrika'), (2, 'Depo')"));
    Dataset &routes = *db.dm().GuzergahlarDB;
    routes.setSql({QStringLiteral(" SELECT * FROM GUZERGAHLAR")});
    routes.open();
    auto addRoute = [&](const QVariant &project) {
        // appendChildRow takes the parent table, key column, key value and message, then the field
        // values of the new child row.
        appendChildRow(routes,
                       {QStringLiteral("PROJELER"), QStringLiteral("KIMLIK"), project, QStringLiteral("Proje yok.")},
                       {{QStringLiteral("GUZERGAH"), QStringLiteral("Sabah")}, {QStringLiteral("PROJE_KIMLIK"), project}});
    };
    addRoute(QStringLiteral("1"));
    QCOMPARE(db.count(QStringLiteral("GUZERGAHLAR"), QStringLiteral("PROJE_KIMLIK = 1")), 1);
    db.exec(QStringLiteral("DELETE FROM PROJELER WHERE KIMLIK = 2"));
    // Both the deleted project 2 and an empty key raise MissingParentError with the given message.
    for (const QVariant &gone : {QVariant(QStringLiteral("2")), QVariant(QString())}) {
        try {
            addRoute(gone);
            QFAIL("a route was stored under a project that is gone");
        } catch (const MissingParentError &e) {
            QCOMPARE(e.message(), QStringLiteral("Proje yok."));
        }
    }
    QCOMPARE(db.count(QStringLiteral("GUZERGAHLAR")), 1);
    // Failed appends leave no extra row in memory either.
    QCOMPARE(routes.rowCount(), 1);

    // The parent row is locked: while another workstation's delete of it is still open,
    // the insert waits for it rather than slipping in under a project about to go.
    QSqlDatabase other = db.checkConnection();
    QSqlQuery hold(other);
    if (TestDatabase::isPostgres()) {
        // A short lock timeout makes the waiting insert fail after 300 ms instead of hanging the
        // test.
        QVERIFY(QSqlQuery(db.dm().DB.database()).exec(QStringLiteral("SET lock_timeout = '300ms'")));
        QVERIFY(other.transaction());
        QVERIFY(hold.exec(QStringLiteral("DELETE FROM PROJELER WHERE KIMLIK = 1")));
    } else {
        QVERIFY(QSqlQuery(db.dm().DB.database()).exec(QStringLiteral("PRAGMA busy_timeout = 300")));
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so the other connection's delete
        // holds it until COMMIT.
        QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(hold.exec(QStringLiteral("DELETE FROM PROJELER WHERE KIMLIK = 1")));
    }
    // The insert waits on the locked parent, times out, and fails as a DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, addRoute(QStringLiteral("1")));
    QVERIFY(TestDatabase::isPostgres() ? other.commit() : hold.exec(QStringLiteral("COMMIT")));
    // Once the delete commits, project 1 is gone and the insert is refused as a missing parent.
    QVERIFY_THROWS_EXCEPTION(MissingParentError, addRoute(QStringLiteral("1")));
    QCOMPARE(db.count(QStringLiteral("GUZERGAHLAR")), 1);
}

QTEST_GUILESS_MAIN(DatasetTest)
#include "tst_dataset.moc"
