#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

// Runs a list's search on every change of its search box, and whenever the screen asks
// (another control that narrows the same list). The first search that fails on the
// database shows its error; while searches go on failing (the server gone, its connection
// not yet back) they fail quietly, so typing on brings no box per keystroke. The first
// search that succeeds again ends the quiet: one error per outage.
class IncrementalSearch : public QObject
{
    Q_OBJECT
public:
    IncrementalSearch(QLineEdit *box, std::function<void()> search);

    // Runs the search now, as a change of the box does; true when it ran to its end.
    bool run();
    // Whether the last search failed on the database (the error already shown).
    bool isFailing() const { return m_failing; }

private:
    std::function<void()> m_search;
    bool m_failing = false;
};
