#pragma once

#include <QObject>

class QAction;
class QTableView;

// "Excel'e Aktar" (Ctrl+E) and "CSV olarak kaydet" on a list's context menu: the
// list as its view shows it goes to a file the user chooses, with progress and
// Vazgeç for a long list; a file that cannot be written gives a message and leaves
// nothing behind. One call gives a view both.
class ExportMenu : public QObject
{
    Q_OBJECT
public:
    enum class Format { Xlsx, Csv };

    static inline const QString ExcelText = QStringLiteral("Excel'e Aktar");
    static inline const QString CsvText = QStringLiteral("CSV olarak kaydet");

    // Adds the two actions (named actExcelAktar and actCsvKaydet) to the view.
    static ExportMenu *attach(QTableView *view);

    // Asks for the file and writes the list; false when nothing was written.
    bool exportTo(Format format);

    QAction *excelAction() const { return m_excel; }
    QAction *csvAction() const { return m_csv; }

private:
    explicit ExportMenu(QTableView *view);
    void showMenu(const QPoint &position);
    QString suggestedPath(Format format) const;

    QTableView *m_view;
    QAction *m_excel;
    QAction *m_csv;
};
