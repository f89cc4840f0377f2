#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

template <typename T> class QFutureWatcher;

namespace velotrine {

class WhiteSpinner;

// The still of a finished image export, fitted into the preview area with its aspect kept
// (a checkerboard behind transparency). While the file is read, off the main thread (PNG, JPEG
// and WebP through the bounded reader, AVIF through libavif), the white spinner turns; a file
// that gives no picture shows the image glyph over "Preview unavailable". A read's result is
// shown only while the view still shows its path. Main thread.
class ExportStillPreview : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    explicit ExportStillPreview(const QString& path, QWidget* parent = nullptr);
    ~ExportStillPreview() override;

    // Clears the picture and reads the file again (nothing when the path is the same).
    void setPath(const QString& path);
    State state() const { return m_state; }
    bool hasPicture() const { return m_state == State::shown; }
    // Any thread.
    static QImage readStill(const QString& path);

signals:
    void stateChanged(State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startReading();
    void setState(State state);

    QString m_path;
    QImage m_picture;
    State m_state = State::loading;
    WhiteSpinner* m_spinner = nullptr;
};

} // namespace velotrine
