#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

class QWebEngineView;

namespace velotrine::test {

// A web page of Qt WebEngine shown in a window under the tests' X server, for reading the
// vector exports as a browser plays them. Chromium runs without its sandbox (the tests run as
// root) and without the GPU; the test main sets both before the application starts. Main thread.
class WebEnginePage {
public:
    explicit WebEnginePage(QSize viewSize);
    ~WebEnginePage();
    WebEnginePage(const WebEnginePage&) = delete;
    WebEnginePage& operator=(const WebEnginePage&) = delete;

    // Loads the URL and waits for it; false when it did not load in time.
    bool load(const QUrl& url, int timeoutMs = 60000);
    // The result of a script, waited for; an invalid variant when it did not answer in time.
    QVariant evaluate(const QString& script, int timeoutMs = 30000);
    // What the window shows now.
    QImage grab();
    QWebEngineView& view();

private:
    std::unique_ptr<QWebEngineView> m_view;
};

// Sets what Chromium needs to start in the tests; call before QApplication is made.
void prepareWebEngineForTests();

} // namespace velotrine::test
