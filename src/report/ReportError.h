#pragma once

#include "Errors.h"

// A template that cannot be read or laid out. The text names the file and the
// line ("Rapor şablonu okunamadı: /…/Formlar/X.xml, satır 12: …") or the
// expression that failed.
class ReportError : public AppError
{
public:
    using AppError::AppError;
};
