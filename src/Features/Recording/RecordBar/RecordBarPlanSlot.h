#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>
#include <QImage>

namespace velotrine {

// One slot of the capture plan: its label and number badge, a picture (or the slot's icon)
// at an aspect of 1.6, the title on up to two lines and the subtitle. A click makes it the
// slot the next choice fills.
class RecordBarPlanSlot final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QString label;
        QString badge;
        QString title;
        QString subtitle;
        Lucide::Icon icon = Lucide::Icon::monitor;
        bool highlighted = false;
        bool operator==(const Look&) const = default;
    };

    explicit RecordBarPlanSlot(QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // Scaled to the slot's picture once here, not in a paint.
    void setPicture(const QImage& picture);
    bool hasPicture() const { return !m_source.isNull(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF pictureRect() const;

    Look m_look;
    QImage m_source;
    QImage m_scaled;
};

} // namespace velotrine
