/*
 * Checks the shared error and dialog layer. runAction runs a callable and turns a thrown error
 * into one error box, or into nothing for SilentAbort. IncrementalSearch shows one error per
 * outage, requirePermission accepts only an exact Evet, and MessageBoxDialogs builds real boxes.
 * ScriptedDialogs hands exec calls to a test's handler. Every test except the real-box one reads
 * the ScriptedDialogs installed in init; the real boxes are answered by zero-delay timers.
 */
#include "ActionRunner.h"
#include "Dialogs.h"
#include "Errors.h"
#include "IncrementalSearch.h"
#include "PermissionGate.h"
#include "Permissions.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

class TestActionRunner : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; the tests compare whole dialog lists, so each relies on this install
    // giving it its own record.
    void init() { m_dialogs = &ScriptedDialogs::install(); }

    void errorsEndTheActionInTheErrorBox_data();
    void errorsEndTheActionInTheErrorBox();
    void silentAbortEndsTheActionWithoutAWord();
    void completedActionShowsNothing();
    void searchShowsOneErrorPerOutage();

    void gateOpensOnlyForEvet_data();
    void gateOpensOnlyForEvet();

    void messageBoxesHaveTheirCaptionsIconsAndButtons();
    void scriptedScreensGoToTheTestsHandler();

private:
    ScriptedDialogs *m_dialogs = nullptr;
};

// A search box typed into while its server is gone: the first failure is shown, the
// failures after it are quiet until a search succeeds; then the next outage is shown again.
// An error that is no database error is shown every time.
void TestActionRunner::searchShowsOneErrorPerOutage()
{
    // The callback throws while failure is set and otherwise records the text, so searched shows
    // which runs really completed a search.
    QLineEdit box;
    QString failure;
    QStringList searched;
    IncrementalSearch search(&box, [&] {
        if (!failure.isEmpty())
            throw DatabaseError(failure);
        searched << box.text();
    });
    failure = "server closed the connection unexpectedly";
    // Each of the three edits during the outage runs a search, yet only the first failure is
    // shown.
    for (const char *text : {"3", "34", "34A"})
        box.setText(text);
    QCOMPARE(m_dialogs->errors(), QStringList{failure});
    QVERIFY(search.isFailing());
    // A different failure text within the same outage is still quiet: run reports failure while
    // the error count stays at 1.
    failure = "Veritabanına bağlanılamadı.\nConnection refused";
    QVERIFY(!search.run());
    QCOMPARE(m_dialogs->errors().size(), 1);

    // Clearing failure lets the next edit succeed, which ends the outage; only 34AB is recorded
    // because every earlier run threw.
    failure.clear();
    box.setText("34AB");
    QCOMPARE(searched, QStringList{"34AB"});
    QVERIFY(!search.isFailing());
    // After the success a new outage shows its first error again, and the failure from the second
    // edit stays quiet.
    failure = "terminating connection due to administrator command";
    box.setText("34ABC");
    box.setText("34ABC1");
    QCOMPARE(m_dialogs->errors(), (QStringList{"server closed the connection unexpectedly", failure}));

    // ConversionError is no database error, so both runs show a box; clear() first drops the
    // errors recorded above.
    IncrementalSearch converting(&box, [] { throw ConversionError::notANumber("x"); });
    m_dialogs->clear();
    QVERIFY(!converting.run());
    QVERIFY(!converting.run());
    QCOMPARE(m_dialogs->errors().size(), 2);
}

void TestActionRunner::errorsEndTheActionInTheErrorBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("database") << "database" << "no such table: tPuantaj";
    QTest::newRow("conversion") << "conversion" << "'x' geçerli bir sayı değil.";
    QTest::newRow("other") << "other" << "disk full";
}

// Whether the throw is a DatabaseError, a ConversionError or a plain std::runtime_error, runAction
// must return false and show exactly one box. That box carries the exception's own text under the
// application title.
void TestActionRunner::errorsEndTheActionInTheErrorBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    const bool completed = runAction([&] {
        if (kind == "database")
            throw DatabaseError(shown);
        if (kind == "conversion")
            throw ConversionError(shown);
        throw std::runtime_error(shown.toStdString());
    });
    QVERIFY(!completed);
    QCOMPARE(m_dialogs->errors(), QStringList{shown});
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().caption, Dialogs::ApplicationTitle);
}

// SilentAbort ends the callable after its first step and shows no box at all.
void TestActionRunner::silentAbortEndsTheActionWithoutAWord()
{
    int steps = 0;
    const bool completed = runAction([&] {
        ++steps;
        throw SilentAbort();
    });
    QVERIFY(!completed);
    QCOMPARE(steps, 1);
    QVERIFY(m_dialogs->shown().isEmpty());
}

