#pragma once

#include <QString>

class TDM;

// The first user of a database that has none.
struct NewAccount
{
    QString loginName;
    QString displayName;
    QString password;
    bool withSampleData = false;
};

namespace FirstAccount {

inline const QString UserType = QStringLiteral("Kullanıcı");

// Writes the user (password as a hash, type "Kullanıcı") with every permission "Evet" in
// one transaction; with sample data, then loads the sample data set and assigns all its
// firms to the user. Returns the user's KIMLIK, or 0 when the database already holds an
// account: the check and the insert run under one lock, so of two workstations starting
// on an empty database at once only one creates the first account.
qint64 create(TDM &dm, const NewAccount &account);

} // namespace FirstAccount
