/*
 * Measures, in pixels, the widest display text of each requested column over a row range, without
 * drawing every cell. Each column is first classed by its field type as number, text or other. Its
 * rows are then scanned once: numbers keep a sign, a largest magnitude and a decimal count, and
 * other values keep the rows of their longest texts. At the end the widest number is turned into a
 * text and measured. The kept rows are measured as the model shows them, and the larger width
 * wins.
 */
#include "ColumnFit.h"

#include "Dataset.h"
#include "GridModel.h"
#include "TurkishFormat.h"

#include <QDateTime>
#include <QFontMetrics>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double PowersOfTen[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                  1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
// The general number format writes up to 15 significant digits.
constexpr int GeneralDigits = 15;

// Walks the powers of ten: 999 passes 1e1 and 1e2 and stops at 1e3, giving 3. Anything from 1e18
// up gives 19.
int integerDigits(double magnitude)
{
    int digits = 1;
    while (digits <= int(std::size(PowersOfTen)) && magnitude >= PowersOfTen[digits - 1])
        ++digits;
    return digits;
}

// Decimals the general number format writes for a value with a fraction: those of a
// value typed or computed to four places, or the format's most for anything finer.
int generalDecimals(double magnitude)
{
    // The value is scaled to four places and rounded. 0.125 gives 1250, which ends in one zero, so
    // 3 decimals. 0.5 gives 5000, so 1. A value more than 1e-3 off four places, or one too large
    // to scale, takes 15.
    const double scaled = magnitude * 1e4;
    if (scaled < 1e15) {
        const auto whole = qint64(scaled + 0.5);
        if (std::abs(scaled - double(whole)) < 1e-3) {
            const qint64 fraction = whole % 10000;
            return fraction % 1000 == 0 ? 1 : fraction % 100 == 0 ? 2 : fraction % 10 == 0 ? 3 : 4;
        }
    }
    return GeneralDigits;
}

// What the loaded values of one column need.
struct Scan
{
    enum class Kind { Number, Text, Other } kind = Kind::Other;
    int field = -1;
    QString displayFormat;
    // numbers
    bool anyNumber = false;
    bool negative = false;
    double largest = 0;
    int decimals = 0;
    // texts and other values: the rows of the longest, longest first
    struct Candidate { qsizetype length = 0; int row = -1; };
    std::array<Candidate, ColumnFit::TextCandidates> longest{};
    // Slots in use: one for numbers and other values, and TextCandidates for text columns, set
    // when the field type is read.
    int candidates = 1;

    void addNumber(double value)
    {
        anyNumber = true;
        const double magnitude = std::abs(value);
        negative = negative || value < 0;
        largest = std::max(largest, magnitude);
        // Decimals are counted only for values with a fraction below 1e15, and they stop growing
        // at the format's most.
        if (decimals < GeneralDigits && magnitude < 1e15 && magnitude != double(qint64(magnitude)))
            decimals = std::max(decimals, generalDecimals(magnitude));
    }

    void addLength(qsizetype length, int row)
    {
        // The slots stay longest first. A length no greater than the last slot is dropped. An
        // equal length stays behind the earlier row, since an entry moves down only when it is
        // strictly shorter.
        if (length <= longest[candidates - 1].length)
            return;
        int at = candidates - 1;
        while (at > 0 && longest[at - 1].length < length) {
            longest[at] = longest[at - 1];
            --at;
        }
        longest[at] = {length, row};
    }

    // The widest text a number of the column shows, or one as wide.
    QString widestNumberText() const
    {
        if (!displayFormat.isEmpty())
            return TurkishFormat::withFormat(negative ? -largest : largest, displayFormat);
        const int digits = integerDigits(largest);
        // Each digit is written as an eight, with at most 14 decimals after a comma. For example,
        // largest 1234.5 with a negative value in the column gives "-8888,8".
        const int shownDecimals = std::min(decimals, std::max(0, GeneralDigits - 1));
        QString text = negative ? QStringLiteral("-") : QString();
        text += QString(digits, QLatin1Char('8'));
        if (shownDecimals > 0)
            text += QLatin1Char(',') + QString(shownDecimals, QLatin1Char('8'));
        return text;
    }
};

} // namespace

