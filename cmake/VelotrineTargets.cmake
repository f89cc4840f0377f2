# Sources are gathered per layer folder, so adding a file needs no edit here.
function(velotrine_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(velotrine_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # In a batch every source is an included file, so GCC takes a type of a source's anonymous
  # namespace used by its tests' fixtures for a header's type leaking an internal one.
  if(VELOTRINE_UNITY_BUILD)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Precompiled headers: the standard library and Qt headers nearly every file includes, and
# GoogleTest in the test binaries. Parsed once per target instead of once per file.
option(VELOTRINE_PRECOMPILED_HEADERS "Precompile the common Qt and standard headers" ON)
set(VELOTRINE_PCH_STANDARD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <limits>
  <memory> <mutex> <optional> <set> <map> <utility> <vector>)
set(VELOTRINE_PCH_QT <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointF> <QRectF> <QSet> <QSize> <QSizeF> <QString> <QStringList> <QUuid>
  <QColor> <QImage> <QPainter> <QPainterPath> <QTransform>)

# `extra` adds headers of the target's own kind (Qt Widgets, GoogleTest).
function(velotrine_precompile target)
  if(VELOTRINE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${VELOTRINE_PCH_STANDARD} ${VELOTRINE_PCH_QT} ${ARGN})
  endif()
endfunction()

# Each library publishes only its own folders of src/ (through links in the build tree), so
# an include of a higher layer, a Core file including Features/..., does not compile. A folder
# may be a subfolder (Features/EditorSession): the library publishes that one alone.
function(velotrine_include_root target)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  # Folders the library no longer publishes go.
  set(tops)
  foreach(folder IN LISTS ARGN)
    string(REGEX REPLACE "/.*" "" top "${folder}")
    list(APPEND tops "${top}")
  endforeach()
  file(GLOB published RELATIVE "${root}" "${root}/*")
  foreach(entry IN LISTS published)
    if(NOT entry IN_LIST tops)
      file(REMOVE_RECURSE "${root}/${entry}")
    endif()
  endforeach()
  foreach(folder IN LISTS ARGN)
    set(link "${root}/${folder}")
    # A link left by an earlier layout (a whole folder where now only some of it is published)
    # goes first.
    get_filename_component(parent "${link}" DIRECTORY)
    if(IS_SYMLINK "${parent}")
      file(REMOVE "${parent}")
    endif()
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${link}")
      file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
