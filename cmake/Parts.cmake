# The setup library's own code is built as object libraries, one per subsystem folder, that are
# put together into libtalsetup.so (and into a static archive for the unit tests). Everything in
# them is hidden; the shared library exports only what its version script names.
function(talsetup_part target)
  add_library(${target} OBJECT ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${ODBC_INCLUDE_DIR})
  target_link_libraries(${target} PUBLIC talwin32)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
