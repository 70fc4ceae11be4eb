#pragma once

#include <QStringList>
#include <QVariantHash>

class Dataset;

// Closes a dataset, puts in the statement's lines and its named values, opens it.
Dataset &requery(Dataset &dataset, const QStringList &lines, const QVariantHash &values = {});

// Runs a look-up on the data module's scratch dataset FiltreDB.
Dataset &lookUp(const QStringList &lines, const QVariantHash &values = {});
