/*
 * Turns a fetched bulletin into an XmlDocument, either inline through parseNow or on a one-off
 * worker thread through parse. The worker writes into a Result it shares with the finished
 * handler. That handler runs on this object's thread, clears the worker pointer so isBusy is false
 * again, then emits finished. An XmlReadError lands in parseError instead of propagating.
 */
#include "BulletinParser.h"

#include <QStringDecoder>
#include <QThread>

#include <memory>

BulletinParser::Result BulletinParser::parseNow(const QByteArray &body, const QByteArray &charset)
{
    Result result;
    try {
        if (charset.isEmpty()) {
            result.document = XmlDocument::parse(body);
            return result;
        }
        // The body arrives whole in one call, so the decoder needs no state carried between calls.
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid()) {
            result.decodeError =
                QStringLiteral("Kur bilgileri okunamadı: sunucunun bildirdiği karakter kümesi (%1) desteklenmiyor.")
                    .arg(QString::fromLatin1(charset));
            return result;
        }
        const QString text = decoder(body);
        // Bytes that are invalid in the declared charset set hasError, and the text is then
        // dropped instead of being parsed.
        if (decoder.hasError()) {
            result.decodeError =
                QStringLiteral("Kur bilgileri okunamadı: sunucunun yanıtı bildirdiği karakter kümesine (%1) uymuyor.")
                    .arg(QString::fromLatin1(charset));
            return result;
        }
        result.document = XmlDocument::parse(text);
    } catch (const XmlReadError &e) {
        result.parseError = e.message();
    }
    return result;
}

BulletinParser::BulletinParser(QObject *parent) : QObject(parent) {}

BulletinParser::~BulletinParser()
{
    if (!m_worker)
        return;
    // Disconnecting first keeps the finished handler from running for a parser being destroyed;
    // wait() lets the thread end before it is deleted.
    m_worker->disconnect(this);
    m_worker->wait();
    delete m_worker;
}

void BulletinParser::parse(const QByteArray &body, const QByteArray &charset)
{
    if (isBusy())
        return;
    // The Result sits in a shared_ptr held by both the thread's function and the handler, so it
    // lives until both are done.
    auto result = std::make_shared<Result>();
    m_worker = QThread::create([result, body, charset] { *result = parseNow(body, charset); });
    connect(m_worker, &QThread::finished, this, [this, result] {
        // deleteLater because the thread is still emitting finished. The pointer is cleared before
        // the emit so a handler may start the next parse.
        m_worker->deleteLater();
        m_worker = nullptr;
        emit finished(*result);
    });
    m_worker->start();
}
