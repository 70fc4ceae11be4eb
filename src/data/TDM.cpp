/*
 * Builds the program's data module: a set of Dataset objects over one connection, DB, each created
 * with its SQL text in pieces and owned by the module. The timesheet dataset gets explicit field
 * definitions, whose positions are located once into m_puantajFields, and a calc-fields callback
 * that fills trip and money totals from the 31 day cells. Its before-edit hook and update
 * condition together keep approved rows from being changed unless an approval or payment run is
 * marked in POnayYapiliyor. selectFrom() gives firm accounts queries with the owner columns read
 * as typed NULLs.
 */
#include "TDM.h"

#include "Errors.h"
#include "Permissions.h"
#include "TurkishFormat.h"

#include <cmath>

// The global data module; the destructor resets it only when it still points at the module being
// destroyed.
TDM *DM = nullptr;

namespace {

// Field order: the key at 0, the 23 fixed fields at 1 to 23, G1 to G31 at 24 to 54, then
// ARAC_SAHIBI at 55, 56 fields in all.
QVector<FieldDef> puantajFields()
{
    auto text = [](const QString &name, int size) { return FieldDef{name, FieldType::Text, size}; };
    auto number = [](const QString &name) { return FieldDef{name, FieldType::Float}; };
    auto date = [](const QString &name) { return FieldDef{name, FieldType::DateTime}; };
    // Calculated fields get their values from PuantajDBCalcFields through setCalculated, not from
    // the table.
    auto calculated = [](const QString &name) {
        FieldDef def{name, FieldType::Float};
        def.calculated = true;
        return def;
    };
    FieldDef key{QStringLiteral("PUANTAJ_KIMLIK"), FieldType::Integer};
    key.readOnly = true;
    FieldDef firmaAdi = text(QStringLiteral("FIRMA_ADI"), 500);
    // fixedWidth makes StoredValues::normalise strip the trailing padding from FIRMA_ADI values.
    firmaAdi.fixedWidth = true;
    // Names copied from the master tables are as long as their sources there.
    constexpr int copiedName = 255;
    FieldDef aracSahibi = text(QStringLiteral("ARAC_SAHIBI"), copiedName);
    aracSahibi.displayLabel = QStringLiteral("Araç Sahibi");

    QVector<FieldDef> fields{
        key,
        text(QStringLiteral("ARAC_PLAKA"), copiedName), text(QStringLiteral("DONEM_AY"), 50),
        text(QStringLiteral("DONEM_YIL"), 50),
        text(QStringLiteral("PROJE_ADI"), 500), firmaAdi,
        number(QStringLiteral("ARABACI_TUTAR")), number(QStringLiteral("FIRMA_TUTAR")),
        text(QStringLiteral("ACIKLAMA"), 500), text(QStringLiteral("ONAYLANDI_MI"), 50),
        text(QStringLiteral("ONAYLAYAN"), copiedName), date(QStringLiteral("ONAY_TARIHI")),
        text(QStringLiteral("ODENDI_MI"), 50), text(QStringLiteral("ODEME_YAPAN"), copiedName),
        date(QStringLiteral("ODEME_TARIHI")), date(QStringLiteral("ISLEM_TARIHI")),
        text(QStringLiteral("EKLEYEN"), 500), text(QStringLiteral("PROJE_KIMLIK"), 50),
        text(QStringLiteral("FIRMA_KIMLIK"), 50), text(QStringLiteral("GUZERGAH"), copiedName),
        text(QStringLiteral("GUZERGAH_KIMLIK"), 50),
        calculated(QStringLiteral("TOPLAM_TUR")), calculated(QStringLiteral("ARABACI_TOPLAMI")),
        calculated(QStringLiteral("FIRMA_TOPLAMI")),
    };
    for (int day = 1; day <= 31; ++day)
        fields << number(QStringLiteral("G%1").arg(day));
    fields << aracSahibi;
    return fields;
}

// One 50-character text field per entry of Permissions::flagNames(), in that order, with
// KullaniciNo appended last.
QVector<FieldDef> permissionFields()
{
    // Display labels repeat the permission editor's captions, except for two fields that have none.
    const QStringList unlabelled = {QStringLiteral("KPuantajOdemeOnay"), QStringLiteral("KNakitGirisCikisListe")};
    QVector<FieldDef> fields;
    for (const QString &name : Permissions::flagNames()) {
        FieldDef def{name, FieldType::Text, 50};
        if (!unlabelled.contains(name))
            def.displayLabel = Permissions::caption(name);
        fields << def;
    }
    fields << FieldDef{QStringLiteral("KullaniciNo"), FieldType::Text, 50};
    return fields;
}

// A day cell read as Currency, as a double. A whole number of trips (what is normally entered)
// converts to itself exactly, so it skips the conversion; any other value goes through it.
// NULL counts nothing.
double tripsOfDay(const Dataset &dataset, int day)
{
    constexpr double exactLimit = 1e11; // below 2^53 / Currency::Scale: scaling and back stay exact
    double trips = 0;
    switch (dataset.readDouble(day, trips)) {
    case Dataset::CellNumber::Null:
        return 0;
    case Dataset::CellNumber::Double:
        // The bound keeps the qint64 cast in range; equality after truncation means no fraction,
        // so 3.0 returns 3 while 2.5 falls through to asCurrency.
        if (std::fabs(trips) < exactLimit && double(qint64(trips)) == trips)
            return trips;
        break;
    case Dataset::CellNumber::Other:
        break;
    }
    // Fractional and non-double cells are read here; a ConversionError from a cell reaches
    // PuantajDBCalcFields, which catches it.
    return dataset.asCurrency(day).toDouble();
}

// A price read as Currency (NULL is 0).
Currency priceOf(const Dataset &dataset, int field)
{
    double price = 0;
    // Only a double is converted with fromDouble; NULL and any other type go through asCurrency.
    return dataset.readDouble(field, price) == Dataset::CellNumber::Double ? Currency::fromDouble(price)
                                                                           : dataset.asCurrency(field);
}

} // namespace

