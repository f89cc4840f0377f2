#include "Support/LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace velotrine::test {

namespace {

// What one connection has read so far; the request is complete once its body is.
struct Connection {
    QByteArray buffer;
};

std::optional<qsizetype> completeRequestLength(const QByteArray& buffer, qsizetype& headerEnd, qsizetype& bodyLength)
{
    headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    bodyLength = 0;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            bodyLength = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qsizetype total = headerEnd + 4 + bodyLength;
    if (buffer.size() < total)
        return std::nullopt;
    return total;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray LoopbackHttpServer::Request::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray LoopbackHttpServer::Request::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QUrl LoopbackHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

LoopbackHttpServer::Reply LoopbackHttpServer::json(int status, const QByteArray& body)
{
    return Reply { status, body, { { "Content-Type", "application/json" } } };
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    auto connection = std::make_shared<Connection>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] {
        connection->buffer += socket->readAll();
        qsizetype headerEnd = 0;
        qsizetype bodyLength = 0;
        if (!completeRequestLength(connection->buffer, headerEnd, bodyLength))
            return;
        Request request;
        const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        request.body = connection->buffer.mid(headerEnd + 4, bodyLength);
        connection->buffer.clear();
        m_requests.append(request);
        const Reply reply = handler ? handler(request) : Reply { 404, {}, {} };
        if (reply.silent)
            return;
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers)
            bytes += name + ": " + value + "\r\n";
        if (!reply.unframed)
            bytes += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
        bytes += "Connection: close\r\n\r\n";
        if (reply.trickleMs <= 0) {
            socket->write(bytes + reply.body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(bytes);
        auto* trickle = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(trickle, &QTimer::timeout, socket, [socket, trickle, body = reply.body, sent] {
            socket->write(body.mid((*sent)++, 1));
            if (*sent >= body.size()) {
                trickle->stop();
                socket->disconnectFromHost();
            }
        });
        trickle->start(reply.trickleMs);
    });
}

} // namespace velotrine::test
