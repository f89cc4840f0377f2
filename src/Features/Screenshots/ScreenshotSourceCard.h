#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

namespace velotrine {

class ActivitySpinner;

// One display or window of the screenshot page: a painted button with the thumbnail (a
// spinner while there is none), the title and the subtitle, each one elided plain line.
// The thumbnail is scaled once per card size and device ratio, never on each paint.
class ScreenshotSourceCard final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kInset = 16;
    static constexpr int kThumbnailHeight = 140;
    static constexpr int kGap = 8;

    ScreenshotSourceCard(const QString& title, const QString& subtitle, const QImage& image, QWidget* parent = nullptr);

    // 16 + 140 + 8 + title line + 8 + subtitle line + 16.
    static int cardHeight();

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QString subtitle() const { return m_subtitle; }
    QRect thumbnailRect() const;
    // How many times the thumbnail was scaled (a benchmark and test probe).
    int scaleCount() const { return m_scaleCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QPixmap& fittedThumbnail();

    QString m_subtitle;
    QImage m_image;
    QPixmap m_fitted;
    qint64 m_fittedKey = 0;
    QSize m_fittedArea;
    qreal m_fittedRatio = 0;
    int m_scaleCount = 0;
    ActivitySpinner* m_spinner;
};

} // namespace velotrine
