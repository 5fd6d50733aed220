# talclidr.dll: the engine's client driver "Kestrine ODBC Client Interface" as a Windows ODBC
# driver, from the sources of components/client_driver. A Windows Driver Manager loads it from the
# Driver value of its ODBCINST.INI key; it reads its data sources through odbccp32.dll and finds
# the engine's components in its own folder. The *_windows.cpp files answer in place of the
# *_posix.cpp ones.
file(GLOB client_driver_sources CONFIGURE_DEPENDS ${components}/client_driver/*.cpp)
list(FILTER client_driver_sources EXCLUDE REGEX "_posix\\.cpp$")
add_library(talclidr SHARED ${client_driver_sources})
set_target_properties(talclidr PROPERTIES PREFIX "" OUTPUT_NAME talclidr SUFFIX ".dll")
target_include_directories(talclidr PRIVATE ${components}/common)
# Windows' ODBC headers come after windows.h, with the ODBC 3.80 values that the driver answers
# with (windows/include/odbc_windows.h).
target_compile_options(talclidr PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/include/odbc_windows.h)
target_compile_definitions(talclidr PRIVATE NOMINMAX)
target_link_libraries(talclidr PRIVATE kstr_settings odbccp32)
talsetup_link_exports(talclidr ${CMAKE_CURRENT_SOURCE_DIR}/talclidr.def KILL_AT)
