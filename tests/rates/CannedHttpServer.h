#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests: each connection carries one GET,
// answered with the raw response canned for its path and then closed. A path
// without a response is held open unanswered. It accepts a bounded number of
// connections and shuts itself down after a minute or when destroyed.
class CannedHttpServer : public QObject
{
    Q_OBJECT
public:
    CannedHttpServer();
    ~CannedHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const;

    void serve(const QString &path, const QByteArray &rawResponse) { m_responses.insert(path, rawResponse); }
    int requestCount(const QString &path) const { return m_requests.value(path); }
    int openConnections() const;

    // "HTTP/1.1 <status>" with the given headers and body, closed after the body.
    static QByteArray response(const QByteArray &status, const QByteArray &contentType, const QByteArray &body,
                               bool withLength = true);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void shutDown();

    QTcpServer m_server;
    QTimer m_lifetime;
    QHash<QString, QByteArray> m_responses;
    QHash<QString, int> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_accepted = 0;
};
