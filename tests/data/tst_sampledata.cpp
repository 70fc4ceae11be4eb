/*
 * Fills a fresh test database with SampleData::generate() for a fixed SampleDataSize and a fixed
 * today, then reads the tables back to check that counts follow the size and that vehicles,
 * routes, timesheet rows and vouchers refer to and copy each other. It also checks that the totals
 * the timesheet dataset computes match SQL sums of the same rows, that accounts hold only distinct
 * password hashes and a full row of permission flags, that the same size and date give the same
 * rows, and that a failure part way leaves every table empty. Each test builds its own
 * TestDatabase, and the helpers read rows back, key them by their id text, strip char padding and
 * turn stored dates into QDate.
 */
#include "Errors.h"
#include "PasswordHash.h"
#include "Period.h"
#include "Permissions.h"
#include "SampleData.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Months generated: Şubat 2026 (open, up to the 10th), Ocak 2026 (approved), Aralık 2025 (approved and paid).
const QDate today(2026, 2, 10);

// 2 firms × 2 projects × 3 routes gives 12 routes, 36 timesheet rows over 3 months, and 6 vehicles
// × 2 vouchers gives 12 vouchers.
SampleDataSize smallSize()
{
    SampleDataSize size;
    size.firms = 2;
    size.projectsPerFirm = 2;
    size.routesPerProject = 3;
    size.vehicles = 6;
    size.users = 3;
    size.months = 3;
    size.vouchersPerVehicle = 2;
    return size;
}

// Binds values by position in list order; a query that fails stops the whole run through qFatal
// with the SQL and the driver's error, not only the current test.
QList<QSqlRecord> rows(TestDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db.checkConnection());
    query.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QList<QSqlRecord> result;
    while (query.next())
        result << query.record();
    return result;
}

// Keyed by the decimal text of the key column, as the timesheet refers to rows.
QHash<QString, QSqlRecord> byKey(TestDatabase &db, const QString &table, const QString &key = QStringLiteral("KIMLIK"))
{
    // QHash::insert replaces, so if a key repeated, only the last row read would be kept.
    QHash<QString, QSqlRecord> result;
    for (const QSqlRecord &row : rows(db, QStringLiteral("SELECT * FROM ") + table))
        result.insert(row.value(key).toString(), row);
    return result;
}

