# What every DLL of the Windows build carries as a Windows binary: a version resource (file and
# product version, company, description: Windows Installer picks between two copies of a file by
# its FileVersion), the GUI subsystem, and in a release build no symbols (they are kept beside
# the build in debug/<file>.debug, which the DLL names through its debug link).
set(TALSETUP_COMPANY "Kestrine")
set(TALSETUP_PRODUCT "Kestrine ODBC")
# Four parts, the last one the build number (TALSETUP_BUILD_NUMBER, 0 unless set).
set(TALSETUP_BUILD_NUMBER 0 CACHE STRING "The fourth part of every DLL's file version")
set(TALSETUP_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${TALSETUP_BUILD_NUMBER}")
string(REPLACE "." "," TALSETUP_VERSION_COMMAS "${TALSETUP_VERSION_DOTS}")

set(release_configurations Release RelWithDebInfo MinSizeRel)

function(talsetup_windows_release target description)
  get_target_property(name ${target} OUTPUT_NAME)
  get_target_property(suffix ${target} SUFFIX)
  set(TALSETUP_VERSION_FILE "${name}${suffix}")
  set(TALSETUP_VERSION_INTERNAL "${name}")
  set(TALSETUP_VERSION_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  target_link_options(${target} PRIVATE -Wl,--subsystem,windows)
  # The image version of the PE header, which CMake sets from VERSION.
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  if(CMAKE_BUILD_TYPE IN_LIST release_configurations)
    set(debug ${CMAKE_BINARY_DIR}/debug/${TALSETUP_VERSION_FILE}.debug)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debug
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
      COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
      COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

talsetup_windows_release(talsetup "Kestrine ODBC setup library")
talsetup_windows_release(talsvcmg "Kestrine engine services")
talsetup_windows_release(talupi "Kestrine engine utility library")
talsetup_windows_release(taleng "Kestrine engine core")
talsetup_windows_release(talmsg32 "Kestrine engine status texts")
if(TARGET talclidr)
  talsetup_windows_release(talclidr "Kestrine ODBC Client Interface")
endif()
