/*
 * Lists the e-invoices made for a firm and lets the user save or print the one chosen. The opener
 * sets FFirmaKimlik and FFirma before showing the dialog. FormShow() then loads the list without
 * XML into m_invoices. Both actions read the chosen number from the current row and re-read that
 * invoice by number into m_invoice; printing also loads its lines into m_lines.
 */
#include "TEFaturaListesi.h"

#include "ActionRunner.h"
#include "AmountInWords.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "InvoiceStore.h"
#include "LookUp.h"
#include "Report.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "TurkishFormat.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVector<GridColumn> invoiceColumns()
{
    // Each column is built from a caption, a field and a width; only the money and date columns
    // get a display format.
    auto column = [](const char *caption, const char *field, int width, const QString &format = QString()) {
        return GridColumn{.caption = QString::fromUtf8(caption), .field = QString::fromLatin1(field), .width = width,
                          .displayFormat = format};
    };
    const QString money = TurkishFormat::MoneyFormat;
    return {column("Fatura No", "FATURA_NO", 150),
            column("Tarih", "FATURA_TARIHI", 90, GridColumn::ShortDate),
            column("Proje", "PROJE_ADI", 120),
            column("Ay", "DONEM_AY", 70),
            column("Yıl", "DONEM_YIL", 50),
            column("Mal/Hizmet", "MAL_HIZMET_TUTARI", 110, money),
            column("KDV", "KDV_TUTARI", 100, money),
            column("Tevkifat", "TEVKIFAT_TUTARI", 100, money),
            column("Ödenecek", "ODENECEK_TUTAR", 110, money),
            column("Oluşturan", "OLUSTURAN", 120),
            column("Oluşturma", "OLUSTURMA_TARIHI", 130)};
}

} // namespace

TEFaturaListesi::TEFaturaListesi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEFaturaListesi"));
    setWindowTitle(QStringLiteral("e-Fatura Listesi"));
    resize(1100, 480);
    // The three datasets share the data module's connection and are parented to the dialog, so
    // they live as long as it does.
    m_invoices = new Dataset(QStringLiteral("EFaturalarDB"), &DM->DB, this);
    m_invoice = new Dataset(QStringLiteral("EFaturaDB"), &DM->DB, this);
    m_lines = new Dataset(QStringLiteral("EFaturaSatirlariDB"), &DM->DB, this);

    GridEFaturalar = new DataGrid(this);
    GridEFaturalar->setObjectName(QStringLiteral("GridEFaturalar"));
    GridEFaturalar->setColumns(invoiceColumns());
    GridEFaturalar->setEditingEnabled(false);
    GridEFaturalar->setEmptyText(QStringLiteral("Bu firma için oluşturulmuş e-Fatura yok."));

    SpeedKaydet = makeSpeedButton(this, QStringLiteral("SpeedKaydet"), QStringLiteral("XML Olarak Kaydet"),
                                  [this] { SpeedKaydetClick(); });
    SpeedYazdir = makeSpeedButton(this, QStringLiteral("SpeedYazdir"), QStringLiteral("Yazdır"), [this] { SpeedYazdirClick(); });
    SpeedKapat = makeSpeedButton(this, QStringLiteral("SpeedKapat"), QStringLiteral("Kapat"), [this] { reject(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpeedKaydet);
    buttons->addWidget(SpeedYazdir);
    buttons->addStretch();
    buttons->addWidget(SpeedKapat);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GridEFaturalar, 1);
    layout->addLayout(buttons);
}

void TEFaturaListesi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, which come from the window system, do not reload the list; only a
    // show requested by the program does, and it runs through runAction.
    if (!event->spontaneous())
        runAction([this] { FormShow(); });
}

