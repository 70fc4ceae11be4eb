#pragma once

class OnDemandLibrary;

// libpq as this program calls it: the library opened by its name, libpq.so.5, which is
// also the one Qt's PostgreSQL driver loads. The program itself may carry forwarding
// functions in place of a link to libpq (it then starts without loading libpq and the
// libraries libpq needs); those forward to the functions found here.
namespace Libpq {

OnDemandLibrary &library();

} // namespace Libpq