// A callable that returns normally runs exactly once and makes runAction return true.
void TestActionRunner::completedActionShowsNothing()
{
    int steps = 0;
    QVERIFY(runAction([&] { ++steps; }));
    QCOMPARE(steps, 1);
    QVERIFY(m_dialogs->shown().isEmpty());
}

// Only the exact text Evet opens the gate; a different case, a trailing blank, an empty string and
// Hayır all refuse.
void TestActionRunner::gateOpensOnlyForEvet_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("Evet") << "Evet" << true;
    QTest::newRow("Hayır") << "Hayır" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "evet" << false;
    QTest::newRow("trailing blank") << "Evet " << false;
}

// A refusal inside runAction ends the action before operationRan is set. It appears as an ordinary
// message, not an error.
void TestActionRunner::gateOpensOnlyForEvet()
{
    QFETCH(QString, flag);
    QFETCH(bool, allowed);
    bool operationRan = false;
    const bool completed = runAction([&] {
        requirePermission(flag);
        operationRan = true;
    });
    QCOMPARE(completed, allowed);
    QCOMPARE(operationRan, allowed);
    if (allowed) {
        QVERIFY(m_dialogs->shown().isEmpty());
    } else {
        QCOMPARE(m_dialogs->messages(), QStringList{Permissions::RefusalMessage});
        QVERIFY(m_dialogs->errors().isEmpty());
    }
}

// The real service: answers the box that opens and reports what it looked like.
struct BoxSeen
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // This is the number of buttons, not their flags: 2 for Yes/No and 1 for Ok.
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
};

// Queues a zero-delay timer before the box opens, so it fires inside the box's modal loop, where
// activeModalWidget is the box. The timer snapshots the box into seen and presses the given
// button; seen stays empty if no message box is active. seen is captured by reference, so it must
// outlive the call.
static void answerNextBox(std::optional<BoxSeen> &seen, QMessageBox::StandardButton press)
{
    QTimer::singleShot(0, [&seen, press] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = BoxSeen{box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), box->windowModality()};
        box->button(press)->click();
    });
}

void TestActionRunner::messageBoxesHaveTheirCaptionsIconsAndButtons()
{
    // Each step resets seen and queues its answer before the call, because question, message and
    // error block until their box closes.
    MessageBoxDialogs real;
    std::optional<BoxSeen> seen;

    answerNextBox(seen, QMessageBox::Yes);
    QVERIFY(real.question("UYARI!", "Silinsin mi?", Dialogs::Icon::Information, Dialogs::Modality::Window));
    QVERIFY(seen);
    QCOMPARE(seen->caption, QString("UYARI!"));
    QCOMPARE(seen->icon, QMessageBox::Information);
    QCOMPARE(seen->buttons, 2);

    seen.reset();
    answerNextBox(seen, QMessageBox::No);
    QVERIFY(!real.question("Program Çıkışı", "Çık?", Dialogs::Icon::Question, Dialogs::Modality::System));
    QVERIFY(seen);
    QCOMPARE(seen->modality, Qt::ApplicationModal);

    seen.reset();
    answerNextBox(seen, QMessageBox::Ok);
    // message takes no caption or icon and must fall back to the Tavrelo caption, no icon and a
    // single button.
    real.message("Bu işlem için yetkiniz yoktur.");
    QVERIFY(seen);
    QCOMPARE(seen->caption, QString("Tavrelo"));
    QCOMPARE(seen->text, QString("Bu işlem için yetkiniz yoktur."));
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    QCOMPARE(seen->buttons, 1);

    seen.reset();
    answerNextBox(seen, QMessageBox::Ok);
    real.error("connection lost");
    QVERIFY(seen);
    QCOMPARE(seen->caption, QString("Tavrelo"));
    QCOMPARE(seen->icon, QMessageBox::Critical);
}

// The handler set by onExec serves one exec. The first call hands it the visible screen and
// returns its result, and the screen is hidden afterwards. Both calls record the screen's object
// name.
void TestActionRunner::scriptedScreensGoToTheTestsHandler()
{
    QDialog screen;
    screen.setObjectName("TAracKayit");
    bool shownToHandler = false;
    m_dialogs->onExec([&](QDialog *opened) {
        shownToHandler = opened == &screen && opened->isVisible();
        return int(QDialog::Accepted);
    });
    QCOMPARE(Dialogs::instance().exec(&screen), int(QDialog::Accepted));
    QVERIFY(shownToHandler);
    QVERIFY(!screen.isVisible());
    // With no handler left the screen is only recorded.
    QCOMPARE(Dialogs::instance().exec(&screen), int(QDialog::Rejected));
    QCOMPARE(m_dialogs->screens(), (QStringList{"TAracKayit", "TAracKayit"}));
}

QTEST_MAIN(TestActionRunner)
#include "tst_actionrunner.moc"
