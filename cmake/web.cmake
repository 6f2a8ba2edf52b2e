# The web build, configured through emcmake (tools/web.sh does it). The game, its engine and the
# headless runner are compiled to WebAssembly; what runs at build time (the sound synthesis, the
# font subset) has already run on the host, whose content folder is given as SANSHI_HOST_CONTENT.
set(SANSHI_NATIVE OFF CACHE BOOL "" FORCE)
set(SANSHI_TESTS OFF CACHE BOOL "" FORCE)
set(SANSHI_BENCH OFF CACHE BOOL "" FORCE)
set(SANSHI_HOST_CONTENT "" CACHE PATH "The content folder of a host build (levels, pictures, settings, font)")
if(NOT SANSHI_HOST_CONTENT OR NOT EXISTS ${SANSHI_HOST_CONTENT}/config.json)
  message(FATAL_ERROR "The web build takes its content from a host build: -DSANSHI_HOST_CONTENT=DIR")
endif()

# The engine raises and catches exceptions (hooks, level files); the toolchain turns them off
# unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The toolchain's clang 14 warns that its coroutine types live in std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

# The toolchain sees only its own system root. The header-only libraries the engine uses are
# copied from the host into a folder of the build tree that holds nothing else.
set(SANSHI_WEB_PREFIX ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install nlohmann-json3-dev and libstb-dev")
  endif()
  file(COPY /usr/include/${lib} DESTINATION ${SANSHI_WEB_PREFIX})
endforeach()
add_library(sanshi_host_headers INTERFACE)
target_include_directories(sanshi_host_headers SYSTEM INTERFACE ${SANSHI_WEB_PREFIX})
add_library(nlohmann_json::nlohmann_json ALIAS sanshi_host_headers)

# The site is downloaded on every first visit: code built for size, and optimised across the
# libraries at link time (a tenth less WebAssembly).
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto)
