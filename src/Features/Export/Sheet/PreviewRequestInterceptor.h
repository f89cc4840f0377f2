#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace velotrine {

// Refuses every request of the export preview's pages that is not a file inside the export's
// folder (links resolved) or a data: URL, so a page can neither read the user's other files nor
// reach the network. Part of velotrine_webpreview. Main thread.
class PreviewRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setRoot(const QString& folder) { m_root = folder; }
    static bool allows(const QUrl& url, const QString& root);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString m_root;
};

} // namespace velotrine
