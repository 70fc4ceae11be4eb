/*
 * Fills the database with generated sample rows, all in one transaction: vehicle owners, vehicles,
 * firms with their projects and routes, users with permissions and firm assignments, monthly
 * timesheets and cash vouchers. SampleWriter prepares one RowWriter per table when it is built.
 * writeAll then runs the steps in a fixed order, because later steps index the lists that earlier
 * steps keep: vehicles use owners, routes use active vehicles, projects and firms, and timesheets
 * and vouchers use the user names stamped into them. Every choice comes from one seeded Chooser,
 * so the same size and date give the same data; only password texts use the system generator.
 * generate returns the database keys the firms received.
 */
#include "SampleData.h"

#include "Connection.h"
#include "Errors.h"
#include "PasswordHash.h"
#include "Period.h"
#include "Permissions.h"
#include "SchemaKeys.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// --- word lists ---------------------------------------------------------------------------

const QStringList firstNames = {
    QStringLiteral("Ahmet"), QStringLiteral("Mehmet"), QStringLiteral("Mustafa"), QStringLiteral("Ali"),
    QStringLiteral("Hüseyin"), QStringLiteral("Hasan"), QStringLiteral("İbrahim"), QStringLiteral("İsmail"),
    QStringLiteral("Osman"), QStringLiteral("Yusuf"), QStringLiteral("Murat"), QStringLiteral("Ömer"),
    QStringLiteral("Ramazan"), QStringLiteral("Halil"), QStringLiteral("Süleyman"), QStringLiteral("Kemal"),
    QStringLiteral("Serkan"), QStringLiteral("Erkan"), QStringLiteral("Cengiz"), QStringLiteral("Volkan"),
    QStringLiteral("Barış"), QStringLiteral("Emre"), QStringLiteral("Burak"), QStringLiteral("Şükrü"),
    QStringLiteral("Fatma"), QStringLiteral("Ayşe"), QStringLiteral("Emine"), QStringLiteral("Hatice"),
    QStringLiteral("Zeynep"), QStringLiteral("Elif"), QStringLiteral("Meryem"), QStringLiteral("Zehra"),
    QStringLiteral("Merve"), QStringLiteral("Özlem"), QStringLiteral("Gülsüm"), QStringLiteral("Şerife")};

const QStringList lastNames = {
    QStringLiteral("Yılmaz"), QStringLiteral("Kaya"), QStringLiteral("Demir"), QStringLiteral("Şahin"),
    QStringLiteral("Çelik"), QStringLiteral("Yıldız"), QStringLiteral("Yıldırım"), QStringLiteral("Öztürk"),
    QStringLiteral("Aydın"), QStringLiteral("Özdemir"), QStringLiteral("Arslan"), QStringLiteral("Doğan"),
    QStringLiteral("Kılıç"), QStringLiteral("Aslan"), QStringLiteral("Çetin"), QStringLiteral("Kara"),
    QStringLiteral("Koç"), QStringLiteral("Kurt"), QStringLiteral("Özkan"), QStringLiteral("Şimşek"),
    QStringLiteral("Polat"), QStringLiteral("Korkmaz"), QStringLiteral("Çakır"), QStringLiteral("Erdoğan"),
    QStringLiteral("Yavuz"), QStringLiteral("Acar"), QStringLiteral("Aktaş"), QStringLiteral("Güler"),
    QStringLiteral("Yalçın"), QStringLiteral("Güneş"), QStringLiteral("Bozkurt"), QStringLiteral("Keskin")};

// One place feeds both the area code of a land phone and the district and city of an address, so a
// firm's phone and address agree.
struct Place
{
    QString district;
    QString city;
    QString areaCode;
};

