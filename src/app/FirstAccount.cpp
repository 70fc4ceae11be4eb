/*
 * Creates the first account of an empty database. Under a table lock in one write transaction, it
 * checks that KULLANICILAR is empty, appends the user row with a hashed password and a permissions
 * row with every flag set, then commits. Optional sample data is generated afterwards, and its
 * firms are linked to the new user in a second transaction. Each helper reopens a shared TDM
 * dataset with its own SQL, replacing whatever that dataset held before.
 */
#include "FirstAccount.h"

#include "Errors.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "SampleData.h"
#include "TDM.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace FirstAccount {

namespace {

// Takes the accounts table for the transaction, then looks whether it holds a row.
bool accountsExistUnderLock(Connection &connection, WriteTransaction &transaction)
{
    // The lock is taken before the count, so a second workstation waits for this transaction to
    // end and then sees the row.
    transaction.lockTable(QStringLiteral("KULLANICILAR"));
    QSqlQuery count(connection.database());
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR")) || !count.next())
        throw connection.failure(count.lastError());
    return count.value(0).toLongLong() > 0;
}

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
    // The returned KIMLIK becomes the key of the permission and firm rows.
    return users.value(QStringLiteral("KIMLIK")).toLongLong();
}

void grantEveryPermission(TDM &dm, qint64 userId)
{
    Dataset &permissions = *dm.KullaniciYetkileriDB;
    permissions.close();
    permissions.setSql({QStringLiteral(" SELECT * FROM KullaniciYetkileri"),
                        QStringLiteral(" WHERE KullaniciNo=:KullaniciNo")});
    // Filtering on the new user's number opens an empty set, so only the appended row is posted.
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
    // Hashed before the transaction starts, so the lock is not held while hashing.
    const QString passwordHash = PasswordHash::hash(account.password);
    qint64 userId = 0;
    {
        WriteTransaction transaction(dm.DB);
        if (accountsExistUnderLock(dm.DB, transaction))
            return 0;
        try {
            userId = writeUser(dm, account, passwordHash);
            grantEveryPermission(dm, userId);
        } catch (...) {
            // Rolled back: the rows appended for it are dropped too, so no later close posts them.
            dm.KullaniciHesaplariDB->cancel();
            dm.KullaniciYetkileriDB->cancel();
            throw;
        }
        transaction.commit();
    }
    // Runs after the account is committed, so a failure in the sample data leaves the account in
    // place.
    if (account.withSampleData) {
        const QList<int> firmIds = SampleData::generate(dm.DB);
        WriteTransaction transaction(dm.DB);
        assignFirms(dm, userId, firmIds);
        transaction.commit();
    }
    return userId;
}

} // namespace FirstAccount
