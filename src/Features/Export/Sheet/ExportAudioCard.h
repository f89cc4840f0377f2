#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

namespace velotrine {

// One audio source of a movie export: check box, icon, title and subtitle. Only the check
// box shows the state; a click anywhere on the card flips it.
class ExportAudioCard : public QAbstractButton {
    Q_OBJECT
public:
    ExportAudioCard(const QString& title, const QString& subtitle, Lucide::Icon icon, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(200, 60); }
    QSize minimumSizeHint() const override { return QSize(150, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_subtitle;
    Lucide::Icon m_icon;
};

} // namespace velotrine