// The stored value may come as a QDateTime or as text; from text only the first 10 characters are
// parsed, so "2026-01-31 12:00:00" gives 31 January 2026. NULL gives an invalid QDate.
QDate dateOf(const QVariant &stored)
{
    if (stored.isNull())
        return QDate();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().date();
    return QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Only trailing spaces are removed; leading ones are kept.
QString text(const QSqlRecord &row, const QString &column)
{
    QString value = row.value(column).toString();
    while (value.endsWith(QLatin1Char(' '))) // char(n) comes back padded from PostgreSQL
        value.chop(1);
    return value;
}

QDate firstOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

int count(TestDatabase &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// A month name found at index 1 of Period::monthNames() gives month 2; a name not in the list
// gives indexOf -1, month 0 and an invalid QDate, which callers test with isValid().
QDate periodStart(const QSqlRecord &row, const QString &monthColumn, const QString &yearColumn)
{
    const int month = Period::monthNames().indexOf(row.value(monthColumn).toString()) + 1;
    return month > 0 ? QDate(row.value(yearColumn).toString().toInt(), month, 1) : QDate();
}

} // namespace

// Makes SampleDataSize storable in a QVariant, which QTest::addColumn and QFETCH need.
Q_DECLARE_METATYPE(SampleDataSize)

class SampleDataTest : public QObject
{
    Q_OBJECT

private slots:
    void countsFollowTheSize_data();
    void countsFollowTheSize();
    void vehiclesRoutesAndVouchersAgree();
    void timesheetRowsCopyTheirRoute();
    void timesheetTotalsMatchTheTable_data();
    void timesheetTotalsMatchTheTable();
    void accountsHoldOnlyHashesAndFullPermissionRows();
    void sameSizeAndDateGiveTheSameRows();
    void failureWritesNothing();
};

void SampleDataTest::countsFollowTheSize_data()
{
    // The braces fill SampleDataSize's fields in declaration order; the rows cover zero vouchers
    // and zero firms.
    QTest::addColumn<SampleDataSize>("size");
    QTest::newRow("small") << smallSize();
    QTest::newRow("one of each, no vouchers") << SampleDataSize{1, 1, 1, 1, 1, 1, 0};
    QTest::newRow("no firm account without firms") << SampleDataSize{0, 2, 2, 2, 2, 2, 1};
}

void SampleDataTest::countsFollowTheSize()
{
    QFETCH(SampleDataSize, size);
    TestDatabase db;
    // generate() returns the keys of the firms it wrote.
    const QList<int> firms = SampleData::generate(db.dm().DB, size, today);

    // For the small size, 2 × 2 × 3 = 12 routes, so tPuantaj must hold 12 × 3 = 36 rows.
    const int routes = size.firms * size.projectsPerFirm * size.routesPerProject;
    QCOMPARE(count(db, QStringLiteral("FIRMALAR")), size.firms);
    QCOMPARE(count(db, QStringLiteral("PROJELER")), size.firms * size.projectsPerFirm);
    QCOMPARE(count(db, QStringLiteral("GUZERGAHLAR")), routes);
    QCOMPARE(count(db, QStringLiteral("ARACLAR")), size.vehicles);
    QCOMPARE(count(db, QStringLiteral("KULLANICILAR")), size.users);
    QCOMPARE(count(db, QStringLiteral("KullaniciYetkileri")), size.users);
    QCOMPARE(count(db, QStringLiteral("tPuantaj")), routes * size.months);
    QCOMPARE(count(db, QStringLiteral("NAKIT_HAREKET")), size.vehicles * size.vouchersPerVehicle);

    QList<int> stored;
    for (const QSqlRecord &row : rows(db, QStringLiteral("SELECT KIMLIK FROM FIRMALAR ORDER BY KIMLIK")))
        stored << row.value(0).toInt();
    // The returned keys must equal the stored ones in ascending key order.
    QCOMPARE(firms, stored);

    // Older months are approved, the oldest is paid too; the current month is open.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ONAYLANDI_MI = 'Evet'")).toInt(),
             routes * (size.months - 1));
    // Only the oldest month is paid, and only when there is more than one month: with one month
    // the only month is the open current one. Small gives 12 paid rows and 12 × 2 = 24 approved
    // ones.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tPuantaj WHERE ODENDI_MI = 'Evet'")).toInt(),
             size.months > 1 ? routes : 0);
    // A firm account exists only with more than one user and at least one firm: small (3 users, 2
    // firms) gives one firm account and two ordinary ones, "one of each" gives none.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR WHERE TURU = 'Firma'")).toInt(),
             size.users > 1 && size.firms > 0 ? 1 : 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR WHERE TURU = 'Kullanıcı'")).toInt(),
             size.users - (size.users > 1 && size.firms > 0 ? 1 : 0));

    // Every account with firms to see has at least one, and every link names a stored firm.
    const auto firmRows = byKey(db, QStringLiteral("FIRMALAR"));
    // Each link must name a stored firm; the distinct linked users are counted below.
    QSet<QString> linkedUsers;
    for (const QSqlRecord &link : rows(db, QStringLiteral("SELECT * FROM KullaniciFirmalar"))) {
        QVERIFY(firmRows.contains(link.value(QStringLiteral("FirmaNo")).toString()));
        linkedUsers.insert(link.value(QStringLiteral("KullaniciNo")).toString());
    }
    // With firms, every user has at least one link; the row with no firms expects no linked users.
    QCOMPARE(linkedUsers.size(), size.firms > 0 ? size.users : 0);
}

