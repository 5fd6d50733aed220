# libtalsetup.so: the subsystems' objects, the compiled resources and the module entry of the
# platform layer. The same objects (without the module entry) form talsetup_parts, the static
# archive that the unit tests link to reach the library's internal functions.
set(TALSETUP_PART_TARGETS talsetup_core talsetup_dialogs talsetup_engine talsetup_loader talsetup_installer
  talsetup_driver_manager talsetup_resources)
foreach(part ${TALSETUP_PART_TARGETS} talwin_module_entry talmsg32)
  if(NOT TARGET ${part})
    message(FATAL_ERROR "The setup library needs ${part}, which no folder of the build defines")
  endif()
endforeach()

set(part_objects "")
foreach(part ${TALSETUP_PART_TARGETS})
  list(APPEND part_objects $<TARGET_OBJECTS:${part}>)
endforeach()

add_library(talsetup_parts STATIC ${part_objects})
target_link_libraries(talsetup_parts PUBLIC ${TALSETUP_PART_TARGETS} talmsg32)

add_library(talsetup SHARED ${part_objects} $<TARGET_OBJECTS:talwin_module_entry>)
target_link_libraries(talsetup PRIVATE ${TALSETUP_PART_TARGETS} talwin32 talmsg32)
target_link_options(talsetup PRIVATE
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/core/talsetup.map -Wl,--no-undefined)
set_target_properties(talsetup PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/core/talsetup.map)
# The installer loads it into C programs for each request.
talsetup_private_cxx_runtime(talsetup)
install(TARGETS talsetup talwin32 LIBRARY DESTINATION ${TALSETUP_INSTALL_DIR})
