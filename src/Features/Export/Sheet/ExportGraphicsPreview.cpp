#include "Features/Export/Sheet/ExportGraphicsPreview.h"

#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Sheet/ExportGraphicsPreviewFactory.h"
#include "Features/Export/Sheet/ExportResultCard.h"
#include "Features/Export/Sheet/LottiePreviewFiles.h"
#include "Features/Export/Sheet/PreviewRequestInterceptor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStackedLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace velotrine {

namespace {

enum class PageKind { picture, lottie, none };

PageKind pageKind(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    for (const char* picture : { "svg", "gif", "png", "jpg", "jpeg", "avif", "webp" })
        if (ext == QLatin1String(picture))
            return PageKind::picture;
    if (ext == QLatin1String("json") || ext == QLatin1String("lottie"))
        return PageKind::lottie;
    return PageKind::none;
}

} // namespace

ExportGraphicsPreview::ExportGraphicsPreview(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    // No storage name: off the record, nothing kept on disk.
    m_profile = new QWebEngineProfile(this);
    m_interceptor = new PreviewRequestInterceptor(m_profile);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    m_view = new QWebEngineView;
    auto* page = new QWebEnginePage(m_profile, m_view);
    m_view->setPage(page);
    page->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_view, &QWebEngineView::loadFinished, this, &ExportGraphicsPreview::pageLoaded);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus)
                showUnavailable();
        });
    m_stack->addWidget(m_view);
}

ExportGraphicsPreview::~ExportGraphicsPreview()
{
    // The page goes before the profile it runs on.
    delete m_view;
    m_view = nullptr;
}

bool ExportGraphicsPreview::isUnavailable() const { return m_unavailable && m_stack->currentWidget() == m_unavailable; }

void ExportGraphicsPreview::setPath(const QString& path)
{
    if (path == m_loadedPath)
        return;
    m_loadedPath = path;
    const QString root = QFileInfo(path).absolutePath();
    m_interceptor->setRoot(root);
    QWebEngineSettings* settings = m_view->page()->settings();
    switch (pageKind(path)) {
    case PageKind::picture:
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        m_view->load(QUrl::fromLocalFile(LottiePreviewFiles::writeImagePage(path)));
        return;
    case PageKind::lottie:
        try {
            const LottiePreviewFiles::Prepared prepared = LottiePreviewFiles::prepareLottiePreview(path);
            settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
            m_view->load(QUrl::fromLocalFile(prepared.html));
        } catch (const VelotrineError& error) {
            settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
            m_view->setHtml(LottiePreviewFiles::errorPage(error.errorDescription()));
        }
        return;
    case PageKind::none:
        return;
    }
}

void ExportGraphicsPreview::showUnavailable()
{
    if (!m_unavailable) {
        m_unavailable
            = new ExportResultCard(QStringLiteral("Preview unavailable"), QFileInfo(m_loadedPath).fileName(), this);
        m_stack->addWidget(m_unavailable);
    }
    m_stack->setCurrentWidget(m_unavailable);
}

void ExportGraphicsPreview::prepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

bool ExportGraphicsPreview::engineCanStart()
{
    if (::geteuid() != 0)
        return true;
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

QString ExportGraphicsPreview::unavailableAsRootText()
{
    // Two lines: a tooltip's plain text does not wrap.
    return QStringLiteral("Zephyrcut runs as root: its web engine does not start as root with the sandbox on.\n"
                          "Run Zephyrcut as your own user, or start it with QTWEBENGINE_DISABLE_SANDBOX=1.");
}

void ExportGraphicsPreview::install()
{
    ExportGraphicsPreviews::install([](const QString& path) -> QWidget* {
        if (!engineCanStart()) {
            auto* card = new ExportResultCard(QStringLiteral("Preview unavailable"), QFileInfo(path).fileName());
            card->setToolTip(unavailableAsRootText());
            return card;
        }
        auto* preview = new ExportGraphicsPreview;
        preview->setPath(path);
        return preview;
    });
}

} // namespace velotrine

#include "moc_ExportGraphicsPreview.cpp"