void TEFaturaListesi::FormShow()
{
    setWindowTitle(QStringLiteral("e-Fatura Listesi - %1").arg(FFirma));
    // The XML stays in the database until one is saved.
    requery(*m_invoices,
            {QStringLiteral("SELECT KIMLIK, FATURA_NO, FATURA_TARIHI,"
                            " CASE WHEN PROJE_ADI IS NULL OR PROJE_ADI='' THEN 'Tüm Projeler' ELSE PROJE_ADI END"
                            " AS PROJE_ADI, DONEM_AY, DONEM_YIL, MAL_HIZMET_TUTARI,"
                            " KDV_TUTARI, TEVKIFAT_TUTARI, ODENECEK_TUTAR, OLUSTURAN, OLUSTURMA_TARIHI"
                            " FROM E_FATURALAR WHERE FIRMA_KIMLIK=:FIRMA_KIMLIK ORDER BY KIMLIK DESC")},
            {{QStringLiteral("FIRMA_KIMLIK"), FFirmaKimlik}});
    GridEFaturalar->setDataset(m_invoices);
}

QString TEFaturaListesi::chosenNumber() const
{
    // With the list closed or empty there is no current row to take a number from, so the user is
    // told to choose one first.
    if (!m_invoices->isOpen() || m_invoices->isEmpty())
        refuse(QStringLiteral("Önce listeden bir e-Fatura seçiniz."));
    return m_invoices->asString(QStringLiteral("FATURA_NO"));
}

void TEFaturaListesi::SpeedKaydetClick()
{
    const QString number = chosenNumber();
    // The XML is fetched again by number, so a row deleted since the list was loaded shows up as
    // an empty result.
    Dataset &invoice = requery(*m_invoice, {QStringLiteral("SELECT FATURA_NO, XML FROM E_FATURALAR WHERE FATURA_NO=:FATURA_NO")},
                               {{QStringLiteral("FATURA_NO"), number}});
    if (invoice.isEmpty())
        refuse(QStringLiteral("e-Fatura %1 artık yok; başka bir kullanıcı silmiş olabilir.").arg(number));
    const QString path = Dialogs::instance().fileName(Dialogs::FileUse::Save, QStringLiteral("e-Fatura Kaydet"),
                                                      number + QStringLiteral(".xml"), QStringLiteral("e-Fatura (*.xml)"));
    // An empty path means the file dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // The XML was stored as UTF-8-decoded text, so encoding it back to UTF-8 restores the bytes
    // that were made.
    InvoiceStore::saveFile(path, invoice.asString(QStringLiteral("XML")).toUtf8());
    Dialogs::instance().message(QStringLiteral("e-Fatura %1 kaydedildi:\n%2").arg(number, path));
}

// The paper copy: the invoice's figures and its lines as stored when it was made.
void TEFaturaListesi::SpeedYazdirClick()
{
    const QString number = chosenNumber();
    Dataset &invoice = requery(*m_invoice, {QStringLiteral("SELECT * FROM E_FATURALAR WHERE FATURA_NO=:FATURA_NO")},
                               {{QStringLiteral("FATURA_NO"), number}});
    Dataset &lines = requery(*m_lines,
                             {QStringLiteral("SELECT * FROM E_FATURA_SATIRLARI WHERE FATURA_NO=:FATURA_NO ORDER BY SIRA")},
                             {{QStringLiteral("FATURA_NO"), number}});
    Report &report = frxRAPOR();
    report.loadFromFile(findTemplate(PaperTemplate));
    // Earlier datasets are cleared before binding the two names the template reads.
    report.clearDatasets();
    report.setDataset(QStringLiteral("frxEFaturaDB"), &invoice);
    report.setDataset(QStringLiteral("frxEFaturaSatirlariDB"), &lines);
    // The payable amount is spelled out from the stored ODENECEK_TUTAR, passed through a double.
    report.setLiteralText(QStringLiteral("Memo_YaziIle"),
                          amountInWords(Currency::fromDouble(invoice.asDouble(QStringLiteral("ODENECEK_TUTAR")))));
    report.setTitle(QStringLiteral("e-Fatura %1").arg(number));
    report.showPreview();
}
