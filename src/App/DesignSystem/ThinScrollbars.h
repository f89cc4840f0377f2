#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace velotrine {

// Slim overlay scroll bars for every scroll area of the process, dialogs opened later
// included: a style over Fusion whose bars overlay the content (transient), are 9 px
// thick, have no groove or arrows, and draw a 5-px capsule knob inset 2 at each end in
// the secondary label colour at 0.42. A bar whose page covers 98.5 % or more of its
// content is hidden, and checked again when its range or the area's size changes.
class ThinScrollbars {
public:
    // Installs the style on the application once, before the first window; a second
    // call does nothing. Needs the QApplication.
    static void install();
    static bool isInstalled();

    // True when a bar of this range and page shows: page / (range + page) below 0.985.
    static bool barShows(int minimum, int maximum, int pageStep);
    // The knob drawn for a knob rectangle: 5 px across, inset 2 at both ends, at least 5
    // long; empty when the knob is 1 px or less in either direction.
    static QRectF knobRect(const QRectF& knob, Qt::Orientation orientation);

    // Applies the visibility rule to both bars of `area` now (also run by the style).
    static void refresh(QAbstractScrollArea* area);
};

// The style behind ThinScrollbars; public so that code building its own style can wrap it.
class ThinScrollbarStyle : public QProxyStyle {
    Q_OBJECT

public:
    ThinScrollbarStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    static constexpr int kExtent = 9;
};

} // namespace velotrine
