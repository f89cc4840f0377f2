#pragma once

#include <QRect>

#include <utility>

namespace velotrine {

// Where the items of the media bin's body go for a viewport width, in content pixels: folders
// first, then files. List: rows 2 apart inside 8-px sides, 2 above and below. Grid: adaptive
// columns 88…110 px wide and 8 apart, rows 10 apart, inside 16-px sides and 6 above and below,
// the folder grid above the file grid (10 apart); a flat search has no folders. Pure.
class MediaBinLayout {
public:
    enum class Mode { list, grid };

    static constexpr int kBodyInset = 8;
    static constexpr int kListRowSpacing = 2;
    static constexpr int kListFolderRowHeight = 36;
    static constexpr int kListMediaRowHeight = 52;
    static constexpr int kGridInset = 8;
    static constexpr int kGridTop = 6;
    static constexpr int kGridMinColumn = 88;
    static constexpr int kGridMaxColumn = 110;
    static constexpr int kGridColumnSpacing = 8;
    static constexpr int kGridRowSpacing = 10;
    static constexpr int kGridFolderCellHeight = 112;
    static constexpr int kGridMediaCellHeight = 124;
    static constexpr int kRowTile = 44;
    static constexpr int kCellTile = 72;
    static constexpr int kAddSide = 20;
    static constexpr int kAddInset = 4;
    static constexpr int kBottomPadding = 10;

    MediaBinLayout(Mode mode, int width, int folderCount, int fileCount);

    Mode mode() const { return m_mode; }
    int itemCount() const { return m_folders + m_files; }
    int folderCount() const { return m_folders; }
    bool isFolder(int index) const { return index < m_folders; }
    int columns() const { return m_columns; }
    int cellWidth() const { return m_cellWidth; }
    int contentHeight() const;

    QRect itemRect(int index) const;
    // The index of the item under the point, or -1.
    int itemAt(QPoint point) const;
    // The first and one past the last item that meet the band [top, bottom).
    std::pair<int, int> visibleRange(int top, int bottom) const;
    // A media item's thumbnail and its add button (the row's trailing plus, the cell's circle
    // 4 px in from the tile's top-trailing corner).
    QRect tileRect(int index) const;
    QRect addButtonRect(int index) const;

private:
    // Top of the section of `folder` items and its row pitch, row height and count.
    struct Section {
        int top = 0;
        int first = 0;
        int count = 0;
        int rowHeight = 0;
        int pitch = 0;
        int perRow = 1;
        int rows() const { return count == 0 ? 0 : (count + perRow - 1) / perRow; }
        int height() const { return rows() == 0 ? 0 : rows() * pitch - (pitch - rowHeight); }
    };
    const Section& sectionOf(int index) const { return index < m_folders ? m_folderSection : m_fileSection; }
    std::pair<int, int> visibleIn(const Section& section, int top, int bottom) const;

    Mode m_mode;
    int m_width;
    int m_folders;
    int m_files;
    int m_columns = 1;
    int m_cellWidth = 0;
    int m_left = 0;
    Section m_folderSection;
    Section m_fileSection;
};

} // namespace velotrine
