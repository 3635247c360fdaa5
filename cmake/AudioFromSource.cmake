# libogg, libvorbis (with libvorbisenc and libvorbisfile) and libmpg123 built from Debian's source
# packages, for a target that has no package of them (Windows, WebAssembly): one folder each
# under TAPSCRIBE_AUDIO_SOURCES (libogg, libvorbis, mpg123), as
# scripts/debian-sources.sh fetches them. Gives tapscribe_audio_libs the headers where the
# packages put them and links the static libraries.
#
# From our own source lists, as ZipFromSource.cmake builds zlib: the libraries' own CMake files
# would add their install rules (which the Windows package would pick up), tests and options.
# Each config.h comes from the library's own template, filled in here.
enable_language(C)
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  enable_language(ASM)
endif()
include(CheckCSourceCompiles)
include(CheckFunctionExists)
include(CheckIncludeFile)
include(CheckSymbolExists)

# What the templates ask about the system, checked once for all of them: HAVE_STDINT_H and the
# like, in the cache.
function(tapscribe_audio_checks)
  foreach(header byteswap.h dirent.h endian.h inttypes.h io.h limits.h locale.h signal.h stdint.h
      stdlib.h string.h strings.h sys/stat.h sys/time.h sys/types.h unistd.h)
    string(MAKE_C_IDENTIFIER "HAVE_${header}" variable)
    string(TOUPPER ${variable} variable)
    check_include_file(${header} ${variable})
  endforeach()
  foreach(function atoll fstat fstat64 gettimeofday gmtime gmtime_r localtime localtime_r lrint
      lrintf lseek open read strerror write)
    string(TOUPPER "HAVE_${function}" variable)
    check_function_exists(${function} ${variable})
  endforeach()
endfunction()

