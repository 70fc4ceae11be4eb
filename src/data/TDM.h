#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QObject>
#include <QString>

// The data module: the one connection, the shared datasets and the current user.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    // A data module whose connection has a name of its own, for several in one process
    // (each used by one thread).
    explicit TDM(const QString &connectionName, QObject *parent = nullptr);
    ~TDM() override;

    Connection DB;

    Dataset *KullanicilarDB;        // "KullanıcilarDB": the login's user query
    Dataset *AraclarDB;
    Dataset *FirmalarDB;
    Dataset *ProjelerDB;
    Dataset *GuzergahlarDB;         // detail of ProjelerDB
    Dataset *FiltreDB;              // scratch look-ups
    Dataset *PuantajDB;
    Dataset *KayitKopyalaDB;        // executes the insert-from-select only
    Dataset *NakitGirisCikisDB;
    Dataset *NakitHareketRaporDB;
    Dataset *KullaniciHesaplariDB;
    Dataset *KullaniciYetkileriDB;
    Dataset *AraclarRaporDB;
    Dataset *KullaniciFirmalarDB;

    // Current user, empty until login.
    QString KKullanci;
    QString KGorunenAd;
    QString KKunllaniciNo;
    QString KTuru;
    // The 24 permission flags by name (see Permissions::flagNames()).
    QString flag(const QString &name) const { return m_flags.value(name); }
    void setFlag(const QString &name, const QString &value) { m_flags.insert(name, value); }
    void clearCurrentUser();

    // "Evet" while an approval or payment run marks timesheet rows.
    QString POnayYapiliyor;

    // A dataset of timesheet rows of its own, owned by `owner`, with PuantajDB's fields
    // and totals; for screens that read rows without touching the shared one.
    Dataset *newTimesheetRows(const QString &name, QObject *owner);

    // Whether the connection is a "Firma" account's own server login, which may not read the
    // owner's columns of timesheet rows and routes.
    bool hidesOwnerColumns() const;
    // "select * from <table>", or for such a login its columns by name with the owner's
    // read as typed NULLs, so the rows keep every field and stay writable. Unknown tables: "select *".
    QString selectFrom(const QString &table) const;

    // Conditions on a timesheet row as stored: not approved (the edit guard every update
    // of a day cell holds) and approved (the rows a payment run may mark).
    static QString notApprovedRow();
    static QString approvedRow();

    // Handlers of PuantajDB.
    void PuantajDBCalcFields(Dataset &dataset);
    void PuantajDBBeforeEdit(Dataset &dataset);

private:
    // Field positions of PuantajDB, fixed by its definitions.
    struct PuantajFields
    {
        int days[31];
        int firmPrice, ownerPrice, trips, firmTotal, ownerTotal;
        static PuantajFields locate(const QVector<FieldDef> &defs);
    };
    PuantajFields m_puantajFields;
    Dataset *makeDataset(const QString &name, const QStringList &sql);
    QHash<QString, QString> m_flags;
};

// The one data module of the running program.
extern TDM *DM;
