#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;
class QToolButton;

// Backups of the embedded database: "Yedekle" writes a copy to a chosen file while the
// program runs, "Geri Yükle" puts a checked copy back after a question (the replaced
// database kept beside it) and reopens the connection; the reminder days are set here.
// On a server database the screen only says that backups are the server's.
class TYedekleme : public QDialog
{
    Q_OBJECT
public:
    static inline const QString ServerText = QStringLiteral(
        "Bu program bir veritabanı sunucusuna bağlı. Sunucudaki veritabanının yedeklerini sunucu "
        "alır (PostgreSQL için pg_dump); bunun için sunucunun yöneticisine başvurun.");

    explicit TYedekleme(QWidget *parent = nullptr);

    void SpeedYedekleClick();
    void SpeedGeriYukleClick();

private:
    QString databasePath() const;
    void showLastBackup();

    QLabel *LabelVeritabani;
    QLabel *LabelSonYedek;
    QToolButton *SpeedYedekle;
    QToolButton *SpeedGeriYukle;
    QSpinBox *EditHatirlatmaGunu;
};