// Each name is found by a linear search, and a missing field gives -1, so this must run on the
// definitions the dataset actually uses.
TDM::PuantajFields TDM::PuantajFields::locate(const QVector<FieldDef> &defs)
{
    auto at = [&](const QString &name) {
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].name == name)
                return i;
        return -1;
    };
    PuantajFields f;
    for (int day = 1; day <= 31; ++day)
        f.days[day - 1] = at(QStringLiteral("G%1").arg(day));
    f.firmPrice = at(QStringLiteral("FIRMA_TUTAR"));
    f.ownerPrice = at(QStringLiteral("ARABACI_TUTAR"));
    f.trips = at(QStringLiteral("TOPLAM_TUR"));
    f.firmTotal = at(QStringLiteral("FIRMA_TOPLAMI"));
    f.ownerTotal = at(QStringLiteral("ARABACI_TOPLAMI"));
    return f;
}

// The default connection name is "DB".
TDM::TDM(QObject *parent) : TDM(QStringLiteral("DB"), parent) {}

TDM::TDM(const QString &connectionName, QObject *parent) : QObject(parent), DB(connectionName)
{
    setObjectName(QStringLiteral("DM"));
    KullanicilarDB = makeDataset(QStringLiteral("KullanıcilarDB"), {QStringLiteral(" SELECT * FROM GIRIS_LOGLAR")});
    AraclarDB = makeDataset(QStringLiteral("AraclarDB"), {QStringLiteral(" SELECT * FROM ARACLAR")});
    FirmalarDB = makeDataset(QStringLiteral("FirmalarDB"), {QStringLiteral(" SELECT * FROM FIRMALAR")});
    ProjelerDB = makeDataset(QStringLiteral("ProjelerDB"), {QStringLiteral(" SELECT * FROM PROJELER")});
    GuzergahlarDB = makeDataset(QStringLiteral("GuzergahlarDB"),
                                {QStringLiteral(" SELECT * FROM GUZERGAHLAR"),
                                 QStringLiteral(" WHERE PROJE_KIMLIK = :KIMLIK")});
    // Ties GuzergahlarDB to ProjelerDB by KIMLIK, the name its WHERE parameter :KIMLIK uses.
    GuzergahlarDB->setMaster(ProjelerDB, QStringLiteral("KIMLIK"), QStringLiteral("KIMLIK"));
    FiltreDB = makeDataset(QStringLiteral("FiltreDB"), {QStringLiteral(" SELECT * FROM FIRMALAR")});
    PuantajDB = makeDataset(QStringLiteral("PuantajDB"), {QStringLiteral("select * from tPuantaj")});
    // The definitions must be set before locate() reads them back; in the other order the located
    // indices would describe the dataset's earlier fields.
    PuantajDB->setFieldDefs(puantajFields());
    m_puantajFields = PuantajFields::locate(PuantajDB->fieldDefs());
    PuantajDB->onCalcFields = [this](Dataset &d) { PuantajDBCalcFields(d); };
    PuantajDB->onBeforeEdit = [this](Dataset &d) { PuantajDBBeforeEdit(d); };
    // The edit guard also holds in the statement, against an approval stored by another workstation.
    PuantajDB->updateCondition = [this] { return POnayYapiliyor.isEmpty() ? notApprovedRow() : QString(); };
    // Same table as PuantajDB but without its field definitions, totals or edit guard.
    KayitKopyalaDB = makeDataset(QStringLiteral("KayitKopyalaDB"), {QStringLiteral("select * from tPuantaj")});
    NakitGirisCikisDB = makeDataset(QStringLiteral("NakitGirisCikisDB"),
                                    {QStringLiteral("SELECT * FROM NAKIT_HAREKET "),
                                     QStringLiteral("WHERE FIS_TARIHI>= :TAR1 AND FIS_TARIHI < :TAR2 ")});
    NakitHareketRaporDB = makeDataset(QStringLiteral("NakitHareketRaporDB"),
                                      {QStringLiteral("SELECT NAKIT_HAREKET.*, ARACLAR.* FROM NAKIT_HAREKET "),
                                       QStringLiteral("LEFT OUTER JOIN ARACLAR ON NAKIT_HAREKET.PLAKA = ARACLAR.PLAKA "),
                                       QString(),
                                       QStringLiteral("where NAKIT_HAREKET.AY=:AY "),
                                       QStringLiteral("AND NAKIT_HAREKET.YIL=:YIL "),
                                       QStringLiteral("AND NAKIT_HAREKET.PLAKA=:PLAKA"),
                                       QStringLiteral("AND NAKIT_HAREKET.ARAC_SAHIBI=:ARAC_SAHIBI")});
    KullaniciHesaplariDB = makeDataset(QStringLiteral("KullaniciHesaplariDB"),
                                       {QStringLiteral(" SELECT * FROM KULLANICILAR")});
    KullaniciYetkileriDB = makeDataset(QStringLiteral("KullaniciYetkileriDB"),
                                       {QStringLiteral(" SELECT * FROM KullaniciYetkileri")});
    KullaniciYetkileriDB->setFieldDefs(permissionFields());
    AraclarRaporDB = makeDataset(QStringLiteral("AraclarRaporDB"),
                                 {QStringLiteral("select * from ARACLAR"), QString(),
                                  QStringLiteral("where  PLAKA=:PLAKA  ")});
    KullaniciFirmalarDB = makeDataset(QStringLiteral("KullaniciFirmalarDB"),
                                      {QStringLiteral("SELECT FIRMALAR.FIRMA_ADI, KullaniciFirmalar.*"),
                                       QStringLiteral("FROM KullaniciFirmalar "),
                                       QStringLiteral("LEFT OUTER JOIN FIRMALAR ON KullaniciFirmalar.FirmaNo = FIRMALAR.KIMLIK")});
}

