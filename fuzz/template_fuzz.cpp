// libFuzzer target: arbitrary bytes as a report template, read and, when the
// reader takes it, checked, laid out over a small dataset and its first page
// drawn. The reader and the layout may refuse with ReportError (or another
// AppError); anything else — a crash, a sanitizer report, another exception, a
// hang or a run out of memory (libFuzzer's -timeout and -rss_limit_mb) — is a finding.

#include "Connection.h"
#include "Dataset.h"
#include "TDM.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "TemplateXml.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Fixture
{
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QTemporaryDir> folder; // the template's folder, with a picture in it
    TDM *dm = nullptr;                      // the program's datasets over an embedded database
};

Dataset *openAll(Dataset *dataset, const QString &table)
{
    dataset->close();
    dataset->setSql({QStringLiteral("SELECT * FROM ") + table});
    dataset->open();
    return dataset;
}

Fixture *fixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    fixture = new Fixture;
    fixture->app = std::make_unique<QGuiApplication>(*argc, *argv);
    fixture->folder = std::make_unique<QTemporaryDir>();
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    logo.save(fixture->folder->filePath(QStringLiteral("logo.png")));

    ConnectionSettings settings;
    settings.kind = DatabaseKind::Embedded;
    settings.filePath = fixture->folder->filePath(QStringLiteral("fuzz.sqlite"));
    fixture->dm = new TDM();
    fixture->dm->DB.setSettings(settings);
    fixture->dm->DB.open();
    fixture->dm->DB.applySchema();
    fixture->dm->DB.execScript(QStringLiteral(
        "INSERT INTO tPuantaj (FIRMA_ADI, GUZERGAH, DONEM_AY, DONEM_YIL, G1, G2, G31, FIRMA_TUTAR, ARABACI_TUTAR)"
        " VALUES ('Anka', 'Merkez - Fabrika', 'Mart', '2026', 2, 0.5, NULL, 1234.5, 100),\n"
        " ('Anka', 'Gebze', 'Mart', '2026', 1, NULL, 3, 999999999999.99, -8);\n"
        "INSERT INTO NAKIT_HAREKET (FIS_TURU, PLAKA, TUTAR, FIS_TARIHI, YIL, AY) VALUES"
        " ('Avans', '34ABC123', 8734.56, '2026-03-10 00:00:00', '2026', 'Mart');\n"
        "INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI) VALUES ('34ABC123', 'Veli');\n"));
    openAll(fixture->dm->PuantajDB, QStringLiteral("tPuantaj"));
    openAll(fixture->dm->NakitGirisCikisDB, QStringLiteral("NAKIT_HAREKET"));
    openAll(fixture->dm->AraclarRaporDB, QStringLiteral("ARACLAR"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportTemplate reportTemplate;
    try {
        reportTemplate = TemplateXml::read(bytes, QStringLiteral("fuzz.xml"));
    } catch (const AppError &) {
        return 0;
    }
    // What the writer makes, the reader turns back into the same template: writing
    // it again gives the same bytes (the designer saves exactly what it loaded).
    const QByteArray written = TemplateXml::write(reportTemplate);
    if (TemplateXml::write(TemplateXml::read(written, QStringLiteral("again.xml"))) != written)
        std::abort();

    ReportInput input;
    input.reportTemplate = &reportTemplate;
    input.templateDir = fixture->folder->path();
    input.variables.insert(QStringLiteral("KDVORANI"), QStringLiteral("18"));
    input.variableNames.insert(QStringLiteral("KDVORANI"), QStringLiteral("KDVOrani"));
    input.datasets.insert(QStringLiteral("FRXPUANTAJDB"), fixture->dm->PuantajDB);
    input.datasets.insert(QStringLiteral("FRXNAKITGIRISCIKISDB"), fixture->dm->NakitGirisCikisDB);
    input.datasets.insert(QStringLiteral("FRXFRXNAKITGIRISCIKISRAPOR"), fixture->dm->NakitGirisCikisDB);
    input.datasets.insert(QStringLiteral("FRXARACLARRAPORDB"), fixture->dm->AraclarRaporDB);
    checkExpressions(input);
    try {
        const PreparedReport prepared = layOutReport(input);
        if (prepared.pages.isEmpty())
            std::abort(); // a laid-out report has at least one page
        QImage page(64, 64, QImage::Format_RGB32);
        QPainter painter(&page);
        drawPreparedPage(painter, prepared.pages.first(), 0.2);
    } catch (const AppError &) {
    }
    return 0;
}