// Twenty-five entries; writeProjectsAndRoutes uses places.size() in its route-name arithmetic, so
// adding or removing places changes which route names come out.
const QList<Place> places = {
    {QStringLiteral("Kadıköy"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Üsküdar"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Ataşehir"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Maltepe"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Kartal"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Pendik"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Tuzla"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Ümraniye"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Sancaktepe"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Çekmeköy"), QStringLiteral("İstanbul"), QStringLiteral("0216")},
    {QStringLiteral("Bakırköy"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Bağcılar"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Esenyurt"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Avcılar"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Beylikdüzü"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Küçükçekmece"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Başakşehir"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Şişli"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Sarıyer"), QStringLiteral("İstanbul"), QStringLiteral("0212")},
    {QStringLiteral("Gebze"), QStringLiteral("Kocaeli"), QStringLiteral("0262")},
    {QStringLiteral("Darıca"), QStringLiteral("Kocaeli"), QStringLiteral("0262")},
    {QStringLiteral("Çayırova"), QStringLiteral("Kocaeli"), QStringLiteral("0262")},
    {QStringLiteral("Dilovası"), QStringLiteral("Kocaeli"), QStringLiteral("0262")},
    {QStringLiteral("İzmit"), QStringLiteral("Kocaeli"), QStringLiteral("0262")},
    {QStringLiteral("Körfez"), QStringLiteral("Kocaeli"), QStringLiteral("0262")}};

const QStringList neighbourhoods = {
    QStringLiteral("Cumhuriyet"), QStringLiteral("Fatih"), QStringLiteral("Merkez"), QStringLiteral("Atatürk"),
    QStringLiteral("Barbaros"), QStringLiteral("Esentepe"), QStringLiteral("Güzelyalı"), QStringLiteral("Çınar"),
    QStringLiteral("Yenimahalle"), QStringLiteral("Mimar Sinan")};

const QStringList streets = {
    QStringLiteral("Atatürk Cad."), QStringLiteral("İstiklal Sok."), QStringLiteral("Cumhuriyet Cad."),
    QStringLiteral("Gül Sok."), QStringLiteral("Lale Sok."), QStringLiteral("Menekşe Sok."),
    QStringLiteral("Okul Sok."), QStringLiteral("Fabrika Yolu Cad."), QStringLiteral("Çamlık Sok."),
    QStringLiteral("Sanayi Cad.")};

const QStringList firmWords = {
    QStringLiteral("Anadolu"), QStringLiteral("Marmara"), QStringLiteral("Ege"), QStringLiteral("Boğaziçi"),
    QStringLiteral("Karadeniz"), QStringLiteral("Akdeniz"), QStringLiteral("Trakya"), QStringLiteral("Başkent"),
    QStringLiteral("Yıldız"), QStringLiteral("Doğuş"), QStringLiteral("Atlas"), QStringLiteral("Güneş"),
    QStringLiteral("Kuzey"), QStringLiteral("Özgür"), QStringLiteral("Sönmez"), QStringLiteral("Körfez")};

const QStringList sectors = {
    QStringLiteral("Tekstil"), QStringLiteral("Otomotiv"), QStringLiteral("Gıda"), QStringLiteral("Lojistik"),
    QStringLiteral("Makine"), QStringLiteral("Plastik"), QStringLiteral("Kimya"), QStringLiteral("İnşaat"),
    QStringLiteral("Elektronik"), QStringLiteral("Ambalaj"), QStringLiteral("Metal"), QStringLiteral("Mobilya"),
    QStringLiteral("Kağıt"), QStringLiteral("İlaç")};

const QStringList legalForms = {
    QStringLiteral("Sanayi ve Ticaret A.Ş."), QStringLiteral("San. ve Tic. Ltd. Şti."), QStringLiteral("A.Ş."),
    QStringLiteral("Ltd. Şti.")};

const QStringList sites = {
    QStringLiteral("Merkez Fabrika"), QStringLiteral("Organize Sanayi Tesisi"), QStringLiteral("Lojistik Deposu"),
    QStringLiteral("Genel Müdürlük"), QStringLiteral("Ar-Ge Merkezi"), QStringLiteral("Dilovası Tesisi"),
    QStringLiteral("Gebze Fabrikası"), QStringLiteral("Tuzla Şantiyesi"), QStringLiteral("Çorlu Fabrikası"),
    QStringLiteral("Hadımköy Deposu"), QStringLiteral("Bölge Müdürlüğü"), QStringLiteral("Dağıtım Merkezi"),
    QStringLiteral("İkitelli Atölyesi")};

const QStringList shifts = {
    QStringLiteral("Sabah Vardiyası"), QStringLiteral("Akşam Vardiyası"), QStringLiteral("Gece Vardiyası"),
    QStringLiteral("Mesai")};

// seatsFrom and seatsTo are the inclusive range drawn for KAPASITE; a kind with equal bounds
// always gets that count.
struct VehicleKind
{
    QString type;
    int weight;          // how often the fleet has this kind, in percent
    QStringList models;
    int seatsFrom, seatsTo;
};

// The weights add up to exactly 100, which pickWeighted needs so that every roll from 0 to 99
// lands on a kind in proportion to its weight.
const QList<VehicleKind> vehicleKinds = {
    {QStringLiteral("Minibüs"), 40,
     {QStringLiteral("Mercedes-Benz Sprinter"), QStringLiteral("Ford Transit"), QStringLiteral("Fiat Ducato"),
      QStringLiteral("Volkswagen Crafter"), QStringLiteral("Iveco Daily"), QStringLiteral("Renault Master")},
     14, 19},
    {QStringLiteral("Midibus"), 25,
     {QStringLiteral("Isuzu Novo"), QStringLiteral("Otokar Sultan"), QStringLiteral("Temsa Prestij"),
      QStringLiteral("Karsan Atak")},
     27, 31},
    {QStringLiteral("Otobüs"), 15,
     {QStringLiteral("Mercedes-Benz Tourismo"), QStringLiteral("Temsa Safari"), QStringLiteral("Otokar Doruk"),
      QStringLiteral("MAN Lion's Coach")},
     42, 50},
    {QStringLiteral("Taksi"), 8,
     {QStringLiteral("Fiat Egea"), QStringLiteral("Toyota Corolla"), QStringLiteral("Renault Fluence")}, 4, 4},
    {QStringLiteral("Kamyonet"), 6, {QStringLiteral("Fiat Doblo Cargo"), QStringLiteral("Isuzu D-Max")}, 2, 2},
    {QStringLiteral("Kamyon"), 4, {QStringLiteral("Ford Cargo 1833"), QStringLiteral("BMC Pro 827")}, 3, 3},
    {QStringLiteral("Tır"), 2, {QStringLiteral("Mercedes-Benz Actros"), QStringLiteral("Volvo FH")}, 2, 2}};

struct Bank
{
    QString name;
    QString code; // the five digits an IBAN carries after its check digits
};

const QList<Bank> banks = {
    {QStringLiteral("T.C. Ziraat Bankası"), QStringLiteral("00010")},
    {QStringLiteral("Türkiye Halk Bankası"), QStringLiteral("00012")},
    {QStringLiteral("VakıfBank"), QStringLiteral("00015")},
    {QStringLiteral("Akbank"), QStringLiteral("00046")},
    {QStringLiteral("Garanti BBVA"), QStringLiteral("00062")},
    {QStringLiteral("Türkiye İş Bankası"), QStringLiteral("00064")},
    {QStringLiteral("Yapı Kredi"), QStringLiteral("00067")},
    {QStringLiteral("DenizBank"), QStringLiteral("00134")}};

const QStringList paymentHabits = {
    QStringLiteral("Aylık Havale"), QStringLiteral("15 Günde Bir Havale"), QStringLiteral("Aylık Nakit"),
    QStringLiteral("Çek")};

// Repeated entries weight the draw: a code listed three times comes up three times as often as a
// code listed once.
const QStringList provinceCodes = {
    QStringLiteral("34"), QStringLiteral("34"), QStringLiteral("34"), QStringLiteral("41"), QStringLiteral("41"),
    QStringLiteral("06"), QStringLiteral("16"), QStringLiteral("35"), QStringLiteral("59"), QStringLiteral("54")};

// Amounts are drawn as whole cents between centsFrom and centsTo inclusive and stored divided by
// 100. The weights of the list add up to 100, as pickWeighted needs.
struct VoucherKind
{
    QString type;
    int weight;
    QStringList payments;
    QStringList notes;
    int centsFrom, centsTo;
};

const QList<VoucherKind> voucherKinds = {
    {QStringLiteral("Yakıt Fişi"), 50, {QStringLiteral("Yakıt Fişi"), QStringLiteral("Kredi Kartı")},
     {QStringLiteral("Motorin alımı"), QStringLiteral("Akaryakıt istasyonu fişi")}, 40000, 400000},
    {QStringLiteral("Nakit Avans"), 25, {QStringLiteral("Nakit"), QStringLiteral("Havale")},
     {QStringLiteral("Ay içi avans"), QStringLiteral("Sürücü maaş avansı")}, 100000, 1000000},
    {QStringLiteral("Trafik Cezası"), 10, {QStringLiteral("Nakit"), QStringLiteral("Havale"), QStringLiteral("Kredi Kartı")},
     {QStringLiteral("Hız sınırı ihlali"), QStringLiteral("Hatalı park")}, 99400, 450000},
    {QStringLiteral("Diğer Giderler"), 15,
     {QStringLiteral("Nakit"), QStringLiteral("Çek"), QStringLiteral("Senet"), QStringLiteral("Kredi Kartı"),
      QStringLiteral("Havale"), QStringLiteral("Diğer")},
     {QStringLiteral("Lastik değişimi"), QStringLiteral("Periyodik bakım"), QStringLiteral("Oto yıkama")}, 15000,
     350000}};

// Permission profiles: the flags a profile allows; every other flag is "Hayır".
enum class Profile { Administrator, Clerk, FirmAccount };

// The administrator gets every flag. The other two profiles get only the flags in their set, so
// any flag name that is not listed, including a new one, comes out denied.
bool allows(Profile profile, const QString &flag)
{
    static const QSet<QString> clerk = {
        QStringLiteral("KAracListesi"), QStringLiteral("KAracKayitEkle"), QStringLiteral("KAracKayitDuzenle"),
        QStringLiteral("KFirmaListesi"), QStringLiteral("KFirmaProjeler"), QStringLiteral("KPuantajListe"),
        QStringLiteral("KPuantajEkle"), QStringLiteral("KPuantajDuzenle"), QStringLiteral("KPuantajArabaciFiyatiGor"),
        QStringLiteral("KPuantajFirmaFiyatiGor"), QStringLiteral("KPuantajFirmaYazdir"),
        QStringLiteral("KPuantajArabaciYazdir"), QStringLiteral("KNakitGirisCikisListe"),
        QStringLiteral("KNakitGirisCikisEkle"), QStringLiteral("KNakitGirisCikisYazdir")};
    static const QSet<QString> firmAccount = {
        QStringLiteral("KPuantajListe"), QStringLiteral("KPuantajFirmaFiyatiGor"), QStringLiteral("KPuantajFirmaYazdir")};
    switch (profile) {
    case Profile::Administrator: return true;
    case Profile::Clerk: return clerk.contains(flag);
    case Profile::FirmAccount: return firmAccount.contains(flag);
    }
    // Reached only for a value outside the enum; all named profiles return inside the switch.
    return false;
}

// --- helpers --------------------------------------------------------------------------------

// Choices from a fixed seed, so the same size and date give the same rows.
class Chooser
{
public:
    explicit Chooser(quint32 seed) : m_random(seed) {}
    // Yields 0 to count-1. A count of zero or less yields 0 without drawing, so the draw sequence
    // does not advance.
    int below(int count) { return count > 0 ? int(m_random.bounded(count)) : 0; }
    // Inclusive on both ends: between(72, 88) can return 72 as well as 88.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for rolls 0 to chance-1, so percent(30) holds for 30 of the 100 outcomes.
    bool percent(int chance) { return below(100) < chance; }
    template<typename T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }
    // Subtracts each weight from a roll of 0 to 99 until the roll goes negative. With weights 40,
    // 25 and 15, a roll of 50 passes the first (50-40=10) and stops at the second (10-25<0). Rolls
    // left over when the weights add up to less than 100 fall to the last item.
    template<typename T> const T &pickWeighted(const QList<T> &list)
    {
        int roll = below(100);
        for (const T &item : list) {
            roll -= item.weight;
            if (roll < 0)
                return item;
        }
        return list.last();
    }
    // Each digit is drawn on its own, so leading zeros occur and the text always has exactly count
    // characters.
    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QLatin1Char(char('0' + below(10)));
        return text;
    }

private:
    QRandomGenerator m_random;
};

