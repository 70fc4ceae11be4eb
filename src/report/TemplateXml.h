#pragma once

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Templates as XML files (format: docs/report-templates.md). What write() makes,
// read() turns back into the same template, and writing that again gives the same
// bytes, so the designer saves exactly what it loaded.
namespace TemplateXml {

// Throws ReportError naming `fileName` and the line of the first fault.
ReportTemplate read(const QByteArray &xml, const QString &fileName);
// Throws ReportError when the file cannot be opened or is not a valid template.
ReportTemplate readFile(const QString &path);

QByteArray write(const ReportTemplate &reportTemplate);
// Throws ReportError when the file cannot be written.
void writeFile(const ReportTemplate &reportTemplate, const QString &path);

} // namespace TemplateXml
