/*
 * Builds the About dialog from a fixed list. From top to bottom it shows the logo, a bold heading,
 * a horizontal rule, one grid row per support contact (bold caption, a colon, the value) and the
 * bold product title, stacked in a layout that fixes the dialog's size.
 */
#include "THakkinda.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One grid row; name becomes the value label's objectName, which lets the constructor find that
// label again with findChild.
struct Contact
{
    QString name;      // objectName of the value
    QString caption;
    QString value;
};

const QVector<Contact> &contacts()
{
    // Built on the first call and shared by every dialog after that; the order here is the order
    // of the rows.
    static const QVector<Contact> list = {
        {QStringLiteral("lblGSM"), QStringLiteral("GSM"), QStringLiteral("0 (532) 555 01 27")},
        {QStringLiteral("lblTELEFON1"), QStringLiteral("Telefon"), QStringLiteral("0 (216) 555 01 40")},
        {QStringLiteral("lblTELEFON2"), QStringLiteral("Telefon"), QStringLiteral("0 (216) 555 01 41")},
        {QStringLiteral("lblADRES"), QStringLiteral("Adres"),
         QStringLiteral("Rıhtım Cad. No: 12 Kat: 3, Kadıköy / İstanbul")},
        {QStringLiteral("lblWEB"), QStringLiteral("Web"), QStringLiteral("www.norvexa.example")},
        {QStringLiteral("lblEMAIL"), QStringLiteral("E-mail"), QStringLiteral("destek@norvexa.example")},
    };
    return list;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

THakkinda::THakkinda(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Hakkinda"));
    setWindowTitle(QStringLiteral("Hakkinda"));
    // Only the title and close-button hints are given, so the dialog gets no minimise or maximise
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    Image1->setAlignment(Qt::AlignCenter);

    auto *heading = boldLabel(QStringLiteral("Destek Bilgileri"), this);
    heading->setObjectName(QStringLiteral("lblDESTEK"));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);

    auto *rows = new QGridLayout;
    int row = 0;
    for (const Contact &contact : contacts()) {
        rows->addWidget(boldLabel(contact.caption, this), row, 0);
        rows->addWidget(new QLabel(QStringLiteral(":"), this), row, 1);
        auto *value = new QLabel(contact.value, this);
        value->setObjectName(contact.name);
        rows->addWidget(value, row, 2);
        ++row;
    }
    // The web and e-mail values look like links (coloured by the style) but open nothing.
    for (const QString &name : {QStringLiteral("lblWEB"), QStringLiteral("lblEMAIL")})
        findChild<QLabel *>(name)->setCursor(Qt::PointingHandCursor);

    auto *title = boldLabel(ProductTitle, this);
    title->setObjectName(QStringLiteral("lblURUN"));
    title->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addLayout(rows);
    layout->addWidget(title);
    // SetFixedSize makes the dialog take its layout's size hint and keep it; the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
