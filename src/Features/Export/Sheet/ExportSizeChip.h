#pragma once

#include "Features/Export/Sheet/ExportSizePreset.h"

#include <QAbstractButton>

namespace velotrine {

// A size preset as a chip (match, landscape, portrait and square tabs) or, for the social
// presets, as a taller card with the brand glyph. The whole rectangle takes the click.
class ExportSizeChip : public QAbstractButton {
    Q_OBJECT
public:
    ExportSizeChip(ExportSizePreset preset, const QString& subtitle, bool showsRadio, QWidget* parent = nullptr);

    ExportSizePreset preset() const { return m_preset; }
    QString subtitle() const { return m_subtitle; }
    bool showsRadio() const { return m_showsRadio; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The single-colour glyph of a social preset, tinted; nothing for the others.
    static void paintSocialGlyph(QPainter& painter, ExportSizePreset preset, const QRectF& rect, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintChip(QPainter& painter);
    void paintSocialCard(QPainter& painter);

    ExportSizePreset m_preset;
    QString m_subtitle;
    bool m_showsRadio;
    bool m_selected = false;
};

} // namespace velotrine
