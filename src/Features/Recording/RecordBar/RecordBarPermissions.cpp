#include "Features/Recording/RecordBar/RecordBarPermissions.h"

#include "Services/PermissionService.h"

namespace velotrine {

RecordBarPermissions RecordBarPermissions::platform()
{
    RecordBarPermissions permissions;
    permissions.ensureCamera = [] { return PermissionService::shared().ensureCameraOptional(); };
    permissions.ensureTypingCapture
        = [](bool prompt) { return PermissionService::shared().ensureTypingCapturePermissions(prompt); };
    permissions.openAccessibilitySettings = [] { PermissionService::shared().openAccessibilitySettings(); };
    permissions.openScreenRecordingSettings = [] { PermissionService::shared().openScreenRecordingSettings(); };
    return permissions;
}

} // namespace velotrine
