/*
 * Runs a statement straight through libpq on the native handle of a Qt PostgreSQL connection, and
 * reads its text-format result into QVariants. idleConnection gives out the handle only when the
 * driver's plugin uses this program's libpq and the connection is open and idle. The constructor
 * turns parameters into typed texts and runs PQexecParams, keeping a failure as a QSqlError.
 * readable() tells whether every column has a type value() decodes here. The accessors read from
 * the kept PGresult, which the destructor frees.
 */
#include "PgResult.h"

#include "DriverLibrary.h"
#include "Libpq.h"
#include "OnDemandLibrary.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <cmath>
#include <limits>

namespace {

// Type OIDs of the server's built-in types (pg_type.dat).
enum : Oid {
    BoolOid = 16, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25, OidOid = 26,
    Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082,
    TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700, NameOid = 19,
    UnknownOid = 705,
};

// Maps a column's type to the type value() returns; numeric columns become double. Any other type
// gives an invalid QMetaType, which readable() reports.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case BoolOid: return QMetaType::fromType<bool>();
    case Int8Oid: return QMetaType::fromType<qlonglong>();
    case Int2Oid: case Int4Oid: case OidOid: return QMetaType::fromType<int>();
    case Float4Oid: case Float8Oid: case NumericOid: return QMetaType::fromType<double>();
    case DateOid: return QMetaType::fromType<QDate>();
    case TimeOid: return QMetaType::fromType<QTime>();
    case TimestampOid: case TimestampTzOid: return QMetaType::fromType<QDateTime>();
    case TextOid: case BpcharOid: case VarcharOid: case NameOid: case UnknownOid:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType(); // read through the driver
    }
}

double doubleOf(const char *text)
{
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be consumed by strtod. Otherwise the spellings NaN, Infinity and
    // -Infinity are matched, ignoring case, and anything else becomes NaN.
    if (end != text && *end == '\0')
        return value;
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
}

// A parameter's type and text; a text goes untyped, as a quoted literal would.
struct Parameter
{
    // A type of 0 leaves the parameter's type to the server.
    Oid type = 0;
    QByteArray text;
    bool null = true;
};

// Integers up to LongLong are sent typed as int8, e.g. Int 7 as "7". ULongLong goes as numeric.
// Doubles go as numeric in the shortest text that reads back the same, so 0.1 is sent as "0.1". A
// date-time is sent as timestamp text of its own date and time, without its zone. Any other type
// goes as untyped UTF-8 text.
Parameter parameterOf(const QVariant &value)
{
    Parameter p;
    if (value.isNull())
        return p;
    p.null = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        p.type = BoolOid;
        p.text = value.toBool() ? "true" : "false";
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort:
        p.type = Int8Oid;
        p.text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        p.type = NumericOid;
        p.text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double: case QMetaType::Float:
        p.type = NumericOid;
        p.text = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate:
        p.type = DateOid;
        p.text = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        p.type = TimeOid;
        p.text = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::QDateTime:
        p.type = TimestampOid;
        p.text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    default:
        p.text = value.toString().toUtf8();
        break;
    }
    return p;
}

} // namespace