void SampleDataTest::vehiclesRoutesAndVouchersAgree()
{
    TestDatabase db;
    const SampleDataSize size = smallSize();
    SampleData::generate(db.dm().DB, size, today);

    // Two digits, one to three capital letters, two to four digits, no spaces.
    static const QRegularExpression platePattern(QStringLiteral("^[0-9]{2}[A-Z]{1,3}[0-9]{2,4}$"));
    const QStringList types = {"Otobüs", "Midibus", "Minibüs", "Taksi", "Kamyon", "Kamyonet", "Tır"};
    const QStringList fuels = {"Dizel", "Benzin", "LPG", "Elektrik", "Diğer"};
    QHash<QString, QString> ownerOfPlate;
    for (const QSqlRecord &vehicle : rows(db, QStringLiteral("SELECT * FROM ARACLAR"))) {
        const QString plate = text(vehicle, QStringLiteral("PLAKA"));
        QVERIFY2(platePattern.match(plate).hasMatch(), qPrintable(plate));
        // Plates must be unique; ownerOfPlate then gives the owner that routes and vouchers must
        // repeat.
        QVERIFY2(!ownerOfPlate.contains(plate), qPrintable(plate));
        QVERIFY(!text(vehicle, QStringLiteral("ARAC_SAHIBI")).isEmpty());
        ownerOfPlate.insert(plate, text(vehicle, QStringLiteral("ARAC_SAHIBI")));
        QVERIFY(types.contains(text(vehicle, QStringLiteral("ARAC_TURU"))));
        QVERIFY(fuels.contains(text(vehicle, QStringLiteral("YAKIT_TURU"))));
        QVERIFY(QStringList({"Aktif", "Pasif"}).contains(text(vehicle, QStringLiteral("DURUMU"))));
        // The owner's IBAN must be exactly 26 characters once trailing padding is removed.
        QCOMPARE(text(vehicle, QStringLiteral("ARAC_SAHIBI_IBAN")).size(), 26);
        QVERIFY(dateOf(vehicle.value(QStringLiteral("MUAYENE_BITIS_TARIHI"))).isValid());
    }

    const auto projects = byKey(db, QStringLiteral("PROJELER"));
    for (const QSqlRecord &route : rows(db, QStringLiteral("SELECT * FROM GUZERGAHLAR"))) {
        const QString plate = text(route, QStringLiteral("PLAKA"));
        // A route's plate must belong to a stored vehicle, and its owner must be that vehicle's
        // owner.
        QVERIFY2(ownerOfPlate.contains(plate), qPrintable(plate));
        QCOMPARE(text(route, QStringLiteral("ARAC_SAHIBI")), ownerOfPlate.value(plate));
        const double firmPrice = route.value(QStringLiteral("FIRMA")).toDouble();
        const double ownerPrice = route.value(QStringLiteral("ARABACI")).toDouble();
        // The owner's price is positive and below the firm's price.
        QVERIFY(ownerPrice > 0 && ownerPrice < firmPrice);
        const QSqlRecord project = projects.value(route.value(QStringLiteral("PROJE_KIMLIK")).toString());
        QVERIFY(!project.isEmpty());
        // The route's firm must be the firm of its project.
        QCOMPARE(route.value(QStringLiteral("FIRMA_KIMLIK")).toInt(), project.value(QStringLiteral("FIRMA_KODU")).toInt());
    }

    const QStringList voucherTypes = {"Yakıt Fişi", "Trafik Cezası", "Nakit Avans", "Diğer Giderler"};
    const QStringList paymentTypes = {"Nakit", "Çek", "Senet", "Kredi Kartı", "Havale", "Diğer", "Yakıt Fişi"};
    for (const QSqlRecord &voucher : rows(db, QStringLiteral("SELECT * FROM NAKIT_HAREKET"))) {
        QVERIFY(voucherTypes.contains(text(voucher, QStringLiteral("FIS_TURU"))));
        QVERIFY(paymentTypes.contains(text(voucher, QStringLiteral("ODEME_TURU"))));
        const QString plate = text(voucher, QStringLiteral("PLAKA"));
        QCOMPARE(text(voucher, QStringLiteral("ARAC_SAHIBI")), ownerOfPlate.value(plate));
        QVERIFY(voucher.value(QStringLiteral("TUTAR")).toDouble() > 0);
        // The voucher's month and year must name the month its date falls in, and the date must
        // not be after today.
        const QDate start = periodStart(voucher, QStringLiteral("AY"), QStringLiteral("YIL"));
        const QDate issued = dateOf(voucher.value(QStringLiteral("FIS_TARIHI")));
        QVERIFY(start.isValid());
        QCOMPARE(firstOfMonth(issued), start);
        QVERIFY(issued <= today);
    }
}

