# zlib and minizip (zlib's contrib/minizip) built from a zlib source tree, for a target that has
# no package of them (Windows): Debian's zlib source package, as scripts/build-windows.sh fetches
# it. Gives tapscribe_zip the headers where the packages put them, <minizip/unzip.h> and
# <minizip/zip.h> beside <zlib.h>, and links both libraries.
#
# No defines for any target: ioapi.c calls fopen64, fseeko64 and ftello64, which MinGW-w64
# declares with 64-bit offsets and emscripten maps to its fopen, fseeko and ftello, 64-bit too.
# USE_FILE32API would seek with a long instead, 32 bits on Windows: no archive past 2 GiB.
enable_language(C)
set(source ${TAPSCRIBE_ZLIB_SOURCE})
if(NOT EXISTS ${source}/zlib.h OR NOT EXISTS ${source}/contrib/minizip/unzip.c)
  message(FATAL_ERROR "TAPSCRIBE_ZLIB_SOURCE: no zlib source tree with contrib/minizip at ${source}")
endif()

# The public headers, laid out as the packages install them: unzip.h and zip.h include
# "ioapi.h" from beside them and "zlib.h" from the include path.
set(zip_include ${CMAKE_CURRENT_BINARY_DIR}/zip-include)
foreach(header zlib.h zconf.h)
  configure_file(${source}/${header} ${zip_include}/${header} COPYONLY)
endforeach()
foreach(header unzip.h zip.h ioapi.h)
  configure_file(${source}/contrib/minizip/${header} ${zip_include}/minizip/${header} COPYONLY)
endforeach()

# zlib without its gz* file functions, which nothing here uses.
set(sources adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM sources PREPEND ${source}/)
list(TRANSFORM sources APPEND .c)
add_library(zlib STATIC ${sources})
target_include_directories(zlib SYSTEM PUBLIC ${zip_include})

# minizip's library alone: without iowin32.c, Windows' own file functions, a second path for one
# system; without minizip's programs.
add_library(minizip STATIC
  ${source}/contrib/minizip/unzip.c ${source}/contrib/minizip/zip.c ${source}/contrib/minizip/ioapi.c)
target_link_libraries(minizip PUBLIC zlib)

# Third-party code, built as it comes: its warnings are not ours to fix.
target_compile_options(zlib PRIVATE -w)
target_compile_options(minizip PRIVATE -w)

target_link_libraries(tapscribe_zip INTERFACE minizip zlib)
unset(zip_include)
unset(sources)
unset(source)
