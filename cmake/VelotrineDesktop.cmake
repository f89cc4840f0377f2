# The application as the Linux desktop knows it: the binary, its desktop entry, its icon in
# the hicolor theme, its AppStream metainfo and the MIME type of its project packages, all
# named after the desktop file id. `cmake --install build --prefix /usr/local` (DESTDIR for
# packagers) puts them in place.
include(GNUInstallDirs)

set(VELOTRINE_APP_ID "com.quillhaven.Velotrine")
set(VELOTRINE_RELEASE_DATE "2026-12-17" CACHE STRING "Date of this version's release (YYYY-MM-DD), for the metainfo")
# Where the pictures of resources/desktop/screenshots (scripts/update-screenshots.sh) are published.
set(VELOTRINE_SCREENSHOTS_URL "${VELOTRINE_SITE_URL}/screenshots" CACHE STRING
  "HTTPS address of the folder that holds the metainfo's screenshots")
set(VELOTRINE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(desktop_source "${PROJECT_SOURCE_DIR}/resources/desktop")
set(desktop_build "${PROJECT_BINARY_DIR}/desktop")

find_package(Qt6 REQUIRED COMPONENTS Svg)
add_executable(velotrine-icon-render "${PROJECT_SOURCE_DIR}/tools/desktop-icon/DesktopIconRender.cpp")
target_link_libraries(velotrine-icon-render PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(velotrine-icon-render PROPERTIES UNITY_BUILD OFF)

set(desktop_icon_pngs "")
foreach(size IN LISTS VELOTRINE_ICON_SIZES)
  list(APPEND desktop_icon_pngs "${desktop_build}/icons/${size}x${size}/apps/${VELOTRINE_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${desktop_icon_pngs}
  COMMAND velotrine-icon-render "${desktop_source}/${VELOTRINE_APP_ID}.svg" "${desktop_build}/icons"
    "${VELOTRINE_APP_ID}" ${VELOTRINE_ICON_SIZES}
  DEPENDS velotrine-icon-render "${desktop_source}/${VELOTRINE_APP_ID}.svg"
  COMMENT "Rendering the application icon"
  VERBATIM)
add_custom_target(velotrine_desktop_icons ALL DEPENDS ${desktop_icon_pngs})

configure_file("${desktop_source}/${VELOTRINE_APP_ID}.metainfo.xml.in"
  "${desktop_build}/${VELOTRINE_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS velotrine velotrine-speech RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${desktop_source}/${VELOTRINE_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${desktop_build}/${VELOTRINE_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${desktop_source}/${VELOTRINE_APP_ID}.mime.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME "${VELOTRINE_APP_ID}.xml")
install(FILES "${desktop_source}/${VELOTRINE_APP_ID}.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS VELOTRINE_ICON_SIZES)
  install(FILES "${desktop_build}/icons/${size}x${size}/apps/${VELOTRINE_APP_ID}.png"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The running windows carry the same icon, from the same renderings.
qt_add_resources(velotrine_app desktop_icons PREFIX "/Desktop" BASE "${desktop_build}/icons"
  FILES ${desktop_icon_pngs})
add_dependencies(velotrine_app velotrine_desktop_icons)