// Spaces become dots. Characters found in the fold table become their plain lowercase ASCII
// letter, and every other character is lowercased with toLower. A two-word name therefore becomes
// first.last in lowercase.
QString asciiLogin(const QString &displayName)
{
    static const QHash<QChar, QChar> folded = {
        {QChar(0x0131), QLatin1Char('i')}, {QChar(0x0130), QLatin1Char('i')}, {QChar(0x015F), QLatin1Char('s')},
        {QChar(0x015E), QLatin1Char('s')}, {QChar(0x011F), QLatin1Char('g')}, {QChar(0x011E), QLatin1Char('g')},
        {QChar(0x00FC), QLatin1Char('u')}, {QChar(0x00DC), QLatin1Char('u')}, {QChar(0x00F6), QLatin1Char('o')},
        {QChar(0x00D6), QLatin1Char('o')}, {QChar(0x00E7), QLatin1Char('c')}, {QChar(0x00C7), QLatin1Char('c')}};
    QString login;
    for (const QChar c : displayName) {
        if (c == QLatin1Char(' '))
            login += QLatin1Char('.');
        else
            login += folded.value(c, c.toLower());
    }
    return login;
}

// A Turkish IBAN with valid check digits (ISO 13616, mod 97).
QString iban(const QString &bankCode, const QString &account)
{
    // The account part is the five-digit bank code, a zero and the account digits: 22 digits for
    // the 16-digit accounts makeOwners passes.
    const QString bban = bankCode + QLatin1Char('0') + account;
    int rest = 0;
    // The long decimal number is reduced one digit at a time so it fits in an int: rest stays
    // below 97, so rest*10+9 stays below 980.
    for (const QChar c : bban + QStringLiteral("292700")) // "TR00" with T=29, R=27
        rest = (rest * 10 + c.digitValue()) % 97;
    // The check digits are 98 minus the remainder, padded to two digits: a remainder of 95 gives
    // 03.
    return QStringLiteral("TR%1%2").arg(98 - rest, 2, 10, QLatin1Char('0')).arg(bban);
}

