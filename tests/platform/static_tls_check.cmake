# Fails when code of the platform layer reaches thread-local storage through a dynamic model
# (general or local dynamic, TLS descriptors): every such access goes through __tls_get_addr
# to a block on the heap, the one the leak checker cannot bound (platform/CMakeLists.txt).
# Run with -DREADELF=<readelf> -DOBJECTS=<objects and archives, separated by |>.
string(REPLACE "|" ";" objects "${OBJECTS}")
if(NOT READELF)
  message(FATAL_ERROR "no readelf to read the layer's objects with")
endif()
if(NOT objects)
  message(FATAL_ERROR "no objects of the layer to look at")
endif()
set(dynamic_models "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${READELF}" -rW "${object}" OUTPUT_VARIABLE relocations
                  ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${object}: ${errors}")
  endif()
  # x86-64 TLSGD/TLSLD, i386 TLS_GD/TLS_LDM, AArch64 and others TLSGD_*/TLSLD_*/TLSDESC_*.
  string(REGEX MATCHALL "R_[A-Z0-9_]*(TLS_?GD|TLS_?LD|TLS_?DESC)[A-Z0-9_]*" found "${relocations}")
  if(found)
    list(REMOVE_DUPLICATES found)
    string(APPEND dynamic_models "  ${object}: ${found}\n")
  endif()
endforeach()
if(dynamic_models)
  message(FATAL_ERROR "thread-local storage of the layer reached through __tls_get_addr:\n${dynamic_models}")
endif()