void SampleDataTest::timesheetRowsCopyTheirRoute()
{
    TestDatabase db;
    const SampleDataSize size = smallSize();
    SampleData::generate(db.dm().DB, size, today);

    const auto firms = byKey(db, QStringLiteral("FIRMALAR"));
    const auto projects = byKey(db, QStringLiteral("PROJELER"));
    const auto routes = byKey(db, QStringLiteral("GUZERGAHLAR"));
    QSet<QString> displayNames;
    // The first user in key order is the one expected as approver on approved rows.
    QString administrator;
    for (const QSqlRecord &user : rows(db, QStringLiteral("SELECT * FROM KULLANICILAR ORDER BY KIMLIK"))) {
        displayNames.insert(text(user, QStringLiteral("GORUNEN_AD")));
        if (administrator.isEmpty())
            administrator = text(user, QStringLiteral("GORUNEN_AD"));
    }

    QSet<QString> routeMonths;
    const auto timesheet = rows(db, QStringLiteral("SELECT * FROM tPuantaj"));
    // One row per route per month: 12 × 3 = 36 for the small size.
    QCOMPARE(timesheet.size(), routes.size() * size.months);
    for (const QSqlRecord &row : timesheet) {
        // Key columns are read as text so they match byKey(), which keys rows by the decimal text
        // of their key.
        const QSqlRecord route = routes.value(text(row, QStringLiteral("GUZERGAH_KIMLIK")));
        QVERIFY(!route.isEmpty());
        const QSqlRecord project = projects.value(text(row, QStringLiteral("PROJE_KIMLIK")));
        const QSqlRecord firm = firms.value(text(row, QStringLiteral("FIRMA_KIMLIK")));
        QCOMPARE(text(row, QStringLiteral("PROJE_KIMLIK")), route.value(QStringLiteral("PROJE_KIMLIK")).toString());
        QCOMPARE(text(row, QStringLiteral("FIRMA_KIMLIK")), project.value(QStringLiteral("FIRMA_KODU")).toString());
        QCOMPARE(text(row, QStringLiteral("GUZERGAH")), text(route, QStringLiteral("GUZERGAH")));
        QCOMPARE(text(row, QStringLiteral("PROJE_ADI")), text(project, QStringLiteral("PROJE_ADI")));
        QCOMPARE(text(row, QStringLiteral("FIRMA_ADI")), text(firm, QStringLiteral("FIRMA_ADI")));
        QCOMPARE(text(row, QStringLiteral("ARAC_PLAKA")), text(route, QStringLiteral("PLAKA")));
        QCOMPARE(text(row, QStringLiteral("ARAC_SAHIBI")), text(route, QStringLiteral("ARAC_SAHIBI")));
        QCOMPARE(row.value(QStringLiteral("FIRMA_TUTAR")).toDouble(), route.value(QStringLiteral("FIRMA")).toDouble());
        QCOMPARE(row.value(QStringLiteral("ARABACI_TUTAR")).toDouble(), route.value(QStringLiteral("ARABACI")).toDouble());
        QVERIFY(displayNames.contains(text(row, QStringLiteral("EKLEYEN"))));

        const QDate start = periodStart(row, QStringLiteral("DONEM_AY"), QStringLiteral("DONEM_YIL"));
        QVERIFY(start.isValid());
        QCOMPARE(text(row, QStringLiteral("DONEM_YIL")).size(), 4);
        // Whole months between the row's month and today: a December 2025 row against February
        // 2026 gives 12 + 2 - 12 = 2.
        const int monthsBack = (today.year() - start.year()) * 12 + today.month() - start.month();
        QVERIFY(monthsBack >= 0 && monthsBack < size.months);
        const QString routeMonth = text(row, QStringLiteral("GUZERGAH_KIMLIK")) + QLatin1Char('/') + start.toString();
        // A route may appear only once in each month.
        QVERIFY2(!routeMonths.contains(routeMonth), qPrintable(routeMonth));
        routeMonths.insert(routeMonth);

        // Approved for every month before the current one; paid only for the oldest, where
        // monthsBack is months - 1 (2 for small).
        const bool approved = monthsBack > 0;
        const bool paid = monthsBack == size.months - 1;
        QCOMPARE(text(row, QStringLiteral("ONAYLANDI_MI")), approved ? QStringLiteral("Evet") : QString());
        QCOMPARE(text(row, QStringLiteral("ONAYLAYAN")), approved ? administrator : QString());
        QCOMPARE(dateOf(row.value(QStringLiteral("ONAY_TARIHI"))).isValid(), approved);
        QCOMPARE(text(row, QStringLiteral("ODENDI_MI")), paid ? QStringLiteral("Evet") : QString());
        QCOMPARE(dateOf(row.value(QStringLiteral("ODEME_TARIHI"))).isValid(), paid);
        // The approval date must come after the month's last day: a January row needs 1 February
        // or later.
        if (approved)
            QVERIFY(dateOf(row.value(QStringLiteral("ONAY_TARIHI"))) > start.addMonths(1).addDays(-1));

        // Trips on working days that have come, nothing else.
        for (int day = 1; day <= 31; ++day) {
            const QVariant cell = row.value(QStringLiteral("G%1").arg(day));
            const QDate date = start.addDays(day - 1);
            // A day is a working day when it lies in the month, is not after today and falls
            // Monday to Friday. For February 2026 with today the 10th, G11 onwards must be NULL;
            // days past the month's end are NULL too.
            const bool working = day <= start.daysInMonth() && date <= today && date.dayOfWeek() <= 5;
            QVERIFY2(working ? (cell.toDouble() == 1 || cell.toDouble() == 2) : cell.isNull(),
                     qPrintable(QStringLiteral("%1 G%2").arg(start.toString()).arg(day)));
        }
    }
}

