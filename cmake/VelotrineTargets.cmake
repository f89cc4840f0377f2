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
# an include of a higher layer, a Core file including Features/..., does not compile.
function(velotrine_include_root target)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "${root}/${folder}")
      file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
