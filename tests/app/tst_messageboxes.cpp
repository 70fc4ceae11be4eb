/*
 * Opens the real message boxes of MessageBoxDialogs and reads them while they are on screen.
 * whenShown queues a zero-delay timer before making the blocking call, so the timer fires inside
 * the box's own event loop, records its buttons, text and text format, then presses a chosen
 * button to end the call. The captions are checked in Turkish, which needs Qt's Turkish
 * translations installed once before any case.
 */
#include "AppTranslations.h"
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <memory>

#include <functional>

// The real message boxes of the Dialogs service, as the user sees them.
class MessageBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void questionButtonsReadTurkish();
    void messageAndErrorReadTamam_data();
    void messageAndErrorReadTamam();
    void outsideTextIsShownAsItIs();
    void editBoxMenuReadsTurkish();

private:
    // What the timer saw on the box: button captions without mnemonic marks, the text, and its
    // format.
    struct SeenBox
    {
        QStringList buttons;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
    };
    // Runs `show` and reads the box it opens, then presses `press` on it.
    static SeenBox whenShown(const std::function<void()> &show, QMessageBox::StandardButton press);

    MessageBoxDialogs m_messageBoxes;
    // Declared after m_messageBoxes, so it binds to an already built object; every call goes
    // through the Dialogs interface.
    Dialogs &m_dialogs = m_messageBoxes;
};

void MessageBoxesTest::initTestCase()
{
    QVERIFY2(AppTranslations::installQtTurkish(*qApp), "Qt's Turkish translations (qt6-translations-l10n) are missing");
}

MessageBoxesTest::SeenBox MessageBoxesTest::whenShown(const std::function<void()> &show,
                                                      QMessageBox::StandardButton press)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        // If no modal box is up when the timer fires, nothing is recorded.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(QLatin1Char('&'));
        seen.text = box->text();
        seen.format = box->textFormat();
        box->button(press)->click();
    });
    // Blocks in the box's event loop until the timer's click closes it, so seen is filled by the
    // time it returns.
    show();
    return seen;
}

void MessageBoxesTest::questionButtonsReadTurkish()
{
    // Starts true so that a false afterwards can only come from the No press.
    bool answer = true;
    const SeenBox seen = whenShown(
        [&] { answer = m_dialogs.question("UYARI!", "Onaylıyormusunuz?", Dialogs::Icon::Information); },
        QMessageBox::No);
    QCOMPARE(seen.buttons, QStringList({"Evet", "Hayır"}));
    QVERIFY(!answer);

    const SeenBox again = whenShown(
        [&] { answer = m_dialogs.question("UYARI!", "Onaylıyormusunuz?", Dialogs::Icon::Question,
                                          Dialogs::Modality::System); },
        QMessageBox::Yes);
    QCOMPARE(again.buttons, QStringList({"Evet", "Hayır"}));
    QVERIFY(answer);
}

void MessageBoxesTest::messageAndErrorReadTamam_data()
{
    QTest::addColumn<bool>("isError");
    QTest::newRow("message") << false;
    QTest::newRow("error") << true;
}

void MessageBoxesTest::messageAndErrorReadTamam()
{
    QFETCH(bool, isError);
    const SeenBox seen = whenShown(
        [&] { isError ? m_dialogs.error("Kur tarihi okunamadı") : m_dialogs.message("Kur tarihi okunamadı"); },
        QMessageBox::Ok);
    // Both the message and the error box offer a single Ok button, translated as "Tamam".
    QCOMPARE(seen.buttons, QStringList{"Tamam"});
}

void MessageBoxesTest::outsideTextIsShownAsItIs()
{
    // A server's charset name or a database message may carry markup; it is shown, not obeyed.
    const QString hostile = QStringLiteral("<img src=\"file:///etc/passwd\"><b>kalın</b> & <a href=\"x\">bağlantı</a>");
    for (const bool isError : {false, true}) {
        const SeenBox seen = whenShown([&] { isError ? m_dialogs.error(hostile) : m_dialogs.message(hostile); },
                                       QMessageBox::Ok);
        QCOMPARE(seen.text, hostile);
        // Plain text format means the markup is shown as typed rather than rendered.
        QCOMPARE(seen.format, Qt::PlainText);
    }
    const SeenBox asked = whenShown([&] { m_dialogs.question("UYARI!", hostile, Dialogs::Icon::Question); },
                                    QMessageBox::No);
    // For a question only the format is checked.
    QCOMPARE(asked.format, Qt::PlainText);
}

void MessageBoxesTest::editBoxMenuReadsTurkish()
{
    QLineEdit box(QStringLiteral("metin"));
    // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QVERIFY(texts.size() >= 6);
    for (const char *english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        QVERIFY2(!texts.contains(QString::fromLatin1(english)), qPrintable(texts.join(", ")));
    QVERIFY2(texts.contains(QStringLiteral("Kopyala")), qPrintable(texts.join(", ")));
}

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
