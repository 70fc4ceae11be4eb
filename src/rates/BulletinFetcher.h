#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QNetworkReply;

// Fetches one bulletin with a GET without blocking the caller: each fetch ends
// in exactly one received() or failed().
//
// A server that answers, whatever its status, delivers its body: an error page
// is for the reader to reject. Only a transfer that brings no answer (refused,
// timed out, TLS failure, too large, redirect loop) fails, with the HTTP
// client's own message or the deadline's or size limit's.
class BulletinFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxBodyBytes = 5 * 1024 * 1024;
    static constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(20);

    explicit BulletinFetcher(QObject *parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    bool isBusy() const { return !m_reply.isNull(); }
    // Starts a fetch; does nothing while one is under way.
    void fetch(const QUrl &url);

signals:
    // The body as sent, with the charset the response's Content-Type names (empty: none).
    void received(const QByteArray &body, const QByteArray &charset);
    void failed(const QString &message);

private:
    void refuseDeclaredOversize();
    void readBody();
    void finish();
    void giveUpAtDeadline();
    void fail(const QString &message);
    void release();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_deadline;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
};