// A text nobody can know: the password of a sample account is never kept anywhere.
QString unguessableText()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString text;
    // sizeof counts the terminating NUL, hence the minus one. The system generator is used here,
    // so the seeded Chooser sequence is not disturbed.
    for (int i = 0; i < 32; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return text;
}

QDate firstOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

// One prepared INSERT, re-executed with the values of each row.
class RowWriter
{
public:
    // Returned makes the statement hand back the inserted row so that write() can read its key
    // column. Ignored writes a plain INSERT with no result.
    enum class Key { Ignored, Returned };

    RowWriter(Connection &connection, const QString &table, const QStringList &columns, Key key = Key::Ignored)
        : m_query(connection.database())
    {
        QString text;
        if (key == Key::Returned) {
            // The key column is only looked up for writers that return their key; its emptiness
            // later tells write() which kind it is.
            m_key = SchemaKeys::keyColumn(table);
            text = connection.dialect().insertReturningRow(table, columns);
        } else {
            // One positional placeholder per column, so every write() call must pass its values in
            // the same order as the column list.
            text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, columns.join(QLatin1Char(',')),
                            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        }
        // Preparing happens in the constructor, so a bad statement fails while SampleWriter is
        // being built, before generate opens the transaction.
        if (!m_query.prepare(text))
            throw DatabaseError(m_query.lastError().text());
    }

    // Writes one row; returns its identity when the writer was made to return it, else 0.
    int write(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw DatabaseError(m_query.lastError().text());
        // m_key is set only for Key::Returned, so plain writers stop right after exec.
        if (m_key.isEmpty())
            return 0;
        if (!m_query.next())
            throw DatabaseError(QStringLiteral("Veritabanı yeni kaydın kimlik numarasını bildirmedi."));
        // The key column is found by name in the returned record, so its position in the dialect's
        // result does not matter.
        const int key = m_query.value(m_query.record().indexOf(m_key)).toInt();
        // Releases the result set so that the same prepared query can be executed again for the
        // next row.
        m_query.finish();
        return key;
    }

private:
    QSqlQuery m_query;
    QString m_key;
};

// --- the data set ---------------------------------------------------------------------------

struct Owner { QString name, bank, iban, phone, phone2, address; };
// owner is an index into m_owners, not a database key.
struct Vehicle { QString plate; int owner; bool active; };
struct Firm { int key; QString name, contact; };
// key is the identity the database returned; firm is an index into m_firms.
struct Project { int key; QString name; int firm; };
// project indexes m_projects. plate and owner stay empty when no active vehicle was available, and
// are then written as null.
struct Route { int key; QString name, plate, owner; double firmPrice, ownerPrice; int project; };
struct User { int key; QString login, displayName; Profile profile; };

// One column per possible day, G1 to G31; trips() supplies a null for the days a month lacks.
QStringList dayColumns()
{
    QStringList columns;
    for (int day = 1; day <= 31; ++day)
        columns << QStringLiteral("G%1").arg(day);
    return columns;
}

// The user number comes first, then each flag in Permissions::flagNames() order; writeUsers builds
// its values in that same order.
QStringList permissionColumns() { return QStringList{QStringLiteral("KullaniciNo")} + Permissions::flagNames(); }

