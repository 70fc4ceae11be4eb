#pragma once

#include <QDialog>

// The About box: the maker's support contacts and the product title.
class THakkinda : public QDialog
{
    Q_OBJECT
public:
    static inline const QString ProductTitle = QStringLiteral("Tavrelo (Online)");

    explicit THakkinda(QWidget *parent = nullptr);
};