void SampleDataTest::timesheetTotalsMatchTheTable_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::newRow("current month, partly entered") << QStringLiteral("Şubat") << QStringLiteral("2026");
    QTest::newRow("approved month") << QStringLiteral("Ocak") << QStringLiteral("2026");
    QTest::newRow("paid month of the year before") << QStringLiteral("Aralık") << QStringLiteral("2025");
}

void SampleDataTest::timesheetTotalsMatchTheTable()
{
    QFETCH(QString, month);
    QFETCH(QString, year);
    TestDatabase db;
    const SampleDataSize size = smallSize();
    // The first firm written, as text to bind as a parameter.
    const QString firm = QString::number(SampleData::generate(db.dm().DB, size, today).first());

    // The timesheet screen's query.
    Dataset &puantaj = *db.dm().PuantajDB;
    puantaj.setSql({QStringLiteral(" select * from tPuantaj where PUANTAJ_KIMLIK>0"),
                    QStringLiteral(" AND FIRMA_KIMLIK=:F"), QStringLiteral(" AND DONEM_AY=:AY"),
                    QStringLiteral(" AND DONEM_YIL=:YIL")});
    // The named parameters :F, :AY and :YIL of the pieces above get the firm, month and year
    // asked.
    puantaj.setParam(QStringLiteral("F"), firm);
    puantaj.setParam(QStringLiteral("AY"), month);
    puantaj.setParam(QStringLiteral("YIL"), year);
    puantaj.open();
    // One firm's rows for one month: 2 projects × 3 routes = 6.
    QCOMPARE(puantaj.rowCount(), size.projectsPerFirm * size.routesPerProject);

    // The same rows summed by the database, row by row.
    QStringList cells;
    // Each day is wrapped in COALESCE because in SQL NULL + 1 is NULL, so one empty day would make
    // the whole sum NULL.
    for (int day = 1; day <= 31; ++day)
        cells << QStringLiteral("COALESCE(G%1, 0)").arg(day);
    const QString dayTrips = QLatin1Char('(') + cells.join(QLatin1Char('+')) + QLatin1Char(')');
    QHash<qint64, QSqlRecord> expected;
    // QString::arg fills every %1 with the same day sum, giving trips, trips × firm price and
    // trips × owner price; the three ? are bound in the order firm, month, year.
    for (const QSqlRecord &row : rows(db,
                                      QStringLiteral("SELECT %1 AS TRIPS, %1 * FIRMA_TUTAR AS FIRM_TOTAL, "
                                                     "%1 * ARABACI_TUTAR AS OWNER_TOTAL, tPuantaj.* FROM tPuantaj "
                                                     "WHERE FIRMA_KIMLIK = ? AND DONEM_AY = ? AND DONEM_YIL = ?")
                                          .arg(dayTrips),
                                      {firm, month, year}))
        expected.insert(row.value(QStringLiteral("PUANTAJ_KIMLIK")).toLongLong(), row);
    // Both queries must find the same rows, which are paired below by PUANTAJ_KIMLIK.
    QCOMPARE(expected.size(), puantaj.rowCount());

    double allTrips = 0;
    for (puantaj.first(); !puantaj.eof(); puantaj.next()) {
        const QSqlRecord row = expected.value(puantaj.value(QStringLiteral("PUANTAJ_KIMLIK")).toLongLong());
        QVERIFY(!row.isEmpty());
        // Totals are compared in whole cents through qRound64, so differences well below half a
        // cent, as floating point sums can give, do not fail.
        const auto cents = [](double value) { return qRound64(value * 100); };
        QCOMPARE(cents(puantaj.asDouble(QStringLiteral("TOPLAM_TUR"))), cents(row.value(QStringLiteral("TRIPS")).toDouble()));
        QCOMPARE(cents(puantaj.asDouble(QStringLiteral("FIRMA_TOPLAMI"))),
                 cents(row.value(QStringLiteral("FIRM_TOTAL")).toDouble()));
        QCOMPARE(cents(puantaj.asDouble(QStringLiteral("ARABACI_TOPLAMI"))),
                 cents(row.value(QStringLiteral("OWNER_TOTAL")).toDouble()));
        allTrips += puantaj.asDouble(QStringLiteral("TOPLAM_TUR"));
        // Texts and dates repeated from row to row and texts of each row's own come through alike.
        for (const QString &column : {QStringLiteral("FIRMA_ADI"), QStringLiteral("PROJE_ADI"), QStringLiteral("GUZERGAH"),
                                      QStringLiteral("ARAC_PLAKA"), QStringLiteral("ONAYLAYAN"), QStringLiteral("EKLEYEN")})
            QCOMPARE(puantaj.asString(column), text(row, column));
        // Only the date part is compared; on rows that are not approved both sides are invalid
        // dates.
        QCOMPARE(puantaj.asDateTime(QStringLiteral("ONAY_TARIHI")).date(), dateOf(row.value(QStringLiteral("ONAY_TARIHI"))));
    }
    // At least one trip in each month asked, the current month's first working days included.
    QVERIFY(allTrips > 0);
}