class SampleWriter
{
public:
    // Each RowWriter prepares its statement here. The firm, project, route and user writers return
    // keys because later rows store those keys. The order of each column list must match the
    // values its write call passes.
    SampleWriter(Connection &connection, const SampleDataSize &size, const QDate &today)
        : m_size(size), m_today(today), m_embedded(connection.dialect().kind() == DatabaseKind::Embedded),
          m_vehicleRows(connection, QStringLiteral("ARACLAR"),
                        {QStringLiteral("PLAKA"), QStringLiteral("MARKA_MODEL"), QStringLiteral("MODEL_YILI"),
                         QStringLiteral("KASKO_BITIS_TARIHI"), QStringLiteral("SIGORTA_BITIS_TARIHI"),
                         QStringLiteral("MUAYENE_BITIS_TARIHI"), QStringLiteral("DURUMU"),
                         QStringLiteral("ARAC_SAHIBI"), QStringLiteral("BANKA"), QStringLiteral("ARAC_SAHIBI_IBAN"),
                         QStringLiteral("ARAC_SAHIBI_TEL"), QStringLiteral("ARAC_SAHIBI_TEL2"),
                         QStringLiteral("ARAC_SAHIBI_ADRES"), QStringLiteral("ARAC_TURU"), QStringLiteral("YAKIT_TURU"),
                         QStringLiteral("KAPASITE"), QStringLiteral("SURUCU1"), QStringLiteral("SURUCU1_TEL"),
                         QStringLiteral("SURUCU2"), QStringLiteral("SURUCU2_TEL"), QStringLiteral("SURUCU3"),
                         QStringLiteral("SURUCU3_TEL"), QStringLiteral("ODEME_SEKLI")}),
          m_firmRows(connection, QStringLiteral("FIRMALAR"),
                     {QStringLiteral("FIRMA_ADI"), QStringLiteral("YETKILI"), QStringLiteral("TELEFON"),
                      QStringLiteral("ADRES")},
                     RowWriter::Key::Returned),
          m_projectRows(connection, QStringLiteral("PROJELER"),
                        {QStringLiteral("PROJE_ADI"), QStringLiteral("PROJE_ADRES"), QStringLiteral("FIRMA_KODU")},
                        RowWriter::Key::Returned),
          m_routeRows(connection, QStringLiteral("GUZERGAHLAR"),
                      {QStringLiteral("GUZERGAH"), QStringLiteral("PLAKA"), QStringLiteral("ARAC_SAHIBI"),
                       QStringLiteral("FIRMA"), QStringLiteral("ARABACI"), QStringLiteral("PROJE_KIMLIK"),
                       QStringLiteral("FIRMA_KIMLIK")},
                      RowWriter::Key::Returned),
          m_userRows(connection, QStringLiteral("KULLANICILAR"),
                     {QStringLiteral("KULLANICI_ADI"), QStringLiteral("SIFRE"), QStringLiteral("TURU"),
                      QStringLiteral("GORUNEN_AD")},
                     RowWriter::Key::Returned),
          m_permissionRows(connection, QStringLiteral("KullaniciYetkileri"), permissionColumns()),
          m_userFirmRows(connection, QStringLiteral("KullaniciFirmalar"),
                         {QStringLiteral("KullaniciNo"), QStringLiteral("FirmaNo")}),
          m_timesheetRows(connection, QStringLiteral("tPuantaj"),
                          QStringList{QStringLiteral("FIRMA_KIMLIK"), QStringLiteral("FIRMA_ADI"),
                                      QStringLiteral("PROJE_KIMLIK"), QStringLiteral("PROJE_ADI"),
                                      QStringLiteral("GUZERGAH_KIMLIK"), QStringLiteral("GUZERGAH"),
                                      QStringLiteral("ARAC_PLAKA"), QStringLiteral("ARAC_SAHIBI"),
                                      QStringLiteral("DONEM_AY"), QStringLiteral("DONEM_YIL"),
                                      QStringLiteral("FIRMA_TUTAR"), QStringLiteral("ARABACI_TUTAR"),
                                      QStringLiteral("EKLEYEN"), QStringLiteral("ONAYLANDI_MI"),
                                      QStringLiteral("ONAYLAYAN"), QStringLiteral("ONAY_TARIHI"),
                                      QStringLiteral("ODENDI_MI"), QStringLiteral("ODEME_YAPAN"),
                                      QStringLiteral("ODEME_TARIHI")}
                              + dayColumns()),
          m_voucherRows(connection, QStringLiteral("NAKIT_HAREKET"),
                        {QStringLiteral("FIS_TURU"), QStringLiteral("PLAKA"), QStringLiteral("TUTAR"),
                         QStringLiteral("ODEME_TURU"), QStringLiteral("FIS_TARIHI"), QStringLiteral("ACIKLAMA"),
                         QStringLiteral("FIS_NO"), QStringLiteral("EKLEYEN"), QStringLiteral("YIL"),
                         QStringLiteral("AY"), QStringLiteral("ARAC_SAHIBI")})
    {
    }

    void writeAll()
    {
        makeOwners();
        writeVehicles();
        writeFirms();
        writeProjectsAndRoutes();
        writeUsers();
        writeTimesheets();
        writeVouchers();
    }

    // Keys in the order the firms were written.
    QList<int> firmKeys() const
    {
        QList<int> keys;
        for (const Firm &firm : m_firms)
            keys << firm.key;
        return keys;
    }

private:
    // A null that still carries the QString type, so text columns receive a typed NULL rather than
    // an untyped one.
    static QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

    // Whole dates, stored the way the data layer writes and reads them on each backend.
    QVariant date(const QDate &day) const
    {
        // A missing date stays null, typed as text on the embedded backend and as a date-time
        // elsewhere, matching the form valid dates take on each.
        if (!day.isValid())
            return m_embedded ? nullText() : QVariant(QMetaType::fromType<QDateTime>());
        if (m_embedded)
            return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        return QDateTime(day, QTime(0, 0));
    }

