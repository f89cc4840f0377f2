#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace velotrine {

class ExportCodecSection;
class ExportDisclosureButton;
class ExportQualityRow;
class ExportSheetModel;

// The left column of the video options: the four quality profiles, the format and codec
// line with the "Codec & format" disclosure, and under it the codec block of a movie.
class ExportQualitySection : public QWidget {
    Q_OBJECT
public:
    explicit ExportQualitySection(ExportSheetModel& model, QWidget* parent = nullptr);

    const QList<ExportQualityRow*>& rows() const { return m_rows; }
    ExportDisclosureButton* disclosure() const { return m_disclosure; }
    ExportCodecSection* codecSection() const { return m_codec; }
    QLabel* formatLine() const { return m_format; }
    QLabel* codecLine() const { return m_codecLine; }

private:
    void refresh();

    ExportSheetModel& m_model;
    QList<ExportQualityRow*> m_rows;
    QLabel* m_format;
    QLabel* m_codecLine;
    ExportDisclosureButton* m_disclosure;
    ExportCodecSection* m_codec;
};

} // namespace velotrine
