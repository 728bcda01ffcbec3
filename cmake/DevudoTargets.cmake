# Helpers shared by the build files.

set(DEVUDO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

# devudo_add_core(name sources sanitize): the portable core as a static library.
function(devudo_add_core name sources sanitize)
  add_library(${name} STATIC ${sources})
  # Compiled a few files to a unit: the standard headers are parsed once per
  # unit instead of once per file. Names private to a file must therefore be
  # unique across the library.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ZLIB::ZLIB)
  if(sanitize AND NOT WIN32)
    target_compile_options(${name} PUBLIC ${DEVUDO_SANITIZER_FLAGS})
    target_link_options(${name} PUBLIC ${DEVUDO_SANITIZER_FLAGS})
  endif()
endfunction()
