# Fails when the widget-free layers include something with a screen in it.
#
#   cmake -DSOURCE_DIR=<checkout> -DQT_HEADERS=<folder holding QtCore/, QtGui/, …> -P check-widget-free.cmake
#
# kit/core may include Qt's non-GUI modules, the standard library, system libraries and kit/core.
# Orvane_Quil/api may include the same plus its own folder. Neither may include a header of Qt's
# GUI modules (as <QImage>, <QtGui/QImage> or <qimage.h>), nor a file outside its allowed folders
# by a quoted path, however the path is spelled (kit/ui/…, ../ui/…, components/…).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/include-resolving.cmake)

if(NOT SOURCE_DIR OR NOT QT_HEADERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=… -DQT_HEADERS=… -P check-widget-free.cmake")
endif()

# Every module that needs a display or a GUI application object.
set(gui_modules QtGui QtWidgets QtSvg QtSvgWidgets QtMultimedia QtMultimediaWidgets QtOpenGL
                QtOpenGLWidgets QtPdf QtPdfWidgets QtPrintSupport QtQuick QtQml)
set(gui_headers "")
foreach(module ${gui_modules})
  if(IS_DIRECTORY ${QT_HEADERS}/${module})
    file(GLOB names RELATIVE ${QT_HEADERS}/${module} ${QT_HEADERS}/${module}/*)
    list(APPEND gui_headers ${module} ${names})
  endif()
endforeach()
if(NOT "QImage" IN_LIST gui_headers OR NOT "QWidget" IN_LIST gui_headers)
  message(FATAL_ERROR "no Qt GUI headers under ${QT_HEADERS}: cannot tell what to refuse")
endif()

set(problems "")

# layer: folder (relative to SOURCE_DIR); allowed: folders a quoted include may resolve into;
# roots: folders a quoted include is looked up from, as the layer's include roots provide them.
function(check_layer layer allowed roots)
  list(JOIN allowed " or " allowedText)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  if(NOT files)
    message(FATAL_ERROR "no sources under ${layer}")
  endif()
  foreach(file ${files})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    get_filename_component(here ${file} DIRECTORY)
    read_includes(${file} includes)
    foreach(include ${includes})
      string(REGEX REPLACE "^[a-z]+:" "" header "${include}")
      if(include MATCHES "^angled:")
        # <QtGui/QImage> and <QImage> alike: the module folder or the bare name.
        string(REGEX MATCH "^[^/]+" first ${header})
        get_filename_component(name ${header} NAME)
        if(first IN_LIST gui_modules OR (NOT header MATCHES "/" AND name IN_LIST gui_headers))
          list(APPEND problems "${shown}: includes the Qt GUI header <${header}>")
        endif()
      else()
        if(header MATCHES "\\.moc$|^moc_")
          continue()
        endif()
        resolve_include(${header} "${here};${roots}" found)
        if(NOT found)
          list(APPEND problems "${shown}: includes \"${header}\", which is not in ${allowedText}")
          continue()
        endif()
        set(inside FALSE)
        foreach(folder ${allowed})
          file(REAL_PATH ${SOURCE_DIR}/${folder} allowedPath)
          cmake_path(IS_PREFIX allowedPath ${found} NORMALIZE inside)
          if(inside)
            break()
          endif()
        endforeach()
        if(NOT inside)
          file(RELATIVE_PATH where ${SOURCE_DIR} ${found})
          list(APPEND problems "${shown}: includes \"${header}\" (${where}), outside ${allowedText}")
        endif()
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

# The include roots of kit_core and orvane_api: kit/core is reached as "kit/core/…", the API
# layer as "api/…" or by bare name. They are given as folders from which such a path resolves
# (a root whose kit/ holds more than core is fine here: what resolves outside is refused).
check_layer(kit/core "kit/core" "${SOURCE_DIR}")
check_layer(Orvane_Quil/api "kit/core;Orvane_Quil/api" "${SOURCE_DIR};${SOURCE_DIR}/Orvane_Quil;${SOURCE_DIR}/Orvane_Quil/api")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The widget-free layers include GUI code:\n  ${text}")
endif()
list(LENGTH gui_headers count)
message(STATUS "kit/core and Orvane_Quil/api include no GUI header (${count} names refused)")
