// The libpq functions the data layer calls, defined in the program as forwarders to the
// library opened at the first call (Libpq), so that the program starts without loading
// libpq and the libraries it needs (TLS, Kerberos, LDAP).
#include "Forwarder.h"
#include "Libpq.h"

#include <libpq-fe.h>

// Declares a function-local static `real` that holds the library's function of the same name,
// typed with the forwarder's own type through decltype. C++ initialises it once, on the first
// call, and a failed lookup throws DatabaseError naming libpq. Because a throwing initialiser
// leaves the static uninitialised, the next call tries the lookup again.
#define REAL(name) \
    static const auto real = forwardedFunction<decltype(&name), DatabaseError>( \
        Libpq::library(), #name, "PostgreSQL istemci kitaplığı (libpq)")

// Each forwarder has exactly the libpq-fe.h signature, so decltype(&name) matches the real
// function and the arguments pass through unchanged.
FORWARDER PGconn *PQconnectdbParams(const char *const *keywords, const char *const *values, int expand_dbname)
{
    REAL(PQconnectdbParams);
    return real(keywords, values, expand_dbname);
}

// The void forwarders only call through; like every forwarder, the first call may throw when libpq
// cannot be loaded.
FORWARDER void PQfinish(PGconn *conn)
{
    REAL(PQfinish);
    real(conn);
}

FORWARDER ConnStatusType PQstatus(const PGconn *conn)
{
    REAL(PQstatus);
    return real(conn);
}

FORWARDER PGTransactionStatusType PQtransactionStatus(const PGconn *conn)
{
    REAL(PQtransactionStatus);
    return real(conn);
}

FORWARDER char *PQerrorMessage(const PGconn *conn)
{
    REAL(PQerrorMessage);
    return real(conn);
}

FORWARDER int PQconnectionNeedsPassword(const PGconn *conn)
{
    REAL(PQconnectionNeedsPassword);
    return real(conn);
}

FORWARDER int PQconnectionUsedPassword(const PGconn *conn)
{
    REAL(PQconnectionUsedPassword);
    return real(conn);
}

FORWARDER PGresult *PQexec(PGconn *conn, const char *query)
{
    REAL(PQexec);
    return real(conn, query);
}

FORWARDER PGresult *PQexecParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                                 const char *const *paramValues, const int *paramLengths, const int *paramFormats,
                                 int resultFormat)
{
    REAL(PQexecParams);
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

FORWARDER ExecStatusType PQresultStatus(const PGresult *res)
{
    REAL(PQresultStatus);
    return real(res);
}

FORWARDER char *PQresultErrorMessage(const PGresult *res)
{
    REAL(PQresultErrorMessage);
    return real(res);
}

// fieldcode is one of libpq's PG_DIAG_* constants and is passed through unchanged.
FORWARDER char *PQresultErrorField(const PGresult *res, int fieldcode)
{
    REAL(PQresultErrorField);
    return real(res, fieldcode);
}

FORWARDER int PQntuples(const PGresult *res)
{
    REAL(PQntuples);
    return real(res);
}

FORWARDER int PQnfields(const PGresult *res)
{
    REAL(PQnfields);
    return real(res);
}

FORWARDER char *PQfname(const PGresult *res, int field_num)
{
    REAL(PQfname);
    return real(res, field_num);
}

FORWARDER Oid PQftype(const PGresult *res, int field_num)
{
    REAL(PQftype);
    return real(res, field_num);
}

FORWARDER char *PQgetvalue(const PGresult *res, int tup_num, int field_num)
{
    REAL(PQgetvalue);
    return real(res, tup_num, field_num);
}

FORWARDER int PQgetlength(const PGresult *res, int tup_num, int field_num)
{
    REAL(PQgetlength);
    return real(res, tup_num, field_num);
}

FORWARDER int PQgetisnull(const PGresult *res, int tup_num, int field_num)
{
    REAL(PQgetisnull);
    return real(res, tup_num, field_num);
}

// Frees results made by the real library's PQexec and PQexecParams, through that same library.
FORWARDER void PQclear(PGresult *res)
{
    REAL(PQclear);
    real(res);
}

// Releases memory the library allocated, such as the result of PQescapeLiteral.
FORWARDER void PQfreemem(void *ptr)
{
    REAL(PQfreemem);
    real(ptr);
}

FORWARDER char *PQescapeLiteral(PGconn *conn, const char *str, size_t len)
{
    REAL(PQescapeLiteral);
    return real(conn, str, len);
}

FORWARDER char *PQencryptPasswordConn(PGconn *conn, const char *passwd, const char *user, const char *algorithm)
{
    REAL(PQencryptPasswordConn);
    return real(conn, passwd, user, algorithm);
}
