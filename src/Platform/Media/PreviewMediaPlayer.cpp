#include "Platform/Media/PreviewMediaPlayer.h"

namespace velotrine {

PreviewMediaPlayer::PreviewMediaPlayer(QObject* parent)
    : QObject(parent)
{
}

PreviewMediaPlayer::~PreviewMediaPlayer() = default;

} // namespace velotrine

#include "moc_PreviewMediaPlayer.cpp"
