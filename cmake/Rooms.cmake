# room_headers(target PUBLIC globs... PRIVATE globs... ALSO targets...)
# What a room's target lets others include. Each target gets include folders of its own, filled
# with links to the headers it may reach, laid out as in the source tree so that includes keep
# their paths from the root: its neutral headers in the folder that it shows to the targets that
# link it, its backends and private helpers in one that only its own targets (itself and those
# given after ALSO) see. An include that runs up, or into another room's backend, finds nothing.
function(room_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE;ALSO")
  foreach(scope IN ITEMS PUBLIC PRIVATE)
    string(TOLOWER "${scope}" kind)
    set(root "${PROJECT_BINARY_DIR}/rooms/${target}/${kind}")
    # Made anew on each configure, so that a header moved or removed is gone here too.
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    foreach(pattern IN LISTS arg_${scope})
      file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${pattern}")
      foreach(header IN LISTS headers)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${header}")
        cmake_path(GET relative PARENT_PATH folder)
        file(MAKE_DIRECTORY "${root}/${folder}")
        file(CREATE_LINK "${header}" "${root}/${relative}" SYMBOLIC)
      endforeach()
    endforeach()
    target_include_directories(${target} ${scope} "${root}")
    foreach(other IN LISTS arg_ALSO)
      target_include_directories(${other} PRIVATE "${root}")
    endforeach()
  endforeach()
endfunction()