    // Every choice is drawn in its own statement: the order in which function arguments
    // are evaluated is unspecified, and the data must not depend on the compiler.
    QString personName()
    {
        const QString first = m_choose.pick(firstNames);
        return first + QLatin1Char(' ') + m_choose.pick(lastNames);
    }
    QString mobilePhone()
    {
        // A four-digit prefix plus seven digits, eleven digits in all.
        static const QStringList prefixes = {QStringLiteral("0532"), QStringLiteral("0533"), QStringLiteral("0542"),
                                             QStringLiteral("0544"), QStringLiteral("0505"), QStringLiteral("0555")};
        const QString prefix = m_choose.pick(prefixes);
        return prefix + m_choose.digits(7);
    }
    QString landPhone(const Place &place)
    {
        // The place's area code, then groups of three, two and two digits separated by spaces.
        QString phone = place.areaCode;
        for (int digits : {3, 2, 2})
            phone += QLatin1Char(' ') + m_choose.digits(digits);
        return phone;
    }
    QString address(const Place &place)
    {
        // The neighbourhood, street and house number (1 to 120) are drawn in separate statements
        // so the draw order stays fixed.
        const QString neighbourhood = m_choose.pick(neighbourhoods);
        const QString street = m_choose.pick(streets);
        const int number = m_choose.between(1, 120);
        return QStringLiteral("%1 Mah. %2 No:%3 %4/%5").arg(neighbourhood, street).arg(number).arg(place.district, place.city);
    }
    // A province code, one to three letters, then digits: one letter takes four digits, two take
    // three or four, three take three. Draws repeat until the plate is not yet in m_plates, so
    // plates are unique across all vehicles.
    QString uniquePlate()
    {
        static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZ");
        for (;;) {
            const int letterCount = m_choose.between(1, 3);
            QString plate = m_choose.pick(provinceCodes);
            for (int i = 0; i < letterCount; ++i)
                plate += letters.at(m_choose.below(int(letters.size())));
            // Only the chosen branch of the conditional is evaluated, so the extra between(3, 4)
            // draw happens only for two-letter plates.
            plate += m_choose.digits(letterCount == 1 ? 4 : letterCount == 2 ? m_choose.between(3, 4) : 3);
            if (!m_plates.contains(plate)) {
                m_plates.insert(plate);
                return plate;
            }
        }
    }
    // Grows a name with a running number once the combinations run out.
    static QString numbered(const QString &name, int index, int combinations)
    {
        // With 13 combinations, indexes 0 to 12 keep the plain name, index 13 gives "name 2" and
        // index 26 gives "name 3".
        return index < combinations ? name : QStringLiteral("%1 %2").arg(name).arg(index / combinations + 1);
    }

    void makeOwners()
    {
        // Some owners have two vehicles; an owner keeps one bank account and phone.
        const int ownerCount = qMax(1, m_size.vehicles * 4 / 5);
        // Ten vehicles give eight owners. writeVehicles hands owners out round-robin, so vehicles
        // 8 and 9 go to owners 0 and 1 and share their account and phone.
        for (int i = 0; i < ownerCount; ++i) {
            // The bank is drawn first, and the IBAN uses that bank's code so the name and account
            // agree.
            const Bank &bank = m_choose.pick(banks);
            Owner owner;
            owner.name = personName();
            owner.bank = bank.name;
            owner.iban = iban(bank.code, m_choose.digits(16));
            owner.phone = mobilePhone();
            // 40 % of owners get a second phone. The rest keep an empty text, which writeVehicles
            // stores as null.
            owner.phone2 = m_choose.percent(40) ? mobilePhone() : QString();
            owner.address = address(m_choose.pick(places));
            m_owners << owner;
        }
    }

    void writeVehicles()
    {
        for (int v = 0; v < m_size.vehicles; ++v) {
            // The owner's index, v % m_owners.size(), is also stored in Vehicle.owner for later
            // lookups.
            const Owner &owner = m_owners[v % m_owners.size()];
            const VehicleKind &kind = m_choose.pickWeighted(vehicleKinds);
            // Vehicle 0 is always active, and the || short-circuit skips its 8 % draw. So whenever
            // any vehicle exists, writeRoute has an active vehicle to pick.
            Vehicle vehicle{uniquePlate(), int(v % m_owners.size()), v == 0 || !m_choose.percent(8)};
            QString fuel;
            // Taxis run on LPG 70 % of the time and on petrol otherwise. Other kinds are diesel 85
            // % of the time, else one of the three listed fuels.
            if (kind.type == QStringLiteral("Taksi"))
                fuel = m_choose.percent(70) ? QStringLiteral("LPG") : QStringLiteral("Benzin");
            else if (m_choose.percent(85))
                fuel = QStringLiteral("Dizel");
            else
                fuel = m_choose.pick(QStringList{QStringLiteral("Benzin"), QStringLiteral("Elektrik"),
                                                 QStringLiteral("Diğer")});
            const bool secondDriver = m_choose.percent(50);
            // A third driver only comes with a second: 50 % × 30 % gives a third driver to 15 % of
            // vehicles.
            const bool thirdDriver = secondDriver && m_choose.percent(30);
            // The elements of a braced list are evaluated left to right, so the draws inside it
            // keep a fixed order; the values follow m_vehicleRows' column order.
            m_vehicleRows.write({
                vehicle.plate, m_choose.pick(kind.models), QString::number(m_choose.between(2010, m_today.year())),
                date(m_today.addDays(m_choose.between(-30, 365))), date(m_today.addDays(m_choose.between(-20, 365))),
                date(m_today.addDays(m_choose.between(-15, 700))),
                vehicle.active ? QStringLiteral("Aktif") : QStringLiteral("Pasif"), owner.name, owner.bank,
                owner.iban, owner.phone, owner.phone2.isEmpty() ? nullText() : owner.phone2, owner.address, kind.type,
                fuel, QString::number(m_choose.between(kind.seatsFrom, kind.seatsTo)), personName(), mobilePhone(),
                secondDriver ? personName() : nullText(), secondDriver ? mobilePhone() : nullText(),
                thirdDriver ? personName() : nullText(), thirdDriver ? mobilePhone() : nullText(),
                m_choose.pick(paymentHabits)});
            // m_activeVehicles keeps indexes into m_vehicles, which writeRoute picks from.
            m_vehicles << vehicle;
            if (vehicle.active)
                m_activeVehicles << int(m_vehicles.size() - 1);
        }
    }

    void writeFirms()
    {
        QSet<QString> names;
        for (int f = 0; f < m_size.firms; ++f) {
            QString name;
            // Draws a word, a sector and a legal form until the name is new. For the first 224
            // firms (16 words × 14 sectors) numbered() leaves the name plain. From then on it adds
            // a running number based on names.size(), which opens a fresh set of combinations.
            do {
                const QString word = m_choose.pick(firmWords);
                const QString sector = m_choose.pick(sectors);
                name = numbered(word + QLatin1Char(' ') + sector + QLatin1Char(' ') + m_choose.pick(legalForms),
                                int(names.size()), int(firmWords.size() * sectors.size()));
            } while (names.contains(name));
            names.insert(name);
            // One place serves both the phone's area code and the address.
            const Place &place = m_choose.pick(places);
            Firm firm{0, name, personName()};
            firm.key = m_firmRows.write({firm.name, firm.contact, landPhone(place), address(place)});
            m_firms << firm;
        }
    }

