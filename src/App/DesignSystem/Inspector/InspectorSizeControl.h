#pragma once

#include <QWidget>

#include <functional>

namespace velotrine {

class InspectorNumberField;
class InspectorSliderTrack;

// One row that edits a size twice: as a canvas fraction on a continuous slider and in
// pixels in a 72-px number field ("px", whole numbers, clamped to the pixel range). A
// value outside its range shows at the nearest bound and nothing is written until the
// user moves or types. A slider drag or a scrub of the pixels is one
// dragStarted/dragFinished pair around its writes.
class InspectorSizeControl : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        std::pair<double, double> normalizedRange { 0, 1 };
        std::pair<double, double> pixelRange { 0, 10000 };
    };

    InspectorSizeControl(Options options, std::function<void(double)> onSetNormalized,
        std::function<void(double)> onSetPixels, QWidget* parent = nullptr);
    ~InspectorSizeControl() override;

    bool isDragging() const;
    void finishDrag();

    void setNormalized(double normalized);
    void setPixels(double pixels);

    InspectorSliderTrack* track() const { return m_track; }
    InspectorNumberField* pixelField() const { return m_field; }

signals:
    void dragStarted();
    void dragFinished();

private:
    std::function<void(double)> m_onSetNormalized;
    InspectorSliderTrack* m_track;
    InspectorNumberField* m_field;
};

} // namespace velotrine