void SampleDataTest::accountsHoldOnlyHashesAndFullPermissionRows()
{
    TestDatabase db;
    SampleDataSize size = smallSize();
    size.users = 4; // administrator, two clerks, a firm account
    SampleData::generate(db.dm().DB, size, today);

    QHash<QString, QString> typeOfUser;
    QSet<QString> hashes;
    for (const QSqlRecord &user : rows(db, QStringLiteral("SELECT * FROM KULLANICILAR ORDER BY KIMLIK"))) {
        const QString stored = text(user, QStringLiteral("SIFRE"));
        // Every stored password must be an argon2id hash that PasswordHash accepts.
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")) && PasswordHash::isHash(stored), qPrintable(stored));
        // No two accounts may hold the same hash.
        QVERIFY(!hashes.contains(stored));
        hashes.insert(stored);
        // No password anyone could guess from the account itself opens it.
        for (const QString &guess : {QString(), text(user, QStringLiteral("KULLANICI_ADI")),
                                     text(user, QStringLiteral("GORUNEN_AD")), QStringLiteral("1")})
            QVERIFY(!PasswordHash::verify(stored, guess));
        // The first user in key order is recorded as the administrator; the others by their TURU
        // column.
        typeOfUser.insert(user.value(QStringLiteral("KIMLIK")).toString(),
                          typeOfUser.isEmpty() ? QStringLiteral("admin") : text(user, QStringLiteral("TURU")));
    }

    // Read through the data module's dataset, whose field definitions demand all 24 flag columns.
    Dataset &permissions = *db.dm().KullaniciYetkileriDB;
    permissions.open();
    QCOMPARE(permissions.rowCount(), size.users);
    // The permission row must carry exactly 24 flags.
    QCOMPARE(Permissions::flagNames().size(), 24);
    QSet<QString> seen;
    for (permissions.first(); !permissions.eof(); permissions.next()) {
        const QString user = permissions.asString(QStringLiteral("KullaniciNo"));
        QVERIFY2(typeOfUser.contains(user), qPrintable(user));
        seen.insert(user);
        QStringList allowed;
        for (const QString &flag : Permissions::flagNames()) {
            const QString value = permissions.asString(flag);
            // Each flag holds exactly the Yes or the No value, never anything else.
            QVERIFY2(value == Permissions::Yes || value == Permissions::No, qPrintable(flag));
            if (value == Permissions::Yes)
                allowed << flag;
        }
        const QString type = typeOfUser.value(user);
        if (type == QStringLiteral("admin")) {
            // allowed is built in flagNames() order, so the administrator's list must be all flags
            // in that order.
            QCOMPARE(allowed, Permissions::flagNames());
        } else if (type == QStringLiteral("Firma")) {
            // A firm account holds exactly these three flags, in this order.
            QCOMPARE(allowed, QStringList({"KPuantajListe", "KPuantajFirmaFiyatiGor", "KPuantajFirmaYazdir"}));
        } else {
            // Other accounts must hold KPuantajEkle and not KPuantajOnay or KAracKayitSil; their
            // other flags are not checked.
            QVERIFY(allowed.contains(QStringLiteral("KPuantajEkle")));
            QVERIFY(!allowed.contains(QStringLiteral("KPuantajOnay")));
            QVERIFY(!allowed.contains(QStringLiteral("KAracKayitSil")));
        }
    }
    // Every user has one permission row.
    QCOMPARE(seen.size(), size.users);
}