    void writeProjectsAndRoutes()
    {
        // 100 route names: 25 districts × 4 shifts.
        const int routeNames = int(places.size() * shifts.size());
        for (int f = 0; f < m_firms.size(); ++f) {
            // Each firm starts its sites at a random offset and takes them in turn. Its projects
            // therefore get distinct site names until all 13 are used, after which numbered() adds
            // a running number.
            const int firstSite = m_choose.below(int(sites.size()));
            for (int p = 0; p < m_size.projectsPerFirm; ++p) {
                const QString site = sites.at((firstSite + p) % sites.size());
                Project project{0, numbered(site, p, int(sites.size())), f};
                project.key = m_projectRows.write({project.name, address(m_choose.pick(places)), m_firms[f].key});
                m_projects << project;

                // Each project starts at a random route name, and consecutive routes take the
                // following names, wrapping around at 100.
                const int firstRoute = m_choose.below(routeNames);
                for (int r = 0; r < m_size.routesPerProject; ++r) {
                    // n % 25 picks the district and n / 25 the shift: n = 30 gives the sixth
                    // district with the second shift.
                    const int n = (firstRoute + r) % routeNames;
                    const QString name = QStringLiteral("%1 - %2").arg(places.at(n % places.size()).district,
                                                                      shifts.at(n / places.size()));
                    // Passes the index of the project just appended.
                    writeRoute(numbered(name, r, routeNames), int(m_projects.size() - 1));
                }
            }
        }
    }

    void writeRoute(const QString &name, int projectIndex)
    {
        // -1 when no vehicle is active; the route is then written with a null plate and owner.
        const int vehicleIndex = m_activeVehicles.isEmpty() ? -1 : m_choose.pick(m_activeVehicles);
        const QString plate = vehicleIndex < 0 ? QString() : m_vehicles[vehicleIndex].plate;
        const QString owner = vehicleIndex < 0 ? QString() : m_owners[m_vehicles[vehicleIndex].owner].name;
        // The firm pays whole or half liras per trip; the owner gets 72-88 % of it, in quarters.
        const int wholeLiras = m_choose.between(70, 360) * 5;
        const double firmPrice = wholeLiras + (m_choose.percent(20) ? 0.5 : 0.0);
        // A firm price of 1000.5 at 80 %: 800.4 × 4 = 3201.6, rounded to 3202, divided by 4 gives
        // 800.5.
        const double ownerPrice = qRound(firmPrice * m_choose.between(72, 88) / 100.0 * 4) / 4.0;
        const Project &project = m_projects[projectIndex];
        Route route{0, name, plate, owner, firmPrice, ownerPrice, projectIndex};
        // The project's and firm's database keys are stored, while Route itself keeps the list
        // index.
        route.key = m_routeRows.write({route.name, plate.isEmpty() ? nullText() : plate,
                                       owner.isEmpty() ? nullText() : owner, firmPrice, ownerPrice, project.key,
                                       m_firms[project.firm].key});
        m_routes << route;
    }

    void writeUsers()
    {
        QSet<QString> logins;
        for (int u = 0; u < m_size.users; ++u) {
            // User 0 is always the administrator. The last user becomes the firm account only when
            // there are at least two users and a firm exists; everyone else is a clerk.
            const bool firmAccount = u > 0 && u == m_size.users - 1 && !m_firms.isEmpty();
            // The firm account is named after the first firm's contact, matching the single firm
            // it is assigned below.
            User user{0, QString(), firmAccount ? m_firms.first().contact : personName(),
                      u == 0 ? Profile::Administrator : firmAccount ? Profile::FirmAccount : Profile::Clerk};
            user.login = asciiLogin(user.displayName);
            // A login that is already taken gets 2, 3 and so on appended to the base login until
            // it is free.
            for (int n = 2; logins.contains(user.login); ++n)
                user.login = asciiLogin(user.displayName) + QString::number(n);
            logins.insert(user.login);
            user.key = m_userRows.write({user.login, PasswordHash::hash(unguessableText()),
                                         firmAccount ? QStringLiteral("Firma") : QStringLiteral("Kullanıcı"),
                                         user.displayName});
            m_users << user;

            // The user number goes in as text, followed by one yes or no value per flag in
            // flagNames() order, matching permissionColumns().
            QVariantList flags{QString::number(user.key)};
            for (const QString &flag : Permissions::flagNames())
                flags << (allows(user.profile, flag) ? Permissions::Yes : Permissions::No);
            m_permissionRows.write(flags);

            // The administrator works with every firm, a firm account with its own, each clerk with a share.
            const int clerks = qMax(1, m_size.users - 2);
            // Clerks are users 1 to users-2. Clerk u takes the firms where f % clerks equals (u-1)
            // % clerks: with 5 users there are 3 clerks, and user 2 gets firms 1, 4, 7 and so on.
            // The firm account gets only firm 0.
            for (int f = 0; f < m_firms.size(); ++f) {
                const bool assigned = user.profile == Profile::Administrator
                                      || (user.profile == Profile::FirmAccount && f == 0)
                                      || (user.profile == Profile::Clerk && f % clerks == (u - 1) % clerks);
                if (assigned)
                    m_userFirmRows.write({user.key, m_firms[f].key});
            }
        }
    }

    // Display names stamped into rows: a clerk enters, the administrator approves and pays.
    QString administratorName() const { return m_users.isEmpty() ? QStringLiteral("Sistem") : m_users.first().displayName; }
    // The first clerk by user order, falling back to the administrator, and from there to "Sistem"
    // when no users exist.
    QString clerkName() const
    {
        for (const User &user : m_users)
            if (user.profile == Profile::Clerk)
                return user.displayName;
        return administratorName();
    }

