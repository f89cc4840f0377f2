#pragma once

#include "Features/Recording/DisplayPreviewStore.h"

#include <QAbstractButton>
#include <QImage>

namespace velotrine {

// One display of the display lists: its thumbnail, name with the "Main" and slot badges,
// size and a check when it fills a slot. Painted; a click emits `clicked`.
class RecordBarDisplayRow final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        CaptureDisplayInfo display;
        std::optional<int> slot; // 1 or 2 when the row fills that slot
        bool highlighted = false;
        bool operator==(const Look&) const = default;
    };

    static constexpr QSize kThumbnailSize { 72, 45 };

    explicit RecordBarDisplayRow(QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // The display's picture; scaled here once, not in a paint.
    void setPicture(const QImage& picture);
    bool hasThumbnail() const { return !m_thumbnail.isNull(); }

    QSize sizeHint() const override { return { 300, 65 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    QImage m_source;
    QImage m_thumbnail;
};

} // namespace velotrine
