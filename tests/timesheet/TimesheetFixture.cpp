/*
 * Seeds a fresh screen-test database with firms, user-firm links, projects, routes, vehicles and
 * five tPuantaj rows, clears the stored print choices, and counts each time the timesheet dataset
 * turns Inactive. Tests call open() to show TPuantaj, which also zeroes that count. They then
 * drive combo boxes through choose() or chooseAt(), which click in the popup the way a user does.
 * rowOf() maps a route name to its grid row, and refuseWrites() has the database reject tPuantaj
 * writes for one route.
 */
#include "TimesheetFixture.h"

#include "DataGrid.h"
#include "TDM.h"
#include "TPPuantajYazdir.h"
#include "UserSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSettings>

TimesheetFixture::TimesheetFixture() : ScreenFixture(QStringLiteral("cxGridDBTableView1"), QStringLiteral("tPuantaj"))
{
    // tPuantaj keeps firm, project and route keys as text ('1', '10', '100'). Of its five rows
    // only the first and third are firm 1, Mart 2026, and route 101 "Akşam" has no row.
    const QStringList rows = {
        "INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI) VALUES (1, 'Anka Tekstil'), (2, 'Bora Gıda'), (3, 'Ceylan Lojistik')",
        "INSERT INTO KullaniciFirmalar (KullaniciNo, FirmaNo) VALUES (7, 2), (7, 1), (8, 3)",
        "INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (10, 'Fabrika', 1), (11, 'Depo', 1),"
        " (12, 'Boş Proje', 1), (20, 'Merkez', 2)",
        "INSERT INTO GUZERGAHLAR (KIMLIK, GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, PROJE_KIMLIK, FIRMA_KIMLIK)"
        " VALUES (100, 'Sabah', '34ABC12', 'Kemal Usta', 150, 120, 10, 1),"
        " (101, 'Akşam', '34DEF34', 'Nuri Bey', 150.5, 110.25, 10, 1),"
        " (102, 'Gece', '06XYZ99', 'Selim Ağa', 90, 70, 11, 1),"
        " (200, 'Merkez Servis', '34DEF34', 'Nuri Bey', 200, 160, 20, 2)",
        "INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34DEF34', 'Nuri Bey'), ('34ABC12', 'Kemal Usta'),"
        " ('06XYZ99', 'Selim Ağa')",
        "INSERT INTO tPuantaj (FIRMA_KIMLIK, FIRMA_ADI, PROJE_KIMLIK, PROJE_ADI, GUZERGAH_KIMLIK, GUZERGAH, ARAC_PLAKA,"
        " ARAC_SAHIBI, DONEM_AY, DONEM_YIL, G1, G2, G3, FIRMA_TUTAR, ARABACI_TUTAR) VALUES"
        " ('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', '34ABC12', 'Kemal Usta', 'Mart', '2026', 2, 1.5, NULL, 150, 120),"
        " ('2', 'Bora Gıda', '20', 'Merkez', '200', 'Merkez Servis', '34DEF34', 'Nuri Bey', 'Mart', '2026', 1, NULL, NULL, 200, 160),"
        " ('1', 'Anka Tekstil', '11', 'Depo', '102', 'Gece', '06XYZ99', 'Selim Ağa', 'Mart', '2026', NULL, NULL, 2, 90, 70),"
        " ('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', '34ABC12', 'Kemal Usta', 'Şubat', '2026', 5, NULL, NULL, 150, 120),"
        " ('1', 'Anka Tekstil', '10', 'Fabrika', '100', 'Sabah', '34ABC12', 'Kemal Usta', 'Mart', '2025', 7, NULL, NULL, 150, 120)",
    };
    for (const QString &sql : rows)
        db().exec(sql);
    // Every test starts without remembered print choices.
    QSettings(UserSettings::Organisation, UserSettings::Application).remove(TPPuantajYazdir::ChoicesGroup);

    // Every change to Inactive adds one to the count that reloads() reports.
    QObject::connect(db().dm().PuantajDB, &Dataset::stateChanged, [this](Dataset::State state) {
        if (state == Dataset::State::Inactive)
            ++m_reloads;
    });
}

TPuantaj *TimesheetFixture::open()
{
    TPuantaj *screen = showScreen<TPuantaj>();
    // Zeroed after showing, so the reads made while the screen opens are not counted against a
    // test.
    m_reloads = 0;
    return screen;
}

TEkstraPuantaj *TimesheetFixture::newExtraEntry()
{
    // These values are firm 1, project 10, Mart 2026 of the seeded data; nothing here keeps or
    // deletes the returned object.
    auto *entry = new TEkstraPuantaj();
    entry->FProjeAdi = QStringLiteral("Fabrika");
    entry->FFirmaAdi = QStringLiteral("Anka Tekstil");
    entry->FYil = QStringLiteral("2026");
    entry->FAy = QStringLiteral("Mart");
    entry->FProjeKimlik = QStringLiteral("10");
    entry->FFirmaKimlik = QStringLiteral("1");
    return entry;
}

QString TimesheetFixture::label(const QString &name) const
{
    return find<QLabel>(name)->text();
}

void TimesheetFixture::choose(const QString &comboName, const QString &text)
{
    // findText needs the whole text to match; a missing item fails the test before any click is
    // made.
    const int index = combo(comboName)->findText(text);
    QVERIFY2(index >= 0, qPrintable(comboName + ": no item " + text));
    chooseAt(comboName, index);
}

void TimesheetFixture::chooseAt(const QString &comboName, int index)
{
    QComboBox *box = combo(comboName);
    // Read before the click so that the combo's text afterwards can be compared with it.
    const QString text = box->itemText(index);
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Clicks the centre of the item in the visible popup, so the combo's own mouse handling makes
    // the choice.
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!list->isVisible());
    // The offscreen platform may leave its window focus on the closed list; a real
    // window system hands it back to the screen.
    activate(screen());
    QCOMPARE(box->currentText(), text);
    // The screen handles a choice once the click that made it is done.
    QCoreApplication::processEvents();
}

int TimesheetFixture::rowOf(const QString &route) const
{
    const int row = int(listed(QStringLiteral("GUZERGAH")).indexOf(route));
    // A route that is not listed gives -1 and a warning.
    if (row < 0)
        qWarning("no listed row for %s", qPrintable(route));
    return row;
}

void TimesheetFixture::refuseWrites(const QString &operation, const QString &route)
{
    // An UPDATE is matched on the row as it was before the change, and other operations on the new
    // row: refuseWrites("INSERT", "Sabah") yields the condition NEW.GUZERGAH = 'Sabah'.
    const QString row = operation == QLatin1String("UPDATE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    db().refuseWrites(QStringLiteral("tPuantaj"), operation, QStringLiteral("satır kilitli"),
                      QStringLiteral("%1.GUZERGAH = '%2'").arg(row, route));
}
