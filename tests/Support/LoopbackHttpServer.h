#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

namespace velotrine::test {

// A plain HTTP/1.1 server on 127.0.0.1 (no TLS) for the speech service's client tests. Each
// request is recorded whole (line, headers in order, body) and answered by `handler`, or by a
// 404 without one; every reply closes the connection. Main thread; the test's event loop
// serves it.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray path() const;
        QByteArray query() const;
        bool hasHeader(const QByteArray& name) const; // case-insensitive
        QByteArray header(const QByteArray& name) const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // A hostile server: a Content-Length other than the body's (the connection closes
        // after the body all the same), the headers and then the body one byte every `trickleMs`,
        // or no answer at all (the connection stays open).
        std::optional<qint64> declaredLength;
        int trickleMs = 0;
        bool silent = false;
        // No Content-Length: the body goes out as it is, framed (chunks under a
        // "Transfer-Encoding: chunked" header) or not as the test writes it.
        bool unframed = false;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // http://127.0.0.1:<port>
    QUrl baseUrl() const;
    std::function<Reply(const Request&)> handler;
    const QList<Request>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

    static Reply json(int status, const QByteArray& body);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QList<Request> m_requests;
};

} // namespace velotrine::test
