#pragma once

#include "PreparedReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class PageView;

// The preview window of a prepared report: one page at a time, zoom (fit width,
// fit page, percent), page navigation with the page count, printing through the
// standard print dialog and "PDF olarak kaydet". Keys: PgUp/PgDn, Home/End,
// Ctrl+P, Esc. The print and file dialogs open through Dialogs::exec.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }   // 0-based
    void showPage(int page);
    // Zoom choices: ZoomFitWidth, ZoomFitPage or a percentage.
    static constexpr int ZoomFitWidth = -1;
    static constexpr int ZoomFitPage = -2;
    void setZoom(int zoom);
    double scale() const;                        // screen pixels per mm now shown

    void SpeedYazdirClick();
    void SpeedPdfClick();
    // The file name the PDF dialog offers: the report's title, made safe for a file name.
    QString defaultPdfName() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &caption, const QString &toolTip);
    void updateView();

    const PreparedReport &m_report;
    int m_page = 0;
    int m_zoom = ZoomFitWidth;
    QComboBox *ComZoom;
    QLabel *LabelSayfa;
    QScrollArea *m_scroll;
    PageView *m_view;
    QToolButton *SpeedIlk;
    QToolButton *SpeedOnceki;
    QToolButton *SpeedSonraki;
    QToolButton *SpeedSon;
};
