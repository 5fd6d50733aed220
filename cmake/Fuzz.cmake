# The fuzzing build (TALSETUP_FUZZ): everything is compiled by clang with libFuzzer's coverage
# and with AddressSanitizer and UndefinedBehaviorSanitizer, and the targets in fuzz/ are linked
# with libFuzzer's driver. It lives in a build folder of its own (scripts/fuzz.sh: build-fuzz/).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TALSETUP_FUZZ needs clang (CC=clang-14 CXX=clang++-14): libFuzzer is clang's")
endif()
if(TALSETUP_SANITIZE)
  message(FATAL_ERROR "TALSETUP_FUZZ brings its own sanitizers; leave TALSETUP_SANITIZE off")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)

# Options written for GCC that clang does not know, and the link-time completeness check of the
# shared libraries: with clang the sanitizers' and libFuzzer's run-time live in the fuzzer's
# executable, so a shared library cannot be complete on its own. Taken off every target of the
# build once all are declared, so that the components' own build files stay as they are.
set(TALSETUP_FUZZ_DROPPED_OPTIONS -fno-gnu-unique -fno-reorder-blocks-and-partition -Wl,--no-undefined)

function(talsetup_fuzz_drop_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
      get_target_property(options ${target} ${property})
      if(options)
        list(REMOVE_ITEM options ${TALSETUP_FUZZ_DROPPED_OPTIONS})
        set_target_properties(${target} PROPERTIES ${property} "${options}")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    talsetup_fuzz_drop_options(${subdir})
  endforeach()
endfunction()
