#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Dataset;

// Lays a template out into pages: compiles every expression of the template
// once, then walks the bands over the datasets' rows. Throws ReportError.
struct ReportInput
{
    const ReportTemplate *reportTemplate = nullptr;
    QString templateDir;                         // images named by file are looked up here
    QHash<QString, QString> variables;           // upper-case name -> expression
    QHash<QString, QString> variableNames;       // upper-case name -> name as set
    QHash<QString, QPointer<Dataset>> datasets;  // upper-case report name -> dataset
};

PreparedReport layOutReport(const ReportInput &input);

// The one page a report shows when its template file was not found.
PreparedPage missingTemplatePage(const QString &path);
