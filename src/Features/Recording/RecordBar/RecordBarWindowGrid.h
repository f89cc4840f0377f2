#pragma once

#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/WindowPreviewStore.h"

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace velotrine {

// The window cards in two columns, painted as one widget and hit-tested by index: a
// picture at 1.6 with the slot badge and border, the title and the application's name.
// Pictures are scaled once per update of the list or of the tile size, never in a paint;
// one timer turns the spinners of cards without a picture while one of them is visible.
class RecordBarWindowGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumColumnWidth = 140;
    static constexpr int kGap = 8;
    static constexpr int kBottomPadding = 2;
    static constexpr double kAspect = 1.6;
    static constexpr double kMinimumPictureHeight = 72;

    struct Card {
        WindowPreviewItem item;
        RecordBarModel::WindowCardFlags flags;
    };

    explicit RecordBarWindowGrid(QWidget* parent = nullptr);

    void setCards(const std::vector<Card>& cards);
    const std::vector<Card>& cards() const { return m_cards; }
    // The card under a point of the widget, or -1.
    int cardAt(QPointF point) const;
    QRectF cardRect(int index) const;
    QRectF pictureRect(int index) const;
    double rowHeight() const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool isAnimating() const { return m_spin.isActive(); }
    // The scroll area moved: a card without a picture may have come into view.
    void updateAnimation();
    // Scaled pictures made so far (a benchmark and test aid).
    int scaledPictures() const { return m_scaledCount; }
    // Cards painted so far (a benchmark aid).
    int paintedCards() const { return m_paintedCount; }

signals:
    void cardClicked(std::uint32_t windowID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Scaled {
        qint64 sourceKey = 0;
        QSize tile;
        QImage image;
    };

    double columnWidth() const;
    double textHeight() const;
    void rescale();
    void paintCard(QPainter& painter, int index) const;

    std::vector<Card> m_cards;
    QHash<std::uint32_t, Scaled> m_scaled; // by window id, for the current tile size
    int m_scaledCount = 0;
    mutable int m_paintedCount = 0;
    int m_pressed = -1;
    int m_step = 0;
    QTimer m_spin;
};

} // namespace velotrine
