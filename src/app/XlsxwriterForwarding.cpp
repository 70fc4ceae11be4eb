// The libxlsxwriter functions the table export calls, defined in the program as forwarders
// to the library opened at the first export, so that the program starts without loading
// libxlsxwriter and the libraries it needs.
#include "Forwarder.h"

#include <xlsxwriter.h>

namespace {

OnDemandLibrary &xlsxwriter()
{
    // There is one library object for the whole program, constructed on the first call.
    // Initialisation of the function-local static happens once, even if first calls run
    // concurrently.
    static OnDemandLibrary library("libxlsxwriter.so.4");
    return library;
}

} // namespace

// Each forwarder looks its real function up once. The static local is initialised on that
// forwarder's first call, its type is taken from the declaration in xlsxwriter.h, and a readable
// name of the library is passed along.
#define REAL(name) \
    static const auto real = forwardedFunction<decltype(&name)>(xlsxwriter(), #name, "Excel kitaplığı (libxlsxwriter)")

// Each forwarder has the exact signature of the library function it replaces. It passes every
// argument through unchanged and returns what the real function returns.
FORWARDER lxw_workbook *workbook_new_opt(const char *filename, lxw_workbook_options *options)
{
    REAL(workbook_new_opt);
    return real(filename, options);
}

FORWARDER lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    REAL(workbook_add_worksheet);
    return real(workbook, sheetname);
}

FORWARDER lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    REAL(workbook_add_format);
    return real(workbook);
}

FORWARDER lxw_error workbook_close(lxw_workbook *workbook)
{
    REAL(workbook_close);
    return real(workbook);
}

FORWARDER void format_set_bold(lxw_format *format)
{
    REAL(format_set_bold);
    real(format);
}

FORWARDER void format_set_num_format(lxw_format *format, const char *num_format)
{
    REAL(format_set_num_format);
    real(format, num_format);
}

FORWARDER lxw_error worksheet_write_number(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, double number,
                                           lxw_format *format)
{
    REAL(worksheet_write_number);
    return real(worksheet, row, col, number, format);
}

FORWARDER lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string,
                                           lxw_format *format)
{
    REAL(worksheet_write_string);
    return real(worksheet, row, col, string, format);
}

FORWARDER lxw_error worksheet_write_datetime(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col,
                                             lxw_datetime *datetime, lxw_format *format)
{
    REAL(worksheet_write_datetime);
    return real(worksheet, row, col, datetime, format);
}

FORWARDER lxw_error worksheet_set_column(lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col,
                                         double width, lxw_format *format)
{
    REAL(worksheet_set_column);
    return real(worksheet, first_col, last_col, width, format);
}

FORWARDER void worksheet_freeze_panes(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col)
{
    REAL(worksheet_freeze_panes);
    real(worksheet, row, col);
}

// Error text also comes from the loaded library, because lxw_strerror is forwarded like the
// writing functions.
FORWARDER char *lxw_strerror(lxw_error error_num)
{
    REAL(lxw_strerror);
    return real(error_num);
}
