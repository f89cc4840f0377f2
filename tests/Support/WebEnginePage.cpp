#include "Support/WebEnginePage.h"

#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

namespace velotrine::test {

void prepareWebEngineForTests()
{
    // Chromium refuses to start its sandbox as root, and there is no GPU here.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

WebEnginePage::WebEnginePage(QSize viewSize)
    : m_view(std::make_unique<QWebEngineView>())
{
    m_view->resize(viewSize);
    m_view->show();
}

WebEnginePage::~WebEnginePage() = default;

bool WebEnginePage::load(const QUrl& url, int timeoutMs)
{
    std::optional<bool> loaded;
    const QMetaObject::Connection connection
        = QObject::connect(m_view.get(), &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    m_view->load(url);
    waitUntil([&] { return loaded.has_value(); }, timeoutMs);
    QObject::disconnect(connection);
    return loaded.value_or(false);
}

QVariant WebEnginePage::evaluate(const QString& script, int timeoutMs)
{
    std::optional<QVariant> result;
    m_view->page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitUntil([&] { return result.has_value(); }, timeoutMs);
    return result.value_or(QVariant());
}

QImage WebEnginePage::grab() { return m_view->grab().toImage(); }

QWebEngineView& WebEnginePage::view() { return *m_view; }

} // namespace velotrine::test
