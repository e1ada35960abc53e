# Fails when a room of the application module includes from another feature's room.
#
#   cmake -DSOURCE_DIR=<checkout> -P check-feature-rooms.cmake
#
# Every folder of Orvane_Quil/ other than api/, components/ and shell/ is a feature room: it may
# include api/, components/, kit/ and itself. components/ is shared by the rooms and may include
# api/, kit/ and itself. shell/ builds everything and may include anything, so it is not checked.
# An include is followed to the file it names, as the compiler's include roots find it (the
# including file's folder, Orvane_Quil/, Orvane_Quil/api/ and the checkout), however the path is
# spelled ("menu/…", "../menu/…", <menu/…>); forms' generated ui_*.h headers and moc output are
# the room's own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/include-resolving.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=… -P check-feature-rooms.cmake")
endif()

set(app ${SOURCE_DIR}/Orvane_Quil)
set(shared api components shell)
file(GLOB entries RELATIVE ${app} ${app}/*)
set(features "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${app}/${entry} AND NOT entry IN_LIST shared)
    list(APPEND features ${entry})
  endif()
endforeach()
if(NOT features)
  message(FATAL_ERROR "no feature rooms under ${app}")
endif()

file(REAL_PATH ${app} appPath)
file(REAL_PATH ${SOURCE_DIR}/kit kitPath)
set(problems "")

# room: folder under Orvane_Quil/; allowed: rooms of Orvane_Quil/ it may include besides kit/.
function(check_room room allowed)
  list(JOIN allowed ", " allowedText)
  file(GLOB_RECURSE files ${app}/${room}/*.cpp ${app}/${room}/*.h)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    get_filename_component(here ${file} DIRECTORY)
    read_includes(${file} includes)
    foreach(include ${includes})
      string(REGEX REPLACE "^[a-z]+:" "" header "${include}")
      if(include MATCHES "^quoted:")
        set(roots ${here} ${app} ${app}/api ${SOURCE_DIR})
      else()
        set(roots ${app} ${app}/api ${SOURCE_DIR})
      endif()
      if(header MATCHES "(^|/)ui_[^/]+\\.h$|\\.moc$|(^|/)moc_")
        continue()
      endif()
      resolve_include(${header} "${roots}" found)
      if(NOT found)
        continue() # a system, Qt or generated header: not a room's
      endif()
      cmake_path(IS_PREFIX kitPath ${found} NORMALIZE inKit)
      if(inKit)
        continue()
      endif()
      cmake_path(IS_PREFIX appPath ${found} NORMALIZE inApp)
      file(RELATIVE_PATH where ${SOURCE_DIR} ${found})
      if(NOT inApp)
        list(APPEND problems "${shown}: includes \"${header}\" (${where}), outside the module and kit/")
        continue()
      endif()
      file(RELATIVE_PATH inside ${appPath} ${found})
      string(REGEX MATCH "^[^/]+" target ${inside})
      if(NOT inside MATCHES "/" OR NOT target IN_LIST allowed)
        list(APPEND problems
             "${shown}: includes \"${header}\" (${where}), but ${room}/ may include only ${allowedText} and kit/")
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

foreach(feature ${features})
  check_room(${feature} "api;components;${feature}")
endforeach()
check_room(components "api;components")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "A room of the application reaches into another feature's room:\n  ${text}")
endif()
list(JOIN features ", " featureText)
message(STATUS "The feature rooms (${featureText}) and components/ include only what they may")
