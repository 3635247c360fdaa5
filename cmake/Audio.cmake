# The audio libraries behind the song previews: libmpg123 reads MP3 (the format of most osu!
# songs), libvorbisfile reads Ogg Vorbis, and libvorbisenc writes the previews as Ogg Vorbis, which
# every player and browser plays. Each is the reference library of its format, maintained for
# decades and packaged by Debian. WAV, a table of chunks, is read by audio/WavLayout.cpp itself.
# Gives the target tapscribe_audio_libs, whose users include <mpg123.h>, <vorbis/vorbisfile.h>
# and <vorbis/vorbisenc.h>.
# On Linux: Debian's -dev packages (static where Debian ships the archive). Elsewhere, with
# TAPSCRIBE_AUDIO_SOURCES set: built from Debian's source packages under that folder.
set(TAPSCRIBE_AUDIO_SOURCES "" CACHE PATH "Build the audio libraries from the Debian sources in this folder")

add_library(tapscribe_audio_libs INTERFACE)
if(TAPSCRIBE_AUDIO_SOURCES)
  include(${CMAKE_CURRENT_LIST_DIR}/AudioFromSource.cmake)
else()
  find_path(TAPSCRIBE_MPG123_INCLUDE mpg123.h REQUIRED)
  find_path(TAPSCRIBE_VORBIS_INCLUDE vorbis/vorbisenc.h REQUIRED)
  find_library(TAPSCRIBE_MPG123_LIBRARY NAMES mpg123 REQUIRED)
  find_library(TAPSCRIBE_VORBISFILE_LIBRARY NAMES libvorbisfile.a vorbisfile REQUIRED)
  find_library(TAPSCRIBE_VORBISENC_LIBRARY NAMES libvorbisenc.a vorbisenc REQUIRED)
  find_library(TAPSCRIBE_VORBIS_LIBRARY NAMES libvorbis.a vorbis REQUIRED)
  find_library(TAPSCRIBE_OGG_LIBRARY NAMES libogg.a ogg REQUIRED)
  target_include_directories(tapscribe_audio_libs SYSTEM INTERFACE
    ${TAPSCRIBE_MPG123_INCLUDE} ${TAPSCRIBE_VORBIS_INCLUDE})
  target_link_libraries(tapscribe_audio_libs INTERFACE
    ${TAPSCRIBE_MPG123_LIBRARY} ${TAPSCRIBE_VORBISFILE_LIBRARY}
    ${TAPSCRIBE_VORBISENC_LIBRARY} ${TAPSCRIBE_VORBIS_LIBRARY} ${TAPSCRIBE_OGG_LIBRARY} m)
endif()
