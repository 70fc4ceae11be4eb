/*
 * Serves canned raw HTTP responses on a loopback port chosen by the system. accept() takes each
 * pending socket, and readRequest() answers that socket's first request line from m_responses and
 * then closes it. shutDown(), run by the one-minute timer or by the destructor, stops listening
 * and aborts every tracked socket that still exists. Requests are counted per path even when no
 * response is canned, so a test can see a request arrive while its connection stays open.
 */
#include "CannedHttpServer.h"

#include <QTcpSocket>

namespace {
constexpr int MaxConnections = 200; // a redirect loop needs about 50
constexpr int LifetimeMs = 60 * 1000;
} // namespace

CannedHttpServer::CannedHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &CannedHttpServer::accept);
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &CannedHttpServer::shutDown);
    m_lifetime.start(LifetimeMs);
}

CannedHttpServer::~CannedHttpServer()
{
    shutDown();
}

QUrl CannedHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

int CannedHttpServer::openConnections() const
{
    int open = 0;
    for (const QPointer<QTcpSocket> &socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

QByteArray CannedHttpServer::response(const QByteArray &status, const QByteArray &contentType,
                                      const QByteArray &body, bool withLength)
{
    // The Connection: close header, together with disconnectFromHost() after the write, lets a
    // client without Content-Length read the body until the connection ends.
    QByteArray raw = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
    if (!contentType.isEmpty())
        raw += "Content-Type: " + contentType + "\r\n";
    if (withLength)
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return raw + "\r\n" + body;
}

void CannedHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // m_accepted counts every connection ever accepted and is never reset, so once 200 have
        // come in, each further connection is aborted at once.
        if (++m_accepted > MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Once a disconnected socket is deleted, its QPointer in m_sockets becomes null, and
        // openConnections() and shutDown() skip it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CannedHttpServer::readRequest(QTcpSocket *socket)
{
    // readyRead can fire several times for one request. A partial line waits for more data, and
    // the "answered" property keeps a socket to one answer.
    if (!socket->canReadLine() || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // "GET /path HTTP/1.1"; the rest of the request does not matter here.
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    ++m_requests[path];
    const auto canned = m_responses.constFind(path);
    if (canned == m_responses.constEnd())
        return;
    socket->write(*canned);
    socket->disconnectFromHost();
}

void CannedHttpServer::shutDown()
{
    m_lifetime.stop();
    m_server.close();
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
    m_sockets.clear();
}
