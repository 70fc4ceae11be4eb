#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QThread;

// Reads a fetched bulletin into a document on a worker thread, so the window stays
// responsive while a large one is read. Each parse() ends in one finished().
class BulletinParser : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        XmlDocument document;
        QString decodeError; // the declared charset is unknown or the bytes do not fit it
        QString parseError;  // the parser's message: not well-formed, nested too deeply
    };

    // With no charset the bytes go to the XML parser, which takes the encoding from the
    // byte-order mark or the XML declaration; a declared charset decodes them first.
    static Result parseNow(const QByteArray &body, const QByteArray &charset);

    explicit BulletinParser(QObject *parent = nullptr);
    // Waits for a parse under way (a bulletin is at most a few megabytes).
    ~BulletinParser() override;

    bool isBusy() const { return m_worker != nullptr; }
    // Starts parsing on a worker thread; does nothing while one is under way.
    void parse(const QByteArray &body, const QByteArray &charset);

signals:
    void finished(const BulletinParser::Result &result);

private:
    QThread *m_worker = nullptr;
};
