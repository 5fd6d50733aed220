# Module-definition (.def) files are written with the 32-bit stdcall names ("ConfigDSN@16"). A
# plain line exports the plain name: the i686 link removes the "@16" (--kill-at). An alias line
# ("_DBUStart@4 = DBUStart@4") exports the name on its left as it stands, on both architectures.
# The x86_64 build, whose symbols carry no decoration, gets a copy without the "@16" of each
# symbol.

# Sets <out_var> to the .def file for this architecture.
function(talsetup_module_definition def out_var)
  get_filename_component(name ${def} NAME)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(${out_var} ${def} PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${def} lines)
  set(text "")
  foreach(line IN LISTS lines)
    # The symbol loses its "@12"; an ordinal (" @4") stands after a blank and stays.
    if(line MATCHES "^([^=]*=)(.*)$")
      set(exported "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" symbol "${CMAKE_MATCH_2}")
      set(line "${exported}${symbol}")
    else()
      string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" line "${line}")
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  set(plain ${CMAKE_BINARY_DIR}/defs/${name})
  file(WRITE ${plain} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${out_var} ${plain} PARENT_SCOPE)
endfunction()

# Links the DLL <target> with the exports of <def>, and nothing else exported. KILL_AT: the
# plain lines export plain names (a .def of aliases keeps the names it gives).
function(talsetup_link_exports target def)
  cmake_parse_arguments(ARG "KILL_AT" "" "" ${ARGN})
  talsetup_module_definition(${def} arch_def)
  target_sources(${target} PRIVATE ${arch_def})
  if(ARG_KILL_AT AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--kill-at)
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${arch_def})
endfunction()