// Returns the native handle, or null when the database is not an open PostgreSQL connection, when
// the handle type is not libpq's connection, when the plugin runs another libpq, or when the
// connection is not OK and idle.
pg_conn *PgResult::idleConnection(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen() || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt names the type after libpq's structure or its typedef, by version.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The driver object's virtual table lies in the plugin that made it.
    static const bool shared = DriverLibrary::sharesFunction(*reinterpret_cast<void *const *>(driver), "PQexecParams",
                                                             Libpq::library().function("PQexecParams"));
    auto *connection = *static_cast<PGconn *const *>(handle.constData());
    // Only an idle connection is used, one with no transaction open.
    if (!shared || !connection || PQstatus(connection) != CONNECTION_OK
        || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return nullptr;
    return connection;
}

PgResult::PgResult(pg_conn *connection, const QByteArray &sql, const QVariantList &params)
{
    // The parameter texts must outlive PQexecParams, because values holds pointers into them.
    QVector<Parameter> parameters;
    parameters.reserve(params.size());
    for (const QVariant &value : params)
        parameters << parameterOf(value);
    QVector<Oid> types;
    QVector<const char *> values;
    for (const Parameter &p : std::as_const(parameters)) {
        types << p.type;
        values << (p.null ? nullptr : p.text.constData());
    }
    // Null lengths and formats send every parameter as text, and the final 0 asks for the result
    // in text format.
    m_result = PQexecParams(connection, sql.constData(), int(parameters.size()), types.constData(),
                            values.constData(), nullptr, nullptr, 0);
    // A null result counts as a fatal error.
    const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return;
    m_failed = true;
    const char *state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
    // The message comes from the result, or from the connection when there is no result.
    const QString message = QString::fromUtf8(m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(connection));
    m_error = QSqlError(QStringLiteral("Unable to create query"), message.trimmed(),
                        PQstatus(connection) == CONNECTION_OK ? QSqlError::StatementError : QSqlError::ConnectionError,
                        state ? QString::fromLatin1(state) : QString());
}

PgResult::~PgResult() { PQclear(m_result); }

// False after a failure, or when any column has a type value() cannot decode.
bool PgResult::readable() const
{
    if (m_failed)
        return false;
    for (int c = 0; c < columnCount(); ++c)
        if (!metaTypeOf(PQftype(m_result, c)).isValid())
            return false;
    return true;
}

// A failed result reports zero rows and zero columns.
int PgResult::rowCount() const { return m_failed ? 0 : PQntuples(m_result); }
int PgResult::columnCount() const { return m_failed ? 0 : PQnfields(m_result); }
QString PgResult::columnName(int column) const { return QString::fromUtf8(PQfname(m_result, column)); }
QMetaType PgResult::columnType(int column) const { return metaTypeOf(PQftype(m_result, column)); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column); }
const char *PgResult::bytes(int row, int column) const { return PQgetvalue(m_result, row, column); }
int PgResult::size(int row, int column) const { return PQgetlength(m_result, row, column); }

QVariant PgResult::value(int row, int column) const
{
    const Oid type = PQftype(m_result, column);
    // A NULL comes back as a null QVariant of the column's mapped type, which is invalid for
    // unmapped types.
    if (PQgetisnull(m_result, row, column))
        return QVariant(metaTypeOf(type));
    const char *text = PQgetvalue(m_result, row, column);
    const int length = PQgetlength(m_result, row, column);
    switch (type) {
    case BoolOid:
        // The server writes booleans in text as 't' or 'f'.
        return text[0] == 't';
    case Int8Oid:
        // The driver reads a bigint without a sign as unsigned.
        if (text[0] == '-')
            return QByteArray::fromRawData(text, length).toLongLong();
        return QByteArray::fromRawData(text, length).toULongLong();
    case Int2Oid: case Int4Oid: case OidOid:
        return QByteArray::fromRawData(text, length).toInt();
    case Float4Oid: case Float8Oid: case NumericOid:
        // doubleOf can read text directly, since libpq ends every value with a null byte.
        return doubleOf(text);
    case DateOid:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case TimeOid:
        return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case TimestampOid: case TimestampTzOid: {
        QString stamp = QString::fromLatin1(text, length);
        // The server writes an offset of whole hours as "+03"; ISO dates want "+03:00".
        if (type == TimestampTzOid && stamp.size() > 3
            && (stamp.at(stamp.size() - 3) == QLatin1Char('+') || stamp.at(stamp.size() - 3) == QLatin1Char('-')))
            stamp += QStringLiteral(":00");
        const QDateTime value = QDateTime::fromString(stamp, Qt::ISODate);
        // timestamptz values are turned to local time; a plain timestamp stays as parsed.
        return type == TimestampTzOid ? value.toLocalTime() : value;
    }
    default:
        // Types without a case of their own are returned as UTF-8 text.
        return QString::fromUtf8(text, length);
    }
}