void SampleDataTest::sameSizeAndDateGiveTheSameRows()
{
    // Everything but the salted hashes and the database's own time stamps.
    auto contents = [](TestDatabase &db) {
        // Each row becomes one line of its values joined by '|', with the two time stamp columns
        // removed by name beforehand.
        QStringList lines;
        for (const QString &sql : {QStringLiteral("SELECT * FROM ARACLAR ORDER BY KIMLIK"),
                                   QStringLiteral("SELECT * FROM FIRMALAR ORDER BY KIMLIK"),
                                   QStringLiteral("SELECT * FROM GUZERGAHLAR ORDER BY KIMLIK"),
                                   QStringLiteral("SELECT * FROM tPuantaj ORDER BY PUANTAJ_KIMLIK"),
                                   QStringLiteral("SELECT * FROM NAKIT_HAREKET ORDER BY KIMLIK"),
                                   QStringLiteral("SELECT * FROM KullaniciFirmalar ORDER BY Kimlik"),
                                   QStringLiteral("SELECT KIMLIK, KULLANICI_ADI, TURU, GORUNEN_AD FROM KULLANICILAR")}) {
            for (QSqlRecord row : rows(db, sql)) {
                row.remove(row.indexOf(QStringLiteral("KAYIT_TARIHI")));
                row.remove(row.indexOf(QStringLiteral("ISLEM_TARIHI")));
                QStringList values;
                for (int c = 0; c < row.count(); ++c)
                    values << row.value(c).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
        return lines;
    };
    QStringList first;
    {
        TestDatabase db;
        SampleData::generate(db.dm().DB, smallSize(), today);
        first = contents(db);
    }
    TestDatabase db;
    SampleData::generate(db.dm().DB, smallSize(), today);
    // More than 50 lines keeps two empty results from passing as equal; the small size alone gives
    // 6 vehicles, 2 firms, 12 routes, 36 timesheet rows, 12 vouchers and 3 users.
    QVERIFY(first.size() > 50);
    QCOMPARE(contents(db), first);
}

void SampleDataTest::failureWritesNothing()
{
    TestDatabase db;
    // The vouchers come last; a second voucher of a month breaks this index.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_ONE_VOUCHER_A_MONTH ON NAKIT_HAREKET (AY)"));
    // The failed insert must reach the caller as a DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, SampleData::generate(db.dm().DB, smallSize(), today));
    // Every table must be empty, so the rows written before the vouchers were undone as well.
    for (const QString &table : {QStringLiteral("ARACLAR"), QStringLiteral("FIRMALAR"), QStringLiteral("GUZERGAHLAR"),
                                 QStringLiteral("KULLANICILAR"), QStringLiteral("KullaniciYetkileri"),
                                 QStringLiteral("tPuantaj"), QStringLiteral("NAKIT_HAREKET")})
        QVERIFY2(count(db, table) == 0, qPrintable(table));

    // The connection is left usable: with the obstacle gone the same call succeeds.
    db.exec(QStringLiteral("DROP INDEX IX_TEST_ONE_VOUCHER_A_MONTH"));
    // The same call on the same connection, with the index dropped.
    SampleData::generate(db.dm().DB, smallSize(), today);
    // 6 vehicles × 2 vouchers each.
    QCOMPARE(count(db, QStringLiteral("NAKIT_HAREKET")), 12);
}

// The tests need no GUI, so a plain core application runs them.
QTEST_GUILESS_MAIN(SampleDataTest)
#include "tst_sampledata.moc"
