# What the include checks share: reading a file's includes and following one to the file it names.

# Sets <out> to the file's includes in order, each as "quoted:<header>" or "angled:<header>".
function(read_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(found "")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND found "quoted:${CMAKE_MATCH_1}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND found "angled:${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Sets <out> to the real path of the first <root>/<header> that is a file, as a compiler searching
# those roots in order finds it, or to "" when none is.
function(resolve_include header roots out)
  foreach(root ${roots})
    if(EXISTS ${root}/${header} AND NOT IS_DIRECTORY ${root}/${header})
      file(REAL_PATH ${root}/${header} found)
      set(${out} ${found} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
