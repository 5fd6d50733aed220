# A component is a shared library installed beside the setup library. Its registry line
# (file;type;version;platform) goes into components.reg of the same folder, which the services
# component reads to find a component for a binding rule.
set(TALSETUP_REGISTRY_LINES "" CACHE INTERNAL "")

function(talsetup_component target)
  cmake_parse_arguments(ARG "" "TYPE;VERSION;PLATFORM" "" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "lib")
  install(TARGETS ${target} LIBRARY DESTINATION ${TALSETUP_INSTALL_DIR})
  if(ARG_TYPE)
    if(NOT ARG_PLATFORM)
      set(ARG_PLATFORM w3)
    endif()
    set(line "lib${target}.so;${ARG_TYPE};${ARG_VERSION};${ARG_PLATFORM}")
    set(TALSETUP_REGISTRY_LINES "${TALSETUP_REGISTRY_LINES}${line}\n" CACHE INTERNAL "")
  endif()
endfunction()

# Writes the registry of every component declared so far; called once, after the components.
function(talsetup_write_registry)
  set(file ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/components.reg)
  file(WRITE ${file} "# file;type;version;platform\n${TALSETUP_REGISTRY_LINES}")
  install(FILES ${file} DESTINATION ${TALSETUP_INSTALL_DIR})
endfunction()
