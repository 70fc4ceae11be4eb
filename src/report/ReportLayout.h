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

// A fault of a template: an expression that does not compile, or a number box too
// narrow for the widest amount of its format (boxTooSmall). Its band and object
// (object -1 for a variable of the template) and the message.
struct ExpressionFault
{
    int band = -1;
    int object = -1;
    QString message;
    bool boxTooSmall = false;
};

// Compiles every expression of the template without laying anything out. Names
// of datasets, fields and variables are not checked (the designer edits a
// template before its data is bound): only what cannot parse is reported, and
// number boxes that cannot hold their widest amount at the smallest number size.
QVector<ExpressionFault> checkExpressions(const ReportInput &input);

// The one page a report shows when its template file was not found.
PreparedPage missingTemplatePage(const QString &path);
