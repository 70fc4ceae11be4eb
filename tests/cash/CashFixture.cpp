/*
 * Seeds the screen-test database with the vehicles and vouchers the cash tests count on. It also
 * lets a test set a date picker or the plate filter of the list by the control's object name.
 * Tests build the fixture before opening the list, so the list starts on these rows.
 */
#include "CashFixture.h"

#include <QDateEdit>

CashFixture::CashFixture() : ScreenFixture(QStringLiteral("cxGridYS_LISTEDBTableView1"), QStringLiteral("NAKIT_HAREKET"))
{
    db().exec("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC12', 'Kemal Usta'), ('06XYZ99', 'Selim Ağa'),"
              " ('34İK001', 'İsmail Kaya')");
    // The doubled quote in '34%_''X' is SQL's escape for one quote. That plate, with its % and _,
    // checks that the filter matches literally, and it has no registered vehicle. The 00:00:00 and
    // 23:59:59 times sit on both edges of one day.
    db().exec(
        "INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, ODEME_TURU, FIS_TARIHI, ACIKLAMA, FIS_NO, EKLEYEN, YIL, AY,"
        " ARAC_SAHIBI) VALUES"
        " ('Yakıt Fişi', '34ABC12', 150.5, 'Nakit', '2026-03-15 00:00:00', 'mazot', '1', 'Ali', '2026', 'Mart', 'Kemal Usta'),"
        " ('Nakit Avans', '34ABC12', 1000, 'Havale', '2026-03-15 23:59:59', 'avans', '2', 'Ali', '2026', 'Mart', 'Kemal Usta'),"
        " ('Diğer Giderler', '34%_''X', 75, 'Nakit', '2026-03-15 12:00:00', '', '3', 'Ali', '2026', 'Mart', ''),"
        " ('Trafik Cezası', '06XYZ99', 250, 'Nakit', '2026-03-14 10:00:00', 'ceza', '4', 'Ali', '2026', 'Mart', 'Selim Ağa'),"
        " ('Diğer Giderler', '34İK001', 40, 'Nakit', '2026-03-16 00:00:00', 'yıkama', '5', 'Ali', '2026', 'Mart',"
        " 'İsmail Kaya')");
}

void CashFixture::setDate(const QString &pickerName, const QDate &date)
{
    find<QDateEdit>(pickerName)->setDate(date);
}

void CashFixture::typePlate(const QString &text)
{
    // typePlate replaces the filter's text rather than appending, so an empty string clears the
    // filter.
    type(screen(), QStringLiteral("EditPalaka"), text);
}
