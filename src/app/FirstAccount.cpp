#include "FirstAccount.h"

#include "Errors.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "SampleData.h"
#include "TDM.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace FirstAccount {

namespace {

// Everything written while it lives is committed together or not at all.
class TransactionScope
{
public:
    explicit TransactionScope(Connection &connection) : m_db(connection.database())
    {
        if (!m_db.transaction())
            throw DatabaseError(m_db.lastError().text());
    }
    ~TransactionScope()
    {
        if (!m_committed)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            throw DatabaseError(m_db.lastError().text());
        m_committed = true;
    }

private:
    QSqlDatabase m_db;
    bool m_committed = false;
};

qint64 writeUser(TDM &dm, const NewAccount &account, const QString &passwordHash)
{
    Dataset &users = *dm.KullaniciHesaplariDB;
    users.close();
    users.setSql({QStringLiteral(" SELECT * FROM KULLANICILAR")});
    users.open();
    users.append();
    users.setString(QStringLiteral("KULLANICI_ADI"), account.loginName);
    users.setString(QStringLiteral("GORUNEN_AD"), account.displayName);
    users.setString(QStringLiteral("SIFRE"), passwordHash);
    users.setString(QStringLiteral("TURU"), UserType);
    users.post();
    return users.value(QStringLiteral("KIMLIK")).toLongLong();
}

void grantEveryPermission(TDM &dm, qint64 userId)
{
    Dataset &permissions = *dm.KullaniciYetkileriDB;
    permissions.close();
    permissions.setSql({QStringLiteral(" SELECT * FROM KullaniciYetkileri"),
                        QStringLiteral(" WHERE KullaniciNo=:KullaniciNo")});
    permissions.setParam(QStringLiteral("KullaniciNo"), QString::number(userId));
    permissions.open();
    permissions.append();
    permissions.setString(QStringLiteral("KullaniciNo"), QString::number(userId));
    for (const QString &flag : Permissions::flagNames())
        permissions.setString(flag, Permissions::Yes);
    permissions.post();
}

void assignFirms(TDM &dm, qint64 userId, const QList<int> &firmIds)
{
    Dataset &userFirms = *dm.FiltreDB;
    userFirms.close();
    userFirms.setSql({QStringLiteral(" SELECT * FROM KullaniciFirmalar"),
                      QStringLiteral(" WHERE KullaniciNo=:KullaniciNo")});
    userFirms.setParam(QStringLiteral("KullaniciNo"), userId);
    userFirms.open();
    for (int firmId : firmIds) {
        userFirms.append();
        userFirms.setValue(QStringLiteral("KullaniciNo"), userId);
        userFirms.setValue(QStringLiteral("FirmaNo"), firmId);
        userFirms.post();
    }
}

} // namespace

qint64 create(TDM &dm, const NewAccount &account)
{
    const QString passwordHash = PasswordHash::hash(account.password);
    qint64 userId = 0;
    {
        TransactionScope transaction(dm.DB);
        userId = writeUser(dm, account, passwordHash);
        grantEveryPermission(dm, userId);
        transaction.commit();
    }
    if (account.withSampleData) {
        const QList<int> firmIds = SampleData::generate(dm.DB);
        TransactionScope transaction(dm.DB);
        assignFirms(dm, userId, firmIds);
        transaction.commit();
    }
    return userId;
}

} // namespace FirstAccount
