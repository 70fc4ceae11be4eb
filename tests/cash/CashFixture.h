#pragma once

#include "ScreenFixture.h"
#include "TNakitGirisCikis.h"
#include "TNakitGirisCikisEkle.h"

// Three vehicles and a handful of vouchers on a fresh screen-test database, and the
// voucher list driven as a user drives it.
//
// Vehicles: "34ABC12" (Kemal Usta), "06XYZ99" (Selim Ağa), "34İK001" (İsmail Kaya).
// Vouchers: on 15 March 2026 "34ABC12" at 00:00 (150,50) and at 23:59:59 (1.000),
// and "34%_'X" (75); on 14 March "06XYZ99" (250); on 16 March "34İK001" (40).
class CashFixture : public ScreenFixture
{
public:
    static constexpr int SeededVouchers = 5;

    CashFixture();

    // Creates the list and shows it, as the main window does.
    TNakitGirisCikis *open() { return showScreen<TNakitGirisCikis>(); }
    TNakitGirisCikis *screen() const { return static_cast<TNakitGirisCikis *>(screenWidget()); }

    // Chooses a day in a date picker of the list.
    void setDate(const QString &pickerName, const QDate &date);
    // Types into the plate filter, replacing what it held.
    void typePlate(const QString &text);

    // Presses "Ekle" and lets `drive` work on the entry screen it opens.
    void addVoucher(const std::function<void(TNakitGirisCikisEkle *)> &drive)
    {
        throughDialog<TNakitGirisCikisEkle>(QStringLiteral("SpeedEkle"), drive);
    }

    int count(const QString &where = QString()) { return countRows(where); }
};
