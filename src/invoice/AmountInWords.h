#pragma once

#include "Currency.h"

#include <QString>

// An amount written out in Turkish words, as an invoice states its payable sum:
// "Yalnız Bin İki Yüz Otuz Dört Türk Lirası Elli Kuruş". The kuruş are the amount's
// two decimals (the amount is taken as rounded to kuruş); none are named when zero.
QString amountInWords(Currency amount);
