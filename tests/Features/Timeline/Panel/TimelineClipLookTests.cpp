#include "Features/Timeline/Panel/TimelineClipLook.h"

#include "Core/Models/TimelineClip.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A block's title: what the user named it, else the kind as the rest of the editor writes it,
// never the stored case name.
TEST(TimelineClipLook, aBlockWithoutANameShowsItsKindAsTheEditorNamesIt)
{
    struct Case {
        ClipKind kind;
        const char* title;
    };
    for (const Case& c : { Case { ClipKind::screenVideo, "Screen Recording" }, Case { ClipKind::cameraVideo, "Camera" },
             Case { ClipKind::systemAudio, "System Audio" }, Case { ClipKind::interactionSound, "Click Sound" },
             Case { ClipKind::broll, "B-Roll" }, Case { ClipKind::freezeFrame, "Freeze Frame" },
             Case { ClipKind::title, "Text" }, Case { ClipKind::soundEffect, "Sound Effect" } }) {
        TimelineClip clip;
        clip.kind = c.kind;
        EXPECT_EQ(TimelineClipLook::label(clip), QString::fromUtf8(c.title)) << enumName(c.kind).toStdString();
        EXPECT_EQ(TimelineClipLook::label(clip), displayName(c.kind));
        clip.label = QStringLiteral("My take");
        EXPECT_EQ(TimelineClipLook::label(clip), QStringLiteral("My take"));
    }
    // No kind shows its stored name.
    for (const EnumCase<ClipKind>& stored : EnumNames<ClipKind>::cases) {
        TimelineClip clip;
        clip.kind = stored.value;
        if (stored.value == ClipKind::group)
            continue;
        EXPECT_NE(TimelineClipLook::label(clip), QString::fromLatin1(stored.name.data(), qsizetype(stored.name.size())))
            << stored.name;
    }
}

} // namespace
} // namespace velotrine