    void writeTimesheets()
    {
        // Both names are fixed for the whole run and stamped into every timesheet row.
        const QString enteredBy = clerkName();
        const QString approver = administratorName();
        // m = 0 is the current month; each step goes one month further back.
        for (int m = 0; m < m_size.months; ++m) {
            const QDate first = firstOfMonth(m_today).addMonths(-m);
            // The current month stays open and every earlier month is approved. Only the oldest
            // month is also marked paid, so nothing is paid when months is 1.
            const bool approved = m > 0;
            const bool paid = m > 0 && m == m_size.months - 1;
            const QDate nextMonth = first.addMonths(1);
            // Approval falls on the third day of the following month and payment on the fifteenth,
            // each capped at today; paidOn never falls before approvedOn.
            const QDate approvedOn = approved ? qMin(nextMonth.addDays(2), m_today) : QDate();
            const QDate paidOn = paid ? qMax(approvedOn, qMin(nextMonth.addDays(14), m_today)) : QDate();
            for (const Route &route : std::as_const(m_routes)) {
                const Project &project = m_projects[route.project];
                const Firm &firm = m_firms[project.firm];
                // Values follow m_timesheetRows' column order, and the 31 day values are appended
                // after them.
                QVariantList values{
                    QString::number(firm.key), firm.name, QString::number(project.key), project.name,
                    QString::number(route.key), route.name, route.plate.isEmpty() ? nullText() : route.plate,
                    route.owner.isEmpty() ? nullText() : route.owner, Period::monthName(first.month()),
                    Period::yearText(first), route.firmPrice, route.ownerPrice, enteredBy,
                    approved ? Permissions::Yes : nullText(), approved ? approver : nullText(), date(approvedOn),
                    paid ? Permissions::Yes : nullText(), paid ? approver : nullText(), date(paidOn)};
                for (int day = 1; day <= 31; ++day)
                    values << trips(first, day);
                m_timesheetRows.write(values);
            }
        }
    }

    // Trips of one day: two on most working days, one on some; nothing on weekends,
    // on days the month lacks and on days still to come.
    QVariant trips(const QDate &first, int day)
    {
        // Days past the month's end are caught before the weekday test matters. dayOfWeek 6 and 7
        // are Saturday and Sunday, and all three cases give a double-typed null.
        const QDate when = first.addDays(day - 1);
        if (day > first.daysInMonth() || when > m_today || when.dayOfWeek() > 5)
            return QVariant(QMetaType::fromType<double>());
        // 85 % of counted days get two trips, the rest one.
        return m_choose.percent(85) ? 2.0 : 1.0;
    }

    void writeVouchers()
    {
        // With no months generated there is no period to place vouchers in.
        if (m_size.months < 1)
            return;
        const QString enteredBy = clerkName();
        for (const Vehicle &vehicle : std::as_const(m_vehicles)) {
            for (int k = 0; k < m_size.vouchersPerVehicle; ++k) {
                // One of the last months months, the current one included.
                const QDate first = firstOfMonth(m_today).addMonths(-m_choose.below(m_size.months));
                // In the current month the issue day is capped at today. below(lastDay) adds 0 to
                // lastDay-1 days to the first, giving day 1 to lastDay.
                const int lastDay = first.month() == m_today.month() && first.year() == m_today.year()
                                        ? m_today.day() : first.daysInMonth();
                const QDate issued = first.addDays(m_choose.below(lastDay));
                const VoucherKind &kind = m_choose.pickWeighted(voucherKinds);
                // The voucher number is a letter from A to F, a dash and six digits, for example
                // C-041927.
                m_voucherRows.write({kind.type, vehicle.plate, m_choose.between(kind.centsFrom, kind.centsTo) / 100.0,
                                     m_choose.pick(kind.payments), date(issued), m_choose.pick(kind.notes),
                                     QStringLiteral("%1-%2").arg(QChar(u'A' + m_choose.below(6))).arg(m_choose.digits(6)),
                                     enteredBy, Period::yearText(first), Period::monthName(first.month()),
                                     m_owners[vehicle.owner].name});
            }
        }
    }

    SampleDataSize m_size;
    QDate m_today;
    bool m_embedded;
    // Created with each writer, so every generate call starts the seeded sequence from its
    // beginning.
    Chooser m_choose{20260101};

    // Declared after m_size, m_today and m_embedded, so those are already set when the constructor
    // builds these writers. Each holds a query prepared on the connection's database.
    RowWriter m_vehicleRows, m_firmRows, m_projectRows, m_routeRows, m_userRows, m_permissionRows,
        m_userFirmRows, m_timesheetRows, m_voucherRows;

    QList<Owner> m_owners;
    QList<Vehicle> m_vehicles;
    // Indexes into m_vehicles, active vehicles only.
    QList<int> m_activeVehicles;
    // Every plate handed out so far; uniquePlate checks against it.
    QSet<QString> m_plates;
    QList<Firm> m_firms;
    QList<Project> m_projects;
    QList<Route> m_routes;
    QList<User> m_users;
};

} // namespace

namespace SampleData {

// The writer, and with it every prepared statement, is built before the transaction begins and
// outlives it. Any failure rolls everything back and rethrows, and firm keys are returned only
// after a successful commit.
QList<int> generate(Connection &connection, const SampleDataSize &size, const QDate &today)
{
    SampleWriter writer(connection, size, today);
    QSqlDatabase db = connection.database();
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());
    try {
        writer.writeAll();
        if (!db.commit())
            throw DatabaseError(db.lastError().text());
    } catch (...) {
        // Rolls back while the prepared statements still exist, so the server frees them cleanly.
        db.rollback();
        throw;
    }
    return writer.firmKeys();
}

} // namespace SampleData
