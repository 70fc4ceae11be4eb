/*
 * Shows the embedded database's file, when it was last backed up and how many days the backup
 * reminder waits, and lets the user copy the database out or put a copy back. On a server
 * connection it shows only ServerText and creates no buttons. A backup goes to a file chosen under
 * the documents folder, and its time is recorded against the database path. A restore checks the
 * chosen file, asks for confirmation, closes DM->DB, replaces the file and opens DM->DB again.
 */
#include "TYedekleme.h"

#include "ActionRunner.h"
#include "BackupReminder.h"
#include "Dialogs.h"
#include "EmbeddedBackup.h"
#include "SpeedButton.h"
#include "TDM.h"
#include "Today.h"
#include "TurkishFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString BackupFilter = QStringLiteral("Tavrelo yedeği (*.sqlite *.db);;Tüm dosyalar (*)");

bool isEmbedded()
{
    return DM->DB.settings().kind == DatabaseKind::Embedded;
}

} // namespace

TYedekleme::TYedekleme(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TYedekleme"));
    setWindowTitle(QStringLiteral("Yedekleme"));
    auto *layout = new QVBoxLayout(this);

    if (!isEmbedded()) {
        auto *server = new QLabel(ServerText, this);
        server->setObjectName(QStringLiteral("LabelSunucu"));
        server->setWordWrap(true);
        layout->addWidget(server);
        // None of these widgets is created on a server connection, so the pointers are set to null
        // rather than left unset.
        LabelVeritabani = LabelSonYedek = nullptr;
        SpeedYedekle = SpeedGeriYukle = nullptr;
        EditHatirlatmaGunu = nullptr;
        resize(520, 140);
        return;
    }

    auto *form = new QFormLayout;
    LabelVeritabani = new QLabel(QDir::toNativeSeparators(databasePath()), this);
    LabelVeritabani->setObjectName(QStringLiteral("LabelVeritabani"));
    LabelVeritabani->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelVeritabani->setWordWrap(true);
    form->addRow(QStringLiteral("Veritabanı :"), LabelVeritabani);
    LabelSonYedek = new QLabel(this);
    LabelSonYedek->setObjectName(QStringLiteral("LabelSonYedek"));
    form->addRow(QStringLiteral("Son yedek :"), LabelSonYedek);
    EditHatirlatmaGunu = new QSpinBox(this);
    EditHatirlatmaGunu->setObjectName(QStringLiteral("EditHatirlatmaGunu"));
    // The reminder waits from 1 to 365 days.
    EditHatirlatmaGunu->setRange(1, 365);
    EditHatirlatmaGunu->setSuffix(QStringLiteral(" gün"));
    EditHatirlatmaGunu->setValue(BackupReminder::days());
    // Each change is stored at once through BackupReminder::setDays; there is no OK button to wait
    // for.
    connect(EditHatirlatmaGunu, &QSpinBox::valueChanged, this, [](int days) { BackupReminder::setDays(days); });
    form->addRow(QStringLiteral("Yedek hatırlatma :"), EditHatirlatmaGunu);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    SpeedYedekle = makeSpeedButton(this, QStringLiteral("SpeedYedekle"), QStringLiteral("Yedekle"),
                                   [this] { SpeedYedekleClick(); });
    SpeedGeriYukle = makeSpeedButton(this, QStringLiteral("SpeedGeriYukle"), QStringLiteral("Geri Yükle"),
                                     [this] { SpeedGeriYukleClick(); });
    buttons->addWidget(SpeedYedekle);
    buttons->addWidget(SpeedGeriYukle);
    buttons->addStretch();
    layout->addLayout(buttons);
    showLastBackup();
    resize(620, 200);
}

QString TYedekleme::databasePath() const
{
    return EmbeddedBackup::databaseFile(DM->DB.settings());
}

void TYedekleme::showLastBackup()
{
    // An invalid time means no backup has been recorded for this database path, and the label then
    // reads "hiç alınmadı".
    const QDateTime last = BackupReminder::lastBackup(databasePath());
    LabelSonYedek->setText(last.isValid() ? TurkishFormat::shortDate(last.date()) + QLatin1Char(' ')
                                                + TurkishFormat::longTime(last.time())
                                          : QStringLiteral("hiç alınmadı"));
}

void TYedekleme::SpeedYedekleClick()
{
    // The save dialog starts in the documents folder, or in the home folder when the platform
    // reports none. The offered name carries today's date.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString target = Dialogs::instance().fileName(Dialogs::FileUse::Save, QStringLiteral("Yedekle"),
                                                        QDir(folder).filePath(EmbeddedBackup::suggestedName(Today::date())),
                                                        BackupFilter);
    if (target.isEmpty())
        return;
    // backUp throws AppError when it fails, so the time is recorded and the label updated only
    // after a complete copy exists.
    EmbeddedBackup::backUp(databasePath(), target);
    BackupReminder::recordBackup(databasePath(), QDateTime::currentDateTime());
    showLastBackup();
    Dialogs::instance().message(QStringLiteral("Yedek alındı: ") + QDir::toNativeSeparators(target));
}

void TYedekleme::SpeedGeriYukleClick()
{
    const QString candidate = Dialogs::instance().fileName(Dialogs::FileUse::Open, QStringLiteral("Geri Yükle"),
                                                           QFileInfo(databasePath()).absolutePath(), BackupFilter);
    if (candidate.isEmpty())
        return;
    try {
        // The file is checked before the question, so the user is never asked to confirm a file
        // that would be refused.
        EmbeddedBackup::verify(candidate);
    } catch (const AppError &e) {
        refuse(e.message());
    }
    if (!Dialogs::instance().question(
            QStringLiteral("Geri Yükle"),
            QStringLiteral("Veritabanı seçilen yedekle değiştirilecek; şimdiki hali yanında saklanacak.\n"
                           "Onaylıyor musunuz?"),
            Dialogs::Icon::Question))
        return;
    const QString database = databasePath();
    // restore requires every connection of this program to the file to be closed. The path is read
    // first, while the connection is still open.
    DM->DB.close();
    QString kept;
    try {
        kept = EmbeddedBackup::restore(candidate, database);
    } catch (...) {
        DM->DB.open(); // the database it had, as it was
        throw;
    }
    // Reopens the connection, now on the restored file.
    DM->DB.open();
    Dialogs::instance().message(QStringLiteral("Yedek geri yüklendi. Önceki veritabanı: ")
                                + QDir::toNativeSeparators(kept));
}
