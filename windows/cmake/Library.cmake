# TALSETUP.DLL: the six folders of the library's own code and its resources. Every source of
# those folders is compiled, so that a file added on Linux is built here too.
set(library_sources "")
foreach(dir core dialogs engine loader installer driver_manager)
  if(NOT IS_DIRECTORY ${TALSETUP_ROOT}/${dir})
    message(FATAL_ERROR "TALSETUP.DLL needs ${dir}/, which the tree does not have")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${TALSETUP_ROOT}/${dir}/*.cpp)
  list(APPEND library_sources ${sources})
endforeach()

add_library(talsetup SHARED
  ${library_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/support/ctl3d.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/engine_modules.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/file_opens.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/status_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/file_keeping.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/talsetup.rc)
set_target_properties(talsetup PROPERTIES PREFIX "" OUTPUT_NAME TALSETUP SUFFIX ".DLL")
target_include_directories(talsetup PRIVATE ${TALSETUP_ROOT} ${CMAKE_CURRENT_SOURCE_DIR}/include)
# windres finds the script's own header beside it.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/talsetup.rc PROPERTIES
  OBJECT_DEPENDS "${TALSETUP_ROOT}/resources/talsetup.rc;${TALSETUP_ROOT}/resources/resource.h")
talsetup_link_exports(talsetup ${CMAKE_CURRENT_SOURCE_DIR}/talsetup.def KILL_AT)
target_link_libraries(talsetup PRIVATE user32 shell32)
