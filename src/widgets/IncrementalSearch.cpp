/*
 * Each text change of the box calls run; the object is parented to the box.
 */
#include "IncrementalSearch.h"

#include "ActionRunner.h"
#include "Errors.h"

#include <QLineEdit>

IncrementalSearch::IncrementalSearch(QLineEdit *box, std::function<void()> search)
    : QObject(box), m_search(std::move(search))
{
    connect(box, &QLineEdit::textChanged, this, [this] { run(); });
}

bool IncrementalSearch::run()
{
    const bool ran = runAction([this] {
        try {
            m_search();
        } catch (const DatabaseError &) {
            // A second database failure in a row becomes a SilentAbort, so no error is shown.
            const bool alreadyShown = m_failing;
            m_failing = true;
            if (alreadyShown)
                throw SilentAbort();
            throw;
        }
    });
    // Only a search that ran to its end clears the flag.
    if (ran)
        m_failing = false;
    return ran;
}
