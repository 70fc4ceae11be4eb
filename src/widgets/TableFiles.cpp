/*
 * Writes a TableExport::Table as semicolon-separated CSV text or as a one-sheet xlsx workbook
 * through libxlsxwriter. Each writer writes to ReplacingFile's temporary path and commits only
 * after its last write and close succeed. Both treat cells alike: null cells stay empty, doubles
 * follow the column's display format, dates and date-times pick a date or date-time form per cell,
 * and anything else is text. Failures of the file or the library become AppError through
 * ReplacingFile::failure.
 */
#include "TableFiles.h"

#include "Errors.h"
#include "GridColumn.h"
#include "ReplacingFile.h"
#include "TurkishFormat.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>

namespace TableFiles {

namespace {

constexpr double WidestColumn = 80;  // characters
constexpr double NarrowestColumn = 6;

// These are the characters excelNumberFormat copies unquoted; every other character becomes part
// of a quoted word.
bool isDigitPattern(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Decimals a display format shows ("##0.00" -> 2); -1 for the plain number.
int decimalsOf(const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // An empty format is the plain number (-1). A format without a point, such as "###,##0", shows
    // 0 decimals.
    if (format.isEmpty() || point < 0)
        return format.isEmpty() ? -1 : 0;
    // Only the run of 0 and # right after the point is counted: "##0.00 TL" stops at the space,
    // giving 2.
    int decimals = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++decimals;
    return decimals;
}

bool isDate(const QVariant &cell)
{
    return cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime;
}

// A date-time with a time of day, in a column that does not show dates alone.
bool showsTimeOfDay(const QVariant &cell, const QString &format)
{
    // Midnight counts as no time of day, so a date-time at 00:00 is written as a date alone.
    return cell.typeId() == QMetaType::QDateTime && cell.toDateTime().time() != QTime(0, 0)
           && format != GridColumn::ShortDate;
}

lxw_datetime excelDateTime(const QVariant &cell)
{
    // A QDate becomes midnight of its day, and milliseconds are folded into the seconds, so
    // 12:30:05.250 gives second 5.25.
    const QDateTime moment = cell.typeId() == QMetaType::QDate ? QDateTime(cell.toDate(), QTime(0, 0))
                                                               : cell.toDateTime();
    const QDate day = moment.date();
    const QTime time = moment.time();
    return lxw_datetime{day.year(), day.month(), day.day(), time.hour(), time.minute(),
                        time.second() + time.msec() / 1000.0};
}

// The workbook's formats, made once per distinct number format.
class Formats
{
public:
    // The bold header format and the two date formats are made once per workbook; their forms are
    // fixed rather than taken from the columns.
    explicit Formats(lxw_workbook *book) : m_book(book)
    {
        m_header = workbook_add_format(book);
        format_set_bold(m_header);
        m_date = workbook_add_format(book);
        format_set_num_format(m_date, "dd.mm.yyyy");
        m_dateTime = workbook_add_format(book);
        format_set_num_format(m_dateTime, "dd.mm.yyyy hh:mm:ss");
    }

    lxw_format *header() const { return m_header; }
    lxw_format *date(bool withTime) const { return withTime ? m_dateTime : m_date; }

    // Empty and ShortDate formats give nullptr, the library's default cell format. Any other
    // format is converted by excelNumberFormat once, and the same lxw_format is returned for every
    // later column with that text.
    lxw_format *number(const QString &displayFormat)
    {
        if (displayFormat.isEmpty() || displayFormat == GridColumn::ShortDate)
            return nullptr;
        auto found = m_numbers.constFind(displayFormat);
        if (found != m_numbers.constEnd())
            return *found;
        lxw_format *format = workbook_add_format(m_book);
        format_set_num_format(format, excelNumberFormat(displayFormat).toUtf8().constData());
        m_numbers.insert(displayFormat, format);
        return format;
    }

private:
    lxw_workbook *m_book;
    lxw_format *m_header;
    lxw_format *m_date;
    lxw_format *m_dateTime;
    QHash<QString, lxw_format *> m_numbers;
};

void check(lxw_error error, const QString &path)
{
    if (error != LXW_NO_ERROR)
        throw AppError(ReplacingFile::failure(path, QString::fromUtf8(lxw_strerror(error))));
}

// Characters of the widest text of each column, its caption counted bold.
QVector<double> columnWidths(const TableExport::Table &table)
{
    // A caption counts 1.2 characters per letter plus 2, and a cell counts its displayText length
    // plus 2. A 10-letter caption therefore starts at 14, and every width is then clamped to
    // 6..80.
    QVector<double> widths;
    for (const TableExport::Column &column : table.columns)
        widths << column.caption.size() * 1.2 + 2;
    for (const QVector<QVariant> &row : table.rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], TableExport::displayText(row[c], table.columns[c].format).size() + 2.0);
    for (double &width : widths)
        width = std::clamp(width, NarrowestColumn, WidestColumn);
    return widths;
}

} // namespace

// Digit-pattern characters pass through unchanged. Each run of other characters becomes one quoted
// word with its own double quotes dropped, so "###,##0.00 TL" gives ###,##0.00" TL" with the space
// inside the quotes.
QString excelNumberFormat(const QString &displayFormat)
{
    QString result;
    QString words;
    auto flushWords = [&] {
        if (words.isEmpty())
            return;
        result += QLatin1Char('"') + QString(words).replace(QLatin1Char('"'), QString()) + QLatin1Char('"');
        words.clear();
    };
    for (QChar c : displayFormat) {
        if (isDigitPattern(c)) {
            flushWords();
            result += c;
        } else {
            words += c;
        }
    }
    flushWords();
    return result;
}

QString csvField(const QVariant &cell, const QString &format)
{
    if (cell.isNull())
        return {};
    // Numbers use the C locale's fixed form with the point turned into a comma and no grouping, so
    // 1234.5 in a "###,##0.00" column becomes 1234,50. A column without a format uses
    // TurkishFormat::general.
    if (cell.typeId() == QMetaType::Double) {
        const int decimals = decimalsOf(format);
        if (decimals < 0)
            return TurkishFormat::general(cell.toDouble());
        return QLocale::c().toString(cell.toDouble(), 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (isDate(cell))
        return showsTimeOfDay(cell, format) ? TurkishFormat::dateTime(cell.toDateTime())
               : TurkishFormat::shortDate(cell.typeId() == QMetaType::QDate ? cell.toDate() : cell.toDateTime().date());
    QString text = cell.toString();
    // A text Excel would run as a formula is kept a text.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // A field containing the separator, a quote, a line break or surrounding whitespace is quoted,
    // with inner quotes doubled: a"b becomes "a""b".
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')) || text != text.trimmed())
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

bool writeCsv(const TableExport::Table &table, const QString &path, const TableExport::Progress &progress)
{
    // All text goes to the temporary path; a throw or a cancelled return skips commit, so the
    // target is replaced only at the end.
    ReplacingFile file(path);
    QFile out(file.temporaryPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(ReplacingFile::failure(path, out.errorString()));
    const QLatin1Char separator(';');
    const QLatin1String lineEnd("\r\n");
    QString text = QChar(0xFEFF);
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        if (c > 0)
            text += separator;
        text += csvField(table.columns[c].caption, QString());
    }
    text += lineEnd;
    const qint64 rows = table.rows.size();
    for (qint64 r = 0; r < rows; ++r) {
        // Buffered text is written at each progress step, so at most 512 rows are held at once.
        // Without a progress callback the whole file is built in memory and written at the end.
        if (progress && r % TableExport::ProgressStep == 0) {
            if (!progress(r, rows))
                return false;
            if (out.write(text.toUtf8()) < 0)
                throw AppError(ReplacingFile::failure(path, out.errorString()));
            text.clear();
        }
        const QVector<QVariant> &row = table.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += separator;
            text += csvField(row[c], table.columns[c].format);
        }
        text += lineEnd;
    }
    // Write, flush and close errors all throw before commit, so a failed write never reaches it.
    if (out.write(text.toUtf8()) < 0 || !out.flush())
        throw AppError(ReplacingFile::failure(path, out.errorString()));
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw AppError(ReplacingFile::failure(path, out.errorString()));
    file.commit();
    return true;
}

bool writeXlsx(const TableExport::Table &table, const QString &path, const TableExport::Progress &progress)
{
    // Sheet row 0 holds the captions, so at most LXW_ROW_MAX - 1 data rows fit; a larger table is
    // refused before any file is made.
    if (table.rows.size() >= LXW_ROW_MAX)
        throw AppError(ReplacingFile::failure(path, QStringLiteral("Bir Excel sayfası en çok %1 satır alır.")
                                                        .arg(LXW_ROW_MAX - 1)));
    ReplacingFile file(path);
    const QByteArray temporary = file.temporaryPath().toLocal8Bit();
    // In constant-memory mode a row must be complete before a later row is started, so the
    // captions are written first and the data rows follow in order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to the file as they are written
    lxw_workbook *book = workbook_new_opt(temporary.constData(), &options);
    if (!book)
        throw AppError(ReplacingFile::failure(path, QString()));
    // The workbook is freed by closing it, also when the write is given up.
    struct Closer {
        lxw_workbook *book;
        bool closed = false;
        ~Closer() { if (!closed) workbook_close(book); }
    } closer{book};

    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    Formats formats(book);
    const QVector<double> widths = columnWidths(table);
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_freeze_panes(sheet, 1, 0);

    for (qsizetype c = 0; c < table.columns.size(); ++c)
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), table.columns[c].caption.toUtf8().constData(),
                                     formats.header()), path);
    QVector<lxw_format *> numberFormats;
    for (const TableExport::Column &column : table.columns)
        numberFormats << formats.number(column.format);

