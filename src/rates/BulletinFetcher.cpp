#include "BulletinFetcher.h"

#include "TurkishFormat.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Bytes Qt may hold for us before it stops reading from the socket, so a huge
// answer is refused without being taken into memory first.
constexpr qint64 ReadBufferBytes = 64 * 1024;

QString tooLargeMessage()
{
    return QStringLiteral("Kur bilgileri okunamadı: sunucunun yanıtı %1 MB sınırını aşıyor.")
        .arg(BulletinFetcher::MaxBodyBytes / (1024 * 1024));
}

// The reply carries an HTTP answer, whatever its status (an error page, a proxy's refusal,
// a redirect without a target), rather than a transfer that got no answer to deliver.
bool serverAnswered(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        return false;
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The charset parameter of a Content-Type value; empty when there is none.
QByteArray declaredCharset(const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (!trimmed.toLower().startsWith("charset="))
            continue;
        QByteArray name = trimmed.mid(8).trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

BulletinFetcher::BulletinFetcher(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BulletinFetcher::giveUpAtDeadline);
}

void BulletinFetcher::fetch(const QUrl &url)
{
    if (isBusy())
        return;
    m_body.clear();
    QNetworkRequest request(url);
    // Redirects are followed, but never from HTTPS down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &BulletinFetcher::refuseDeclaredOversize);
    connect(m_reply, &QNetworkReply::readyRead, this, &BulletinFetcher::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &BulletinFetcher::finish);
    m_deadline.start(m_timeout);
}

void BulletinFetcher::refuseDeclaredOversize()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxBodyBytes)
        fail(tooLargeMessage());
}

void BulletinFetcher::readBody()
{
    m_body += m_reply->read(MaxBodyBytes + 1 - m_body.size());
    if (m_body.size() > MaxBodyBytes)
        fail(tooLargeMessage());
}

void BulletinFetcher::finish()
{
    readBody();
    if (!isBusy())
        return;
    if (!serverAnswered(*m_reply)) {
        fail(m_reply->errorString());
        return;
    }
    const QByteArray charset = declaredCharset(m_reply->rawHeader(QByteArrayLiteral("Content-Type")));
    const QByteArray body = m_body;
    release();
    emit received(body, charset);
}

void BulletinFetcher::giveUpAtDeadline()
{
    fail(QStringLiteral("Kur bilgileri okunamadı: sunucu %1 saniye içinde yanıt vermedi.")
             .arg(TurkishFormat::general(std::chrono::duration<double>(m_timeout).count())));
}

void BulletinFetcher::fail(const QString &message)
{
    release();
    emit failed(message);
}

void BulletinFetcher::release()
{
    m_deadline.stop();
    m_body.clear();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater(); // destroying an unfinished reply aborts its transfer
}
