# The Debian layout builds with Debian's own flags, as dpkg-buildflags gives them (hardening, and
# immediate binding as Debian's ODBC driver packages have it), after any flags given, so that the
# recipe of the README makes the same package as scripts/package-test.sh. The tools' fixed address
# (cmake/IodbcHost.cmake) is kept: their own -no-pie comes after these.
# TALSETUP_DPKG_BUILDFLAGS=OFF leaves them out; a system without dpkg-buildflags has none to add.
option(TALSETUP_DPKG_BUILDFLAGS "With TALSETUP_DEBIAN_LAYOUT: build with the flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(NOT TALSETUP_DPKG_BUILDFLAGS OR NOT DPKG_BUILDFLAGS_PROGRAM)
  return()
endif()

function(talsetup_dpkg_build_flag name result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
                          ${DPKG_BUILDFLAGS_PROGRAM} --get ${name}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed (TALSETUP_DPKG_BUILDFLAGS=OFF builds without)")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

talsetup_dpkg_build_flag(CPPFLAGS dpkg_cppflags)
talsetup_dpkg_build_flag(CFLAGS dpkg_cflags)
talsetup_dpkg_build_flag(CXXFLAGS dpkg_cxxflags)
talsetup_dpkg_build_flag(LDFLAGS dpkg_ldflags)
string(APPEND CMAKE_C_FLAGS " ${dpkg_cppflags} ${dpkg_cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${dpkg_cppflags} ${dpkg_cxxflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${dpkg_ldflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${dpkg_ldflags}")
message(STATUS "Debian layout: built with the flags of dpkg-buildflags")
