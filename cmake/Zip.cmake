# The zip reader behind the song mode: minizip, the unzip code that ships with zlib. Gives the
# target tapscribe_zip, whose users include <minizip/unzip.h>.
# On Linux: Debian's libminizip-dev and zlib1g-dev, linked in. Elsewhere, with
# TAPSCRIBE_ZLIB_SOURCE set: zlib and minizip built from that zlib source tree.
set(TAPSCRIBE_ZLIB_SOURCE "" CACHE PATH "Build zlib and minizip from this zlib source tree")

add_library(tapscribe_zip INTERFACE)
if(TAPSCRIBE_ZLIB_SOURCE)
  include(${CMAKE_CURRENT_LIST_DIR}/ZipFromSource.cmake)
else()
  find_path(TAPSCRIBE_MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
  find_library(TAPSCRIBE_MINIZIP_LIBRARY NAMES libminizip.a minizip REQUIRED)
  find_package(ZLIB REQUIRED)
  target_include_directories(tapscribe_zip SYSTEM INTERFACE ${TAPSCRIBE_MINIZIP_INCLUDE})
  target_link_libraries(tapscribe_zip INTERFACE ${TAPSCRIBE_MINIZIP_LIBRARY} ZLIB::ZLIB)
endif()
