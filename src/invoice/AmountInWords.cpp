/*
 * Spells a Currency amount in Turkish words. amountInWords() splits the absolute value into whole
 * lira and kuruş, wholeInWords() breaks a number into three-digit groups named by Groups, and
 * hundreds() spells each group.
 */
#include "AmountInWords.h"

#include <QStringList>

namespace {

const char *const Ones[] = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
const char *const Tens[] = {"", "On", "Yirmi", "Otuz", "Kırk", "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
const char *const Groups[] = {"", "Bin", "Milyon", "Milyar", "Trilyon", "Katrilyon"};

// 1-999: "Yüz" and not "Bir Yüz".
QStringList hundreds(int value)
{
    QStringList words;
    const int hundred = value / 100;
    if (hundred > 1)
        words << QString::fromUtf8(Ones[hundred]);
    if (hundred > 0)
        words << QStringLiteral("Yüz");
    if (const int ten = value / 10 % 10; ten > 0)
        words << QString::fromUtf8(Tens[ten]);
    if (const int one = value % 10; one > 0)
        words << QString::fromUtf8(Ones[one]);
    return words;
}

// A whole number in words, "Sıfır" for 0; a thousand is "Bin", not "Bir Bin".
QString wholeInWords(qint64 value)
{
    if (value == 0)
        return QStringLiteral("Sıfır");
    QStringList words;
    QVector<int> groups;
    // Groups are collected most significant first: 1234 gives [1, 234]. The 1 at rank 1 is written
    // as just "Bin", and 234 becomes "İki Yüz Otuz Dört".
    for (; value > 0; value /= 1000)
        groups.prepend(int(value % 1000));
    for (int i = 0; i < groups.size(); ++i) {
        const int group = groups[i];
        const int rank = int(groups.size()) - 1 - i;
        if (group == 0)
            continue;
        if (!(rank == 1 && group == 1))
            words << hundreds(group);
        if (rank > 0)
            words << QString::fromUtf8(Groups[rank]);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString amountInWords(Currency amount)
{
    // Dividing the raw value by Scale/100 truncates to whole kuruş. For example, 1234.50 gives
    // 123450, which splits into 1234 lira and 50 kuruş ("Elli").
    const qint64 kurus = (amount.raw() < 0 ? -amount.raw() : amount.raw()) / (Currency::Scale / 100);
    QString text = QStringLiteral("Yalnız ");
    if (amount.raw() < 0)
        text += QStringLiteral("Eksi ");
    text += wholeInWords(kurus / 100) + QStringLiteral(" Türk Lirası");
    if (kurus % 100 != 0)
        text += QLatin1Char(' ') + wholeInWords(kurus % 100) + QStringLiteral(" Kuruş");
    return text;
}
