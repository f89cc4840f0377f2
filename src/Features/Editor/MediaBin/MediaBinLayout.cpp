#include "Features/Editor/MediaBin/MediaBinLayout.h"

#include <algorithm>

namespace velotrine {

MediaBinLayout::MediaBinLayout(Mode mode, int width, int folderCount, int fileCount)
    : m_mode(mode)
    , m_width(std::max(0, width))
    , m_folders(std::max(0, folderCount))
    , m_files(std::max(0, fileCount))
{
    if (m_mode == Mode::list) {
        m_left = kBodyInset;
        m_cellWidth = std::max(0, m_width - 2 * kBodyInset);
        m_folderSection
            = { kListRowSpacing, 0, m_folders, kListFolderRowHeight, kListFolderRowHeight + kListRowSpacing, 1 };
        const int filesTop = m_folderSection.top + m_folders * m_folderSection.pitch;
        m_fileSection = { filesTop, m_folders, m_files, kListMediaRowHeight, kListMediaRowHeight + kListRowSpacing, 1 };
        return;
    }
    m_left = kBodyInset + kGridInset;
    const int available = std::max(0, m_width - 2 * m_left);
    m_columns = std::max(1, (available + kGridColumnSpacing) / (kGridMinColumn + kGridColumnSpacing));
    m_cellWidth = std::min(kGridMaxColumn, (available - (m_columns - 1) * kGridColumnSpacing) / m_columns);
    m_cellWidth = std::max(m_cellWidth, std::min(kGridMinColumn, available));
    m_folderSection
        = { kGridTop, 0, m_folders, kGridFolderCellHeight, kGridFolderCellHeight + kGridRowSpacing, m_columns };
    const int gap = m_folders > 0 && m_files > 0 ? kGridRowSpacing : 0;
    m_fileSection = { kGridTop + m_folderSection.height() + gap, m_folders, m_files, kGridMediaCellHeight,
        kGridMediaCellHeight + kGridRowSpacing, m_columns };
}

int MediaBinLayout::contentHeight() const
{
    const int bottom = m_mode == Mode::list ? kListRowSpacing : kGridTop;
    const Section& last = m_files > 0 ? m_fileSection : m_folderSection;
    return last.top + last.height() + bottom + kBottomPadding;
}

QRect MediaBinLayout::itemRect(int index) const
{
    if (index < 0 || index >= itemCount())
        return {};
    const Section& section = sectionOf(index);
    const int local = index - section.first;
    const int row = local / section.perRow;
    const int column = local % section.perRow;
    return QRect(m_left + column * (m_cellWidth + kGridColumnSpacing), section.top + row * section.pitch, m_cellWidth,
        section.rowHeight);
}

int MediaBinLayout::itemAt(QPoint point) const
{
    for (const Section* section : { &m_folderSection, &m_fileSection }) {
        if (section->count == 0 || point.y() < section->top || point.y() >= section->top + section->height())
            continue;
        const int row = (point.y() - section->top) / section->pitch;
        if (point.y() - section->top - row * section->pitch >= section->rowHeight)
            return -1;
        const int x = point.x() - m_left;
        if (x < 0)
            return -1;
        const int column = x / (m_cellWidth + kGridColumnSpacing);
        if (column >= section->perRow || x - column * (m_cellWidth + kGridColumnSpacing) >= m_cellWidth)
            return -1;
        const int local = row * section->perRow + column;
        return local < section->count ? section->first + local : -1;
    }
    return -1;
}

std::pair<int, int> MediaBinLayout::visibleIn(const Section& section, int top, int bottom) const
{
    if (section.count == 0 || bottom <= section.top || top >= section.top + section.height())
        return { section.first, section.first };
    const int firstRow = std::max(0, (top - section.top) / section.pitch);
    const int lastRow = std::min(section.rows() - 1, std::max(0, (bottom - 1 - section.top) / section.pitch));
    const int from = section.first + firstRow * section.perRow;
    const int to = section.first + std::min(section.count, (lastRow + 1) * section.perRow);
    return { from, to };
}

std::pair<int, int> MediaBinLayout::visibleRange(int top, int bottom) const
{
    const auto folders = visibleIn(m_folderSection, top, bottom);
    const auto files = visibleIn(m_fileSection, top, bottom);
    if (folders.first == folders.second)
        return files;
    if (files.first == files.second)
        return folders;
    return { folders.first, files.second };
}

QRect MediaBinLayout::tileRect(int index) const
{
    const QRect item = itemRect(index);
    if (item.isNull())
        return {};
    if (m_mode == Mode::list)
        return QRect(item.left() + 4, item.top() + (item.height() - kRowTile) / 2, kRowTile, kRowTile);
    return QRect(item.left() + (item.width() - kCellTile) / 2, item.top() + 6, kCellTile, kCellTile);
}

QRect MediaBinLayout::addButtonRect(int index) const
{
    if (isFolder(index))
        return {};
    const QRect item = itemRect(index);
    if (item.isNull())
        return {};
    if (m_mode == Mode::list)
        return QRect(item.right() - 6 - kAddSide + 1, item.center().y() - kAddSide / 2, kAddSide, kAddSide);
    const QRect tile = tileRect(index);
    return QRect(tile.right() + 1 - kAddInset - kAddSide, tile.top() + kAddInset, kAddSide, kAddSide);
}

} // namespace velotrine
