# embed_file(TARGET target FILE input FUNCTION name HEADER header)
# Compiles a file into the target as `std::string_view name()`, declared in `header`.
function(embed_file)
  cmake_parse_arguments(ARG "" "TARGET;FILE;FUNCTION;HEADER" "" ${ARGN})
  # Named after the target too: two targets that embed the same file each get a source of their own.
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_${ARG_FUNCTION}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${ARG_FILE}" "-DOUTPUT=${output}"
            "-DFUNCTION=${ARG_FUNCTION}" "-DHEADER=${ARG_HEADER}"
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFileScript.cmake"
    DEPENDS "${ARG_FILE}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFileScript.cmake"
    COMMENT "Embedding ${ARG_FILE} in ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${output}")
endfunction()
