#pragma once

#include <QString>
#include <QWidget>

class QStackedLayout;
class QWebEngineProfile;
class QWebEngineView;

namespace velotrine {

class PreviewRequestInterceptor;

// The export sheet's preview of an exported SVG, GIF or Lottie file, in Qt WebEngine (a
// library of its own, velotrine_webpreview, that only the application and its tests link). A
// picture (SVG, GIF, stills) shows on the image page, which runs no script; a Lottie file plays
// in the embedded lottie-web on the player page (LottiePreviewFiles), the one page with
// JavaScript; a Lottie file that cannot be prepared shows "Load failed: " and the reason.
// The page lives on an off-the-record profile whose requests are refused unless they are
// files inside the export's folder or data: URLs, with a transparent page background. When
// the engine cannot run the page, "Preview unavailable" shows instead. Main thread.
class ExportGraphicsPreview : public QWidget {
    Q_OBJECT
public:
    explicit ExportGraphicsPreview(QWidget* parent = nullptr);
    ~ExportGraphicsPreview() override;

    // Loads the page of the file; the path already loaded (even when it failed) does nothing.
    void setPath(const QString& path);
    QString loadedPath() const { return m_loadedPath; }
    QWebEngineView* view() const { return m_view; }
    bool isUnavailable() const;

    // What the engine needs before the QApplication is made: shared OpenGL contexts, and Qt
    // Quick's software renderer, which composes the page into the widgets on any machine (with
    // Quick's OpenGL renderer a machine without a GPU shows only black).
    static void prepareEngine();
    // Whether Chromium can start here: as root it aborts the whole program unless its sandbox
    // was turned off (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox in its flags).
    static bool engineCanStart();
    // Makes this the result view's graphics preview (ExportGraphicsPreviews); where the engine
    // cannot start, a "Preview unavailable" card stands in, its tooltip saying why.
    static void install();
    // That card's tooltip: as root, the engine needs its sandbox turned off.
    static QString unavailableAsRootText();

signals:
    void pageLoaded(bool ok);

private:
    void showUnavailable();

    QStackedLayout* m_stack = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    PreviewRequestInterceptor* m_interceptor = nullptr;
    QWebEngineView* m_view = nullptr;
    QWidget* m_unavailable = nullptr;
    QString m_loadedPath;
};

} // namespace velotrine
