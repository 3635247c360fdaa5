# fast_float, which reads numbers, and {fmt}, which writes them: header-only libraries from
# Debian's libfast-float-dev and libfmt-dev, the same code on every system (the C++ library of
# emscripten has no from_chars or to_chars for doubles). Only their own folders are copied into
# the build tree, so that a cross compiler (MinGW, emscripten) reaches them without the build
# machine's whole /usr/include. Gives the target tapscribe_header_libraries.
set(TAPSCRIBE_HEADER_LIBRARIES_FROM /usr/include CACHE PATH "The folder that holds fast_float/ and fmt/")

set(header_libraries ${CMAKE_CURRENT_BINARY_DIR}/header-libraries)
foreach(library fast_float fmt)
  if(NOT EXISTS ${TAPSCRIBE_HEADER_LIBRARIES_FROM}/${library})
    message(FATAL_ERROR "No ${library}/ in ${TAPSCRIBE_HEADER_LIBRARIES_FROM}: install libfast-float-dev and libfmt-dev (scripts/install-deps.sh)")
  endif()
  file(COPY ${TAPSCRIBE_HEADER_LIBRARIES_FROM}/${library} DESTINATION ${header_libraries})
endforeach()

add_library(tapscribe_header_libraries INTERFACE)
target_include_directories(tapscribe_header_libraries SYSTEM INTERFACE ${header_libraries})
# {fmt} compiled into the code that includes it, as fast_float is: no library to link anywhere.
target_compile_definitions(tapscribe_header_libraries INTERFACE FMT_HEADER_ONLY)
unset(header_libraries)
