#pragma once

#include <QImage>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSlider;

namespace velotrine {

class PreviewMediaPlayer;

// The finished movie's player: the picture letterboxed on black, and our own inline controls
// (play and pause, the position, the time). The player is the caller's; it plays once and
// stops at its end.
class ExportResultPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit ExportResultPlayerView(PreviewMediaPlayer& player, QWidget* parent = nullptr);

    QAbstractButton* playButton() const { return m_play; }
    QSlider* position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void refreshControls();
    QRect pictureRect() const;

    PreviewMediaPlayer& m_player;
    QAbstractButton* m_play;
    QSlider* m_position;
    QLabel* m_time;
    int m_clock = 0;
};

} // namespace velotrine
