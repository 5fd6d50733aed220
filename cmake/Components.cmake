# A component is a shared library installed beside the setup library. Its registry line
# (file;type;version;platform) goes into components.reg of the same folder, which the services
# component reads to find a component for a binding rule.
set_property(GLOBAL PROPERTY TALSETUP_REGISTRY_LINES "")

# Links the parts of the C++ run-time that `target` uses into it, hidden, and drops every
# shared library it names but does not use: a C program that loads it, or the program itself
# at its start, then maps and relocates no libstdc++ for it. Sanitized and fuzzing builds keep
# the shared run-time that the sanitizers expect.
function(talsetup_private_cxx_runtime target)
  if(NOT TALSETUP_SANITIZE AND NOT TALSETUP_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--as-needed -Wl,--gc-sections)
  endif()
endfunction()

function(talsetup_component target)
  cmake_parse_arguments(ARG "" "TYPE;VERSION;PLATFORM" "" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "lib")
  # Exported names carry an asm label; a split-off cold part of such a function would get a
  # name the assembler refuses.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-reorder-blocks-and-partition>)
  # A component is loaded into C programs (isql, an installer script) that have no C++ run-time
  # of their own.
  talsetup_private_cxx_runtime(${target})
  # Components need only the system's libraries and find each other by full path: no run path,
  # in the build tree or installed, so that loading one searches no folder of ours first.
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON INSTALL_RPATH "")
  install(TARGETS ${target} LIBRARY DESTINATION ${TALSETUP_INSTALL_DIR})
  if(ARG_TYPE)
    if(NOT ARG_PLATFORM)
      set(ARG_PLATFORM w3)
    endif()
    set_property(GLOBAL APPEND PROPERTY TALSETUP_REGISTRY_LINES
      "lib${target}.so|${ARG_TYPE}|${ARG_VERSION}|${ARG_PLATFORM}")
  endif()
endfunction()

# Writes the registry of every component declared so far; called once, after the components.
function(talsetup_write_registry)
  set(file ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/components.reg)
  get_property(lines GLOBAL PROPERTY TALSETUP_REGISTRY_LINES)
  list(JOIN lines "\n" text)
  string(REPLACE "|" ";" text "${text}")
  file(WRITE ${file} "# file;type;version;platform\n${text}\n")
  install(FILES ${file} DESTINATION ${TALSETUP_INSTALL_DIR})
endfunction()