QVector<int> ColumnFit::widestTexts(const GridModel &model, const QVector<int> &columns, int first, int last,
                                    const QFontMetrics &metrics)
{
    // One width per requested column. A missing or closed dataset, or a column index outside the
    // fields, leaves 0.
    QVector<int> widest(columns.size(), 0);
    const Dataset *set = model.dataset();
    if (!set || !set->isOpen())
        return widest;

    std::vector<Scan> scans(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        Scan &scan = scans[c];
        if (columns[c] < 0 || columns[c] >= set->fieldCount())
            continue;
        scan.field = columns[c];
        if (const GridColumn *definition = model.columnAt(scan.field))
            scan.displayFormat = definition->displayFormat;
        switch (set->fieldDef(scan.field).type) {
        case FieldType::Float:
        case FieldType::Integer:
            scan.kind = Scan::Kind::Number;
            break;
        case FieldType::Text:
            scan.kind = Scan::Kind::Text;
            scan.candidates = TextCandidates;
            break;
        default:
            break;
        }
    }

    // Column by column, as the rows are stored. Numbers are read without a QVariant; other
    // values' type is compared by its interface, with no library call per cell.
    const QtPrivate::QMetaTypeInterface *const textType = QMetaType::fromType<QString>().iface();
    first = std::max(first, 0);
    // The range is clamped to the stored rows; when first ends up past last, no row is scanned.
    last = std::min(last, set->rowCount() - 1);
    std::vector<bool> firstOfValue;
    for (Scan &scan : scans) {
        if (scan.field < 0)
            continue;
        // Whole numbers give their range at once; a value repeated in a column of distinct
        // values needs measuring once.
        if (scan.kind == Scan::Kind::Number) {
            bool any = false;
            qint64 smallest = 0;
            qint64 largest = 0;
            // When the dataset gives the whole-number range directly, its two ends stand for the
            // column and no cell is read.
            if (set->wholeNumberRange(scan.field, first, last, any, smallest, largest)) {
                if (any) {
                    scan.addNumber(double(smallest));
                    scan.addNumber(double(largest));
                }
                continue;
            }
        }
        const bool eachValueOnce = set->firstOfEachValue(scan.field, first, last, firstOfValue);
        for (int row = first; row <= last; ++row) {
            // A repeated value is skipped only when the dataset has marked the first row of each
            // value.
            if (eachValueOnce && !firstOfValue[size_t(row - first)])
                continue;
            if (scan.kind == Scan::Kind::Number) {
                double number = 0;
                const Dataset::CellNumber cell = set->numberAt(row, scan.field, number);
                // A null cell adds nothing and a double is taken straight. Any other cell goes on
                // to the QVariant read below.
                if (cell == Dataset::CellNumber::Null)
                    continue;
                if (cell == Dataset::CellNumber::Double) {
                    scan.addNumber(number);
                    continue;
                }
            }
            const QVariant value = set->valueAt(row, scan.field);
            const QtPrivate::QMetaTypeInterface *type = value.data_ptr().typeInterface();
            if (!type)
                continue;
            // A QString is measured by its length. A value that converts to a number counts in a
            // number column. A date-time counts as 10 characters at midnight and 19 otherwise.
            // Anything else is measured by its string form.
            if (type == textType)
                scan.addLength(static_cast<const QString *>(value.constData())->size(), row);
            else if (scan.kind == Scan::Kind::Number && value.canConvert<double>())
                scan.addNumber(value.toDouble());
            else if (value.typeId() == QMetaType::QDateTime)
                scan.addLength(value.toDateTime().time() == QTime(0, 0) ? 10 : 19, row);
            else
                scan.addLength(value.toString().size(), row);
        }
    }

    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Scan &scan = scans[c];
        if (scan.anyNumber)
            widest[c] = metrics.horizontalAdvance(scan.widestNumberText());
        // The kept rows are measured as the model displays them, so a number column's width is the
        // larger of its number text and its longest other value.
        for (const Scan::Candidate &candidate : scan.longest) {
            if (candidate.row < 0)
                break;
            const QString text = model.index(candidate.row, scan.field).data(Qt::DisplayRole).toString();
            widest[c] = std::max(widest[c], metrics.horizontalAdvance(text));
        }
    }
    return widest;
}