// A second module, made with another connection name, leaves DM alone when it is destroyed.
TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

// Every dataset shares the DB connection and is parented to this module, so it is deleted with it.
Dataset *TDM::makeDataset(const QString &name, const QStringList &sql)
{
    auto *dataset = new Dataset(name, &DB, this);
    dataset->setSql(sql);
    return dataset;
}

// The caller chooses the owner; these rows share PuantajDB's definitions and totals but get no
// before-edit guard or update condition. The callback captures this module, which must therefore
// outlive the rows.
Dataset *TDM::newTimesheetRows(const QString &name, QObject *owner)
{
    auto *rows = new Dataset(name, &DB, owner);
    rows->setSql({QStringLiteral("select * from tPuantaj")});
    rows->setFieldDefs(PuantajDB->fieldDefs());
    rows->onCalcFields = [this](Dataset &d) { PuantajDBCalcFields(d); };
    return rows;
}

// Only when the settings use account logins and the current user's type is "Firma"; after
// clearCurrentUser() KTuru is empty, so this is false.
bool TDM::hidesOwnerColumns() const
{
    return DB.settings().accountLogins && KTuru == QStringLiteral("Firma");
}

QString TDM::selectFrom(const QString &table) const
{
    struct Columns
    {
        QStringList all;
        QHash<QString, QString> hidden; // column -> its type, so the NULL read in its place keeps it
    };
    // Built once; keys are lower case and the look-up lowercases the table name, so "tPuantaj"
    // matches "tpuantaj".
    static const QHash<QString, Columns> columnsOf = [] {
        QStringList timesheet{QStringLiteral("PUANTAJ_KIMLIK"), QStringLiteral("FIRMA_KIMLIK"), QStringLiteral("FIRMA_ADI"),
                              QStringLiteral("PROJE_KIMLIK"), QStringLiteral("PROJE_ADI"), QStringLiteral("GUZERGAH_KIMLIK"),
                              QStringLiteral("GUZERGAH"), QStringLiteral("ARAC_PLAKA"), QStringLiteral("ARAC_SAHIBI"),
                              QStringLiteral("DONEM_AY"), QStringLiteral("DONEM_YIL")};
        for (int day = 1; day <= 31; ++day)
            timesheet << QStringLiteral("G%1").arg(day);
        timesheet << QStringLiteral("FIRMA_TUTAR") << QStringLiteral("ARABACI_TUTAR") << QStringLiteral("ESKTRA_TOPLAM")
                  << QStringLiteral("ACIKLAMA") << QStringLiteral("EKLEYEN") << QStringLiteral("ISLEM_TARIHI")
                  << QStringLiteral("ONAYLANDI_MI") << QStringLiteral("ONAYLAYAN") << QStringLiteral("ONAY_TARIHI")
                  << QStringLiteral("ODENDI_MI") << QStringLiteral("ODEME_YAPAN") << QStringLiteral("ODEME_TARIHI");
        return QHash<QString, Columns>{
            {QStringLiteral("tpuantaj"),
             {timesheet,
              {{QStringLiteral("ARAC_SAHIBI"), QStringLiteral("varchar")},
               {QStringLiteral("ARABACI_TUTAR"), QStringLiteral("double precision")}}}},
            {QStringLiteral("guzergahlar"),
             {{QStringLiteral("KIMLIK"), QStringLiteral("GUZERGAH"), QStringLiteral("PLAKA"), QStringLiteral("ARAC_SAHIBI"),
               QStringLiteral("FIRMA"), QStringLiteral("ARABACI"), QStringLiteral("PROJE_KIMLIK"),
               QStringLiteral("FIRMA_KIMLIK")},
              {{QStringLiteral("ARAC_SAHIBI"), QStringLiteral("varchar")},
               {QStringLiteral("ARABACI"), QStringLiteral("numeric")}}}},
        };
    }();
    const auto columns = columnsOf.constFind(table.toLower());
    // Other users, and tables not listed here, get every column.
    if (!hidesOwnerColumns() || columns == columnsOf.constEnd())
        return QStringLiteral("select * from ") + table;
    // Hidden columns become typed NULLs, e.g. ARAC_SAHIBI in tPuantaj becomes "NULL::varchar AS
    // ARAC_SAHIBI"; the listed columns are named in place of *.
    QStringList list;
    for (const QString &column : columns->all)
        list << (columns->hidden.contains(column)
                     ? QStringLiteral("NULL::%1 AS %2").arg(columns->hidden.value(column), column)
                     : column);
    return QStringLiteral("select %1 from %2").arg(list.join(QStringLiteral(", ")), table);
}

