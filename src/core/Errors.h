#pragma once

#include <QString>
#include <stdexcept>

// Errors that end a user action. The action runner shows AppError texts in the
// standard error box and swallows SilentAbort without a word.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A value could not be converted (text to number, number to Currency, hex pair...).
class ConversionError : public AppError
{
public:
    using AppError::AppError;

    static ConversionError notANumber(const QString &text)
    {
        return ConversionError(QStringLiteral("'%1' geçerli bir sayı değil.").arg(text));
    }
    static ConversionError notAnInteger(const QString &text)
    {
        return ConversionError(QStringLiteral("'%1' geçerli bir tam sayı değil.").arg(text));
    }
    static ConversionError notADate(const QString &text)
    {
        return ConversionError(QStringLiteral("'%1' geçerli bir tarih değil.").arg(text));
    }
};

// A value was refused because the row's calculated fields cannot be computed with it.
class CalculationError : public ConversionError
{
public:
    using ConversionError::ConversionError;
};

// The database refused a statement or a connection; carries the driver's text.
class DatabaseError : public AppError
{
public:
    using AppError::AppError;
};

// An update or delete reached no row: another workstation changed or deleted it.
class StaleRowError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A row was to be stored under a row of another table (an account, a project) that no
// longer exists; nothing was stored.
class MissingParentError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// Ends the current action quietly: no message, the rest of the action does not run.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};
