#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/MediaReference.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class MediaBinPreviewCache;
class PreviewMediaPlayer;

// The focused item of the media bin or the asset library, larger: the video frame at the scrub
// position (the player's picture while it plays here), the picture of an image, or the
// waveform of a sound; for video and sound a playhead line, a play/pause button at the bottom
// left and a scrub strip along the bottom; the selected ids can be dragged out of it as
// "velotrine-media:" text. One custom-painted widget; pictures, details and scrub frames come
// from the owner's cache, and `scrubTime` is the owner's, bound through scrubTimeChanged.
//
// Playback: a player of its own (through the factory) plays the item's file from the scrub
// position and copies its time into `scrubTime` ten times a second. A file the player cannot
// open does not play and leaves the panel paused; nothing is reported.
//
// States: idle (no player) -> playing this item -> paused or ended (player kept) -> playing
// with a new player; a change of item and hiding go to idle. Main thread.
class MediaLibraryPreviewPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double scrubTime READ scrubTime WRITE setScrubTime NOTIFY scrubTimeChanged)

public:
    using PlayerFactory = std::function<std::unique_ptr<PreviewMediaPlayer>()>;

    static constexpr qreal kCornerRadius = 8;
    static constexpr qreal kButtonSide = 26;
    static constexpr qreal kButtonInset = 8;
    static constexpr qreal kStripHeight = 24;
    static constexpr qreal kStripLeft = 46;
    static constexpr qreal kStripDragDistance = 2;
    static constexpr double kScrubStep = 0.03;
    static constexpr int kTimeUpdateMs = 100;

    explicit MediaLibraryPreviewPanel(MediaBinPreviewCache& cache, QWidget* parent = nullptr);
    ~MediaLibraryPreviewPanel() override;

    // The item and the folder its relativePath is relative to; either missing shows nothing.
    void setMedia(std::optional<MediaReference> media, const QString& root);
    const std::optional<MediaReference>& media() const { return m_media; }
    const QString& root() const { return m_root; }
    double scrubTime() const { return m_scrubTime; }
    void setScrubTime(double seconds);
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal height);
    // What a drag carries; empty: the preview cannot be dragged.
    void setDragMediaIDs(QList<QUuid> ids) { m_dragIDs = std::move(ids); }
    const QList<QUuid>& dragMediaIDs() const { return m_dragIDs; }
    // Replaces the player maker (tests); the default plays through the sound server.
    void setPlayerFactory(PlayerFactory factory) { m_makePlayer = std::move(factory); }

    std::optional<MediaImportService::Kind> kind() const;
    // The cache's duration of the item, else its own, else 0.
    double duration() const;
    // min(max(maxHeight, 0), 148 video | 56 audio | 120 image | 0 other).
    qreal previewHeight() const;
    bool isPlayingPreview() const { return m_isPlaying; }
    bool isPlayingThis() const;
    PreviewMediaPlayer* previewPlayer() const { return m_player.get(); }
    // The playhead's centre for a width.
    qreal playheadX(qreal width) const;
    QRectF playButtonRect() const;
    QRectF scrubStripRect() const;
    // "velotrine-media:…" of the drag ids; none when there are none.
    std::optional<QString> dragText() const;

    // Starts or pauses playback of the item (the button and a double click).
    void togglePreviewPlayback();
    // Ends playback and releases the player.
    void stopPreviewPlayback();

    QSize sizeHint() const override;

signals:
    void scrubTimeChanged(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Press { none, button, strip, media };

    bool canScrub() const;
    bool isTimeBased() const;
    double shownTime() const;
    void ensurePreview();
    void scrubAt(qreal stripX);
    void startDrag();
    void syncHeight();
    void onPlayedToEnd();
    void paintMedia(QPainter& painter, const QRectF& box);
    void paintWaveform(QPainter& painter, const QRectF& box);
    void paintControls(QPainter& painter, const QRectF& box);

    MediaBinPreviewCache& m_cache;
    std::optional<MediaReference> m_media;
    QString m_root;
    double m_scrubTime = 0;
    qreal m_maxHeight = 148;
    QList<QUuid> m_dragIDs;
    PlayerFactory m_makePlayer;

    std::unique_ptr<PreviewMediaPlayer> m_player;
    std::optional<QUuid> m_playingID;
    bool m_isPlaying = false;
    QTimer m_timeTimer;
    QMetaObject::Connection m_endConnection;
    int m_playerToken = 0; // tells a late item load which player it was for

    Press m_press = Press::none;
    QPointF m_pressPosition;
    bool m_stripActive = false;
};

} // namespace velotrine
