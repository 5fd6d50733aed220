# The engine's stand-ins as Windows DLLs, from the sources of components/ and common/: the
# services component talsvcmg.dll, the utility library talupi.dll (SQLite inside), the engine
# core taleng.dll and the status texts TALMSG32.dll, with the component registry components.reg
# beside them, which the services component reads to find a component for a binding rule. Where
# the stand-ins ask the system about files, processes and time, the *_windows.cpp files of the
# seam answer in place of the *_posix.cpp ones.
set(TALSETUP_SQLITE_AMALGAMATION "" CACHE PATH "Folder of SQLite's sqlite3.c and sqlite3.h (scripts/windows-sqlite.sh makes it)")
if(NOT EXISTS "${TALSETUP_SQLITE_AMALGAMATION}/sqlite3.c")
  message(FATAL_ERROR "The utility library needs SQLite's amalgamation: set TALSETUP_SQLITE_AMALGAMATION to the folder that scripts/windows-sqlite.sh prints")
endif()

set(components ${TALSETUP_ROOT}/components)

# SQLite as the Linux build has it from Debian, compiled for Windows: its own file, its own
# warnings not ours.
add_library(kstr_sqlite3 STATIC ${TALSETUP_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(kstr_sqlite3 PUBLIC ${TALSETUP_SQLITE_AMALGAMATION})
target_compile_definitions(kstr_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(kstr_sqlite3 PRIVATE -w)

add_library(kstr_settings STATIC ${TALSETUP_ROOT}/common/settings.cpp ${TALSETUP_ROOT}/common/settings_windows.cpp)
target_include_directories(kstr_settings PUBLIC ${TALSETUP_ROOT}/common)

add_library(kstr_engine_common STATIC
  ${components}/common/system_files_windows.cpp
  ${components}/common/data_folder_windows.cpp
  ${components}/common/engine_state.cpp)
target_include_directories(kstr_engine_common PUBLIC ${components}/common)
target_link_libraries(kstr_engine_common PUBLIC kstr_settings)
# windows.h's min and max macros would stand in for std::min and std::max.
target_compile_definitions(kstr_engine_common PUBLIC NOMINMAX)

# Each component's registry line: file;type;version;platform.
set(registry_lines "")

function(talsetup_windows_component target)
  cmake_parse_arguments(ARG "KILL_AT" "FILE;DEF;TYPE;VERSION" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  get_filename_component(base ${ARG_FILE} NAME_WE)
  get_filename_component(extension ${ARG_FILE} EXT)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${extension})
  target_link_libraries(${target} PRIVATE kstr_engine_common)
  # Exported names are the .def file's; the entries' cold parts need no names of their own.
  target_compile_options(${target} PRIVATE -fno-reorder-blocks-and-partition)
  if(ARG_KILL_AT)
    talsetup_link_exports(${target} ${ARG_DEF} KILL_AT)
  else()
    talsetup_link_exports(${target} ${ARG_DEF})
  endif()
  if(ARG_TYPE)
    set(registry_lines "${registry_lines}${ARG_FILE};${ARG_TYPE};${ARG_VERSION};w3\n" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB services_sources CONFIGURE_DEPENDS ${components}/services/*.cpp)
talsetup_windows_component(talsvcmg FILE talsvcmg.dll DEF ${CMAKE_CURRENT_SOURCE_DIR}/talsvcmg.def KILL_AT
  SOURCES ${services_sources})
target_include_directories(talsvcmg PRIVATE ${components}/services)

file(GLOB utility_sources CONFIGURE_DEPENDS ${components}/utility/*.cpp)
# SQLite is linked in here; the Linux build loads it at the catalogue's first use.
list(FILTER utility_sources EXCLUDE REGEX "_posix\\.cpp$")
talsetup_windows_component(talupi FILE talupi.dll DEF ${CMAKE_CURRENT_SOURCE_DIR}/talupi.def TYPE UPI VERSION 3.20
  SOURCES ${utility_sources})
target_link_libraries(talupi PRIVATE kstr_sqlite3)

file(GLOB engine_core_sources CONFIGURE_DEPENDS ${components}/engine_core/*.cpp)
talsetup_windows_component(taleng FILE taleng.dll DEF ${CMAKE_CURRENT_SOURCE_DIR}/taleng.def TYPE ENG VERSION 1.10
  SOURCES ${engine_core_sources})

# TALMSG32.dll: TALSETUP.DLL imports its status-text function by ordinal 4.
file(GLOB status_text_sources CONFIGURE_DEPENDS ${components}/status_text/*.cpp)
talsetup_windows_component(talmsg32 FILE TALMSG32.dll DEF ${CMAKE_CURRENT_SOURCE_DIR}/talmsg32.def KILL_AT
  SOURCES ${status_text_sources})
target_include_directories(talmsg32 PRIVATE ${TALSETUP_ROOT})

file(WRITE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/components.reg "# file;type;version;platform\n${registry_lines}")