    const qint64 rows = table.rows.size();
    for (qint64 r = 0; r < rows; ++r) {
        if (progress && r % TableExport::ProgressStep == 0 && !progress(r, rows))
            return false;
        const QVector<QVariant> &row = table.rows[r];
        const auto sheetRow = lxw_row_t(r + 1);
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QVariant &cell = row[c];
            const auto column = lxw_col_t(c);
            if (cell.isNull())
                continue;
            if (cell.typeId() == QMetaType::Double) {
                check(worksheet_write_number(sheet, sheetRow, column, cell.toDouble(), numberFormats[c]), path);
            } else if (isDate(cell)) {
                lxw_datetime moment = excelDateTime(cell);
                // Each cell chooses its own date format, so one column can mix dates and
                // date-times.
                check(worksheet_write_datetime(sheet, sheetRow, column, &moment, formats.date(showsTimeOfDay(cell, table.columns[c].format))),
                      path);
            } else {
                const QString text = cell.toString();
                if (!text.isEmpty())
                    check(worksheet_write_string(sheet, sheetRow, column, text.toUtf8().constData(), nullptr), path);
            }
        }
    }
    // closed is set first so that a failing close, which throws through check, is not followed by
    // a second close in Closer.
    closer.closed = true;
    check(workbook_close(book), path);
    file.commit();
    return true;
}

} // namespace TableFiles
