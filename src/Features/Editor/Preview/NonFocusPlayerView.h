#pragma once

#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace velotrine {

class PreviewMediaPlayer;

// Shows a preview player's screen picture without ever taking the keyboard focus, so the
// editor's keys stay with the editor. The stage's fallback plate calls paintFrame(); as a
// widget it serves the crop editors. It never touches the player's mute or volume: the loader
// owns them (a fallback item is muted on purpose).
//
// The enhanced cursor is drawn over the picture when both a track and settings are given, by
// the export's plate mapping, so it lands where the export draws it; the picture is then
// inset by cursorMargin() so the cursor can reach beyond it.
//
// Threads: main thread only.
class NonFocusPlayerView final : public QWidget {
    Q_OBJECT

public:
    enum class VideoGravity { aspectFit, aspectFill, resize };
    // Where the cursor is drawn: the timeline time, the screen clips mapping it to recording
    // time, the package (for custom cursor images), and the screen plate the picture shows
    // (its size in points, its pose with the crops merged, the recording's width / height).
    struct CursorPlacement {
        double time = 0;
        QList<TimelineClip> screenClips;
        std::optional<QString> packageURL;
        QSizeF plateSize;
        LayerTransform plateTransform = LayerTransform::identity;
        double mediaAspect = 16.0 / 9.0;
    };

    explicit NonFocusPlayerView(QWidget* parent = nullptr);

    // Shows `player`'s frames; attaching the object already shown changes nothing.
    void attach(PreviewMediaPlayer* player);
    PreviewMediaPlayer* player() const { return m_player; }
    void setVideoGravity(VideoGravity gravity);
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_cornerRadius; }
    void setCursor(
        std::optional<InteractionTrack> track, std::optional<CursorEnhancement> settings, CursorPlacement placement);
    bool isCursorShown() const { return m_cursorTrack && m_cursorSettings; }
    // Frames the view has been told about (tests).
    int framesSeen() const { return m_framesSeen; }

    // Draws `frame` into `bounds` with the gravity, clipped to the corner radius when that is
    // above 0.5 pt (a negative radius counts as 0).
    static void paintFrame(
        QPainter& painter, const QRectF& bounds, const QImage& frame, VideoGravity gravity, double cornerRadius);
    // The radius applied, and whether it clips.
    static double appliedCornerRadius(double radius) { return radius > 0 ? radius : 0.0; }
    static bool cornerRadiusClips(double radius) { return appliedCornerRadius(radius) > 0.5; }
    // Draws the cursor over a picture drawn in `picture` (glyphs scaled by the picture's width
    // over the plate's), not clipped to it.
    static void paintCursor(QPainter& painter, const QRectF& picture, const InteractionTrack& track,
        const CursorEnhancement& settings, const CursorPlacement& placement);
    // ⌈scale × 22 × 1.2⌉ + 4 points around the picture for a cursor at its edge.
    static double cursorMargin(double cursorScale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PreviewMediaPlayer> m_player;
    QMetaObject::Connection m_framesConnection;
    VideoGravity m_gravity = VideoGravity::aspectFill;
    double m_cornerRadius = 0;
    std::optional<InteractionTrack> m_cursorTrack;
    std::optional<CursorEnhancement> m_cursorSettings;
    CursorPlacement m_cursorPlacement;
    int m_framesSeen = 0;
};

} // namespace velotrine
