// Reading a 5 MB exchange-rate bulletin (the download limit): our one-pass document
// against Qt's DOM on the same bytes, for a bulletin of many realistic currencies and
// for one of tiny elements (the most nodes per byte).
//
// Prints: BENCH rates_<shape> ours_ms=<median> baseline_ms=<median> ratio=<ours/baseline>
// and, as a comment line, the peak memory of each (ours is measured first).

#include "XmlTree.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr qsizetype Size = 5 * 1024 * 1024;

QByteArray flatBulletin(const QByteArray &currency)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarih_Date Date=\"12/31/2020\">";
    const QByteArray end = "</Tarih_Date>";
    bytes += currency.repeated((Size - bytes.size() - end.size()) / currency.size());
    return bytes + end;
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray realistic =
        "<Currency CrossOrder=\"0\" Kod=\"USD\" CurrencyCode=\"USD\"><Unit>1</Unit><Isim>ABD DOLARI</Isim>"
        "<CurrencyName>US DOLLAR</CurrencyName><ForexBuying>7.3405</ForexBuying><ForexSelling>7.3537</ForexSelling>"
        "<BanknoteBuying>7.3354</BanknoteBuying><BanknoteSelling>7.3647</BanknoteSelling><CrossRateUSD/>"
        "<CrossRateOther/></Currency>\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } shapes[] = {{"parse_5mb_currencies", flatBulletin(realistic)}, {"parse_5mb_tiny_elements", flatBulletin("<a/>")}};

    for (const auto &shape : shapes) {
        const long before = peakMb();
        const double ours = medianMs([&] { XmlDocument::parse(shape.bytes); });
        const long oursPeak = peakMb();
        const double baseline = medianMs([&] {
            QDomDocument document;
            document.setContent(shape.bytes);
        });
        std::printf("BENCH rates_%s ours_ms=%.1f baseline_ms=%.1f ratio=%.3f\n", shape.name, ours, baseline,
                    ours / baseline);
        std::printf("# rates_%s peak_mb: before=%ld after_ours=%ld after_baseline=%ld\n", shape.name, before, oursPeak,
                    peakMb());
    }
    return 0;
}