QString TDM::notApprovedRow()
{
    // The IS NULL branch is needed because NULL <> value is not true in SQL, so a never-approved
    // row would otherwise fail the condition.
    return QStringLiteral("ONAYLANDI_MI IS NULL OR ONAYLANDI_MI <> '%1'").arg(Permissions::Yes);
}

QString TDM::approvedRow()
{
    return QStringLiteral("ONAYLANDI_MI = '%1'").arg(Permissions::Yes);
}

// Drops the user's names, number, type and permission flags.
void TDM::clearCurrentUser()
{
    KKullanci.clear();
    KGorunenAd.clear();
    KKunllaniciNo.clear();
    KTuru.clear();
    m_flags.clear();
}

// Example: G1 = 2, G2 = 3 and every other day NULL give sum 5; with FIRMA_TUTAR 120.5,
// FIRMA_TOPLAMI is 602.5. A NULL price counts as 0, giving a total of 0.
void TDM::PuantajDBCalcFields(Dataset &dataset)
{
    const PuantajFields &f = m_puantajFields;
    // The running sum is a double; each cell is read as Currency first.
    double sum = 0;
    // The error is held so the totals are still written; days after the failing cell are not
    // summed.
    std::exception_ptr cellError;
    try {
        for (int day : f.days)
            sum += tripsOfDay(dataset, day);
    } catch (const ConversionError &) {
        cellError = std::current_exception(); // the totals still take the cells summed so far
    }
    // The sum is rounded to Currency once, and that value feeds both the trip count and the two
    // price products.
    const Currency trips = Currency::fromDouble(sum);
    dataset.setCalculated(f.trips, trips.toDouble());
    dataset.setCalculated(f.firmTotal, (trips * priceOf(dataset, f.firmPrice)).toDouble());
    dataset.setCalculated(f.ownerTotal, (trips * priceOf(dataset, f.ownerPrice)).toDouble());
    if (cellError)
        std::rethrow_exception(cellError);
}

void TDM::PuantajDBBeforeEdit(Dataset &dataset)
{
    // Only the exact approval mark locks a row, and an approval or payment run lifts the lock.
    if (POnayYapiliyor.isEmpty() && dataset.asString(QStringLiteral("ONAYLANDI_MI")) == Permissions::Yes)
        throw SilentAbort();
}