# The width of TYPE, 4 or 8 bytes, into VARIABLE, and into VARIABLE_CODE as a #define line, for
# the templates that take one. Found by compiling alone: emscripten's check_type_size runs a
# program under node, which fails with some versions of node.
function(tapscribe_audio_sizeof type variable)
  foreach(size 4 8)
    check_c_source_compiles("#include <sys/types.h>
      int width[sizeof(${type}) == ${size} ? 1 : -1];
      int main(void) { return 0; }" TAPSCRIBE_AUDIO_${variable}_IS_${size})
    if(TAPSCRIBE_AUDIO_${variable}_IS_${size})
      set(${variable} ${size} PARENT_SCOPE)
      set(${variable}_CODE "#define ${variable} ${size}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${type} is neither 4 nor 8 bytes wide")
endfunction()

# Third-party code, built as it comes: its warnings are not ours to fix.
function(tapscribe_audio_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -w)
endfunction()

# libogg: its one generated header holds the sized integer types.
function(tapscribe_audio_ogg source)
  foreach(header INTTYPES STDINT SYS_TYPES)
    if(HAVE_${header}_H)
      set(INCLUDE_${header}_H 1)
    else()
      set(INCLUDE_${header}_H 0)
    endif()
  endforeach()
  foreach(bits 16 32 64)
    set(SIZE${bits} int${bits}_t)
    set(USIZE${bits} uint${bits}_t)
  endforeach()
  configure_file(${source}/include/ogg/config_types.h.in ${TAPSCRIBE_AUDIO_INCLUDE}/ogg/config_types.h @ONLY)
  tapscribe_audio_library(ogg ${source}/src/bitwise.c ${source}/src/framing.c)
  target_include_directories(ogg SYSTEM PUBLIC ${source}/include ${TAPSCRIBE_AUDIO_INCLUDE})
endfunction()

# libvorbis and the two libraries on top of it, as their Makefile.am splits them. Compiled as
# Debian's package is on Linux, -O2 with the -ffast-math that libvorbis's configure adds for GCC:
# the Windows program then decodes to the same samples as the Linux one. Its encoder still
# differs in a few bytes: MinGW's exp, log, cos and pow round their last bit unlike glibc's.
function(tapscribe_audio_vorbis source)
  set(flags -O2 -ffast-math -fsigned-char)
  set(sources analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp mapping0
    mdct psy registry res0 sharedbook smallft synthesis window)
  list(TRANSFORM sources PREPEND ${source}/lib/)
  list(TRANSFORM sources APPEND .c)
  tapscribe_audio_library(vorbis ${sources})
  target_include_directories(vorbis SYSTEM PUBLIC ${source}/include)
  target_include_directories(vorbis PRIVATE ${source}/lib)
  target_compile_options(vorbis PRIVATE ${flags})
  target_link_libraries(vorbis PUBLIC ogg)
  if(NOT WIN32)
    target_link_libraries(vorbis PUBLIC m)
  endif()
  foreach(library vorbisenc vorbisfile)
    tapscribe_audio_library(${library} ${source}/lib/${library}.c)
    target_include_directories(${library} PRIVATE ${source}/lib)
    target_compile_options(${library} PRIVATE ${flags})
    target_link_libraries(${library} PUBLIC vorbis)
  endforeach()
endfunction()

# libmpg123 alone (no libout123, libsyn123 or programs), configured as mpg123's own
# ports/cmake does by default, without network streams: floating-point synthesis, every output
# format (MPG123_ENC_FLOAT_32 among them), gapless. On 64-bit Windows the decoders that Debian's
# package has on amd64 (x86-64, AVX and generic, chosen at run time for the processor): the same
# samples as on Linux. Elsewhere (WebAssembly) the generic C decoder alone.
#
# Offsets are the target's plain off_t, with no _FILE_OFFSET_BITS: 32 bits on Windows, 64 for
# WebAssembly. mpg123.h then declares the same functions and widths the library has; a user that
# set _FILE_OFFSET_BITS would call the suffixed names (mpg123_seek_64), which fail to link
# rather than mismatch. No song is near 2 GiB.
function(tapscribe_audio_mpg123 source)
  file(STRINGS ${source}/configure.ac init REGEX "^AC_INIT")
  string(REGEX REPLACE ".*\\[mpg123\\], \\[([0-9.]+)\\].*" "\\1" PACKAGE_VERSION "${init}")
  file(STRINGS ${source}/configure.ac api REGEX "^API_VERSION=")
  string(REGEX REPLACE "API_VERSION=" "" API_VERSION "${api}")
  set(PROJECT_NAME mpg123)
  set(PROJECT_VERSION ${PACKAGE_VERSION})
  set(INCLUDE_STDLIB_H "#include <stdlib.h>")
  set(INCLUDE_SYS_TYPE_H "#include <sys/types.h>")
  set(BUILD_NO_LARGENAME 0)
  set(ACCURATE_ROUNDING ON)
  set(CCALIGN ON)
  set(ASMALIGN_BALIGN ON) # GNU as, for the x86-64 decoders
  set(FRAME_INDEX ON)
  set(WITH_SEEKTABLE 1000)
  set(GAPLESS ON)
  set(IEEE_FLOAT ON)
  set(USE_NEW_HUFFTABLE ON)
  tapscribe_audio_sizeof(long SIZEOF_LONG)
  tapscribe_audio_sizeof(off_t SIZEOF_OFF_T)
  # mpg123's Windows code is written for the UTF-16 system calls alone.
  set(WANT_WIN32_UNICODE ${WIN32})
  set(config ${CMAKE_CURRENT_BINARY_DIR}/mpg123-config)
  configure_file(${source}/ports/cmake/src/config.cmake.h.in ${config}/config.h @ONLY)
  configure_file(${source}/src/libmpg123/mpg123.h.in ${TAPSCRIBE_AUDIO_INCLUDE}/mpg123.h @ONLY)
  configure_file(${source}/src/libmpg123/fmt123.h ${TAPSCRIBE_AUDIO_INCLUDE}/fmt123.h COPYONLY)

  set(sources dct64 equalizer feature format frame icy icy2utf8 id3 index layer1 layer2 layer3
    libmpg123 ntom optimize parse readers stringbuf synth synth_8bit synth_real synth_s32 tabinit)
  list(TRANSFORM sources PREPEND ${source}/src/libmpg123/)
  list(TRANSFORM sources APPEND .c)
  tapscribe_audio_library(mpg123 ${sources} ${source}/src/compat/compat.c ${source}/src/compat/compat_str.c)
  target_include_directories(mpg123 SYSTEM PUBLIC ${TAPSCRIBE_AUDIO_INCLUDE})
  target_include_directories(mpg123 PRIVATE ${config} ${source}/src/libmpg123 ${source}/src/compat ${source}/src)
  if(WIN32 AND CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
    set(asm dct36_avx dct36_x86_64 dct64_avx_float dct64_x86_64_float getcpuflags_x86_64
      synth_stereo_avx_accurate synth_stereo_avx_float synth_stereo_avx_s32
      synth_stereo_x86_64_accurate synth_stereo_x86_64_float synth_stereo_x86_64_s32
      synth_x86_64_accurate synth_x86_64_float synth_x86_64_s32)
    list(TRANSFORM asm PREPEND ${source}/src/libmpg123/)
    list(TRANSFORM asm APPEND .S)
    target_sources(mpg123 PRIVATE ${asm} ${source}/src/libmpg123/dither.c)
    target_compile_definitions(mpg123 PRIVATE OPT_MULTI OPT_X86_64 OPT_AVX OPT_GENERIC OPT_GENERIC_DITHER REAL_IS_FLOAT)
  else()
    target_compile_definitions(mpg123 PRIVATE OPT_GENERIC REAL_IS_FLOAT)
  endif()
  if(WIN32)
    target_link_libraries(mpg123 PUBLIC shlwapi)
  else()
    target_link_libraries(mpg123 PUBLIC m)
  endif()
endfunction()

foreach(proof libogg/src/framing.c libvorbis/lib/vorbisenc.c mpg123/src/libmpg123/mpg123.h.in)
  if(NOT EXISTS ${TAPSCRIBE_AUDIO_SOURCES}/${proof})
    message(FATAL_ERROR "TAPSCRIBE_AUDIO_SOURCES: no ${proof} in ${TAPSCRIBE_AUDIO_SOURCES}")
  endif()
endforeach()
set(TAPSCRIBE_AUDIO_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/audio-include)
tapscribe_audio_checks()
tapscribe_audio_ogg(${TAPSCRIBE_AUDIO_SOURCES}/libogg)
tapscribe_audio_vorbis(${TAPSCRIBE_AUDIO_SOURCES}/libvorbis)
tapscribe_audio_mpg123(${TAPSCRIBE_AUDIO_SOURCES}/mpg123)

target_link_libraries(tapscribe_audio_libs INTERFACE mpg123 vorbisfile vorbisenc vorbis ogg)
unset(TAPSCRIBE_AUDIO_INCLUDE)
unset(proof)
