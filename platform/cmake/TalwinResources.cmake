# talwin_compile_resources(<target> <script.rc> [INCLUDE_DIRS <dir>...])
#
# Compiles a resource script into an OBJECT library <target> that defines the module's
# resource table, gModuleResources (hidden), for the layer's LoadStringA and its dialogs.
function(talwin_compile_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
  get_filename_component(script ${script} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  set(include_args "")
  foreach(dir ${ARG_INCLUDE_DIRS})
    list(APPEND include_args -I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND talwin_rc2cpp ${script} -o ${output} --depfile ${depfile} ${include_args}
    DEPENDS talwin_rc2cpp ${script}
    DEPFILE ${depfile}
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  add_library(${target} OBJECT ${output})
  target_link_libraries(${target} PUBLIC talwin32)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
