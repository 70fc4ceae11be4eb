#include "FirmsFixture.h"

#include "DataGrid.h"
#include "Permissions.h"
#include "TDM.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

QString FirmsFixture::longText(const QString &start)
{
    return (start + QStringLiteral(" O'Neil \"%_\" -- ; ")).leftJustified(255, QLatin1Char('x'));
}

FirmsFixture::FirmsFixture()
{
    m_db = std::make_unique<TestDatabase>();
    m_dialogs = &ScriptedDialogs::install();
    TDM &dm = m_db->dm();
    dm.KKullanci = QStringLiteral("ayse");
    dm.KGorunenAd = QStringLiteral("Ayşe Yılmaz");
    dm.KKunllaniciNo = QStringLiteral("7");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

int FirmsFixture::count(const QString &table, const QString &where)
{
    return stored(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

void FirmsFixture::refuseWrites(const QString &table, const QString &operation)
{
    if (TestDatabase::isPostgres()) {
        m_db->exec("CREATE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION 'kayıt kilitli'; END $$");
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON %2 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_write()").arg(operation, table));
    } else {
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON %2 "
                                  "BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END").arg(operation, table));
    }
}

void FirmsFixture::show(QWidget *screen)
{
    screen->show();
    screen->activateWindow();
    if (!QTest::qWaitFor([screen] { return QApplication::activeWindow() == screen; }))
        qWarning("%s did not become the active window", qPrintable(screen->objectName()));
}

DataGrid *FirmsFixture::grid(QWidget *screen, const QString &name)
{
    return on<DataGrid>(screen, name);
}

void FirmsFixture::click(QWidget *screen, const QString &buttonName)
{
    auto *button = on<QToolButton>(screen, buttonName);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void FirmsFixture::type(QWidget *screen, const QString &boxName, const QString &text)
{
    QWidget *target = screen->findChild<QWidget *>(boxName);
    QVERIFY2(target, qPrintable(boxName));
    if (auto *combo = qobject_cast<QComboBox *>(target))
        target = combo->lineEdit();
    auto *edit = qobject_cast<QLineEdit *>(target);
    QVERIFY2(edit, qPrintable(boxName));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else // letters beyond ASCII have no key code of their own
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList FirmsFixture::listed(DataGrid *grid, const QString &field)
{
    QStringList result;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        result << grid->cellIndex(row, field).data().toString();
    return result;
}
