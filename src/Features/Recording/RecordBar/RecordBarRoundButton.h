#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace velotrine {

// A round 36 x 36 button of the record control: a filled circle with a white centre mark,
// either a 12-px dot (record) or a line icon (stop, retry).
class RecordBarRoundButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        std::function<QColor()> fill;
        std::optional<Lucide::Icon> icon; // none: the white dot
        double iconSize = 12;
        double weight = 2.4;
    };

    static constexpr int kSide = 36;

    RecordBarRoundButton(Look look, const QString& help, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { kSide, kSide }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace velotrine
