# Module-definition (.def) files are written with the 32-bit stdcall names ("ConfigDSN@16"):
# the i686 link removes the "@16" from the exported name (--kill-at), and the x86_64 build, whose
# names carry no decoration, gets a copy without it.

# Sets <out_var> to the .def file for this architecture.
function(talsetup_module_definition def out_var)
  get_filename_component(name ${def} NAME)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(${out_var} ${def} PARENT_SCOPE)
    return()
  endif()
  file(READ ${def} text)
  # "Name@12" loses its "@12"; an ordinal (" @4") stands after a blank and stays.
  string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" text "${text}")
  set(plain ${CMAKE_BINARY_DIR}/defs/${name})
  file(WRITE ${plain} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${out_var} ${plain} PARENT_SCOPE)
endfunction()

# An import library <target> (an imported static library) for the DLL that <def> describes,
# made with dlltool.
function(talsetup_import_library target def)
  talsetup_module_definition(${def} arch_def)
  set(library ${CMAKE_BINARY_DIR}/import/lib${target}.a)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/import
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${arch_def} --output-lib ${library}
    DEPENDS ${arch_def}
    COMMENT "Import library ${target} from ${def}"
    VERBATIM)
  add_custom_target(${target}_import DEPENDS ${library})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
  add_dependencies(${target} ${target}_import)
endfunction()

# Links the DLL <target> with the exports of <def>, and nothing else exported.
function(talsetup_link_exports target def)
  talsetup_module_definition(${def} arch_def)
  target_sources(${target} PRIVATE ${arch_def})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--kill-at)
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${arch_def})
endfunction()
