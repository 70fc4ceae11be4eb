#pragma once

#include <QStringList>
#include <QVariantHash>

class Dataset;

// Runs a look-up on the data module's scratch dataset FiltreDB: closes it, puts
// in the statement's lines and its named values, opens it.
Dataset &lookUp(const QStringList &lines, const QVariantHash &values = {});
