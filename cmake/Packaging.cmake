# Install rules and the Debian package; for Windows, the ZIP package.
#
#   cmake --build <build> --target tapscribe
#   cmake --install <build> [--prefix <dir>]    the program, its manual page, its bash completion
#   cpack --config <build>/CPackConfig.cmake    the Debian package, from what was built
#                                               (Windows: tapscribe-<version>-win64.zip)
include(GNUInstallDirs)

# Installing and packaging take what was built and build nothing themselves, so that
# `cpack` packages the program without compiling the tests of the build it reads.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME tapscribe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

if(WIN32)
  # One folder to unpack anywhere: the program, the README and the manual as a plain text page
  # (with CR LF line ends, as Windows editors expect), since Windows has no man.
  set(manual ${PROJECT_BINARY_DIR}/tapscribe.txt)
  add_custom_command(OUTPUT ${manual}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/manual-as-text.sh ${PROJECT_SOURCE_DIR}/doc/tapscribe.1 ${manual}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/tapscribe.1
    COMMENT "Manual as text")
  add_custom_target(manual_text ALL DEPENDS ${manual})
  install(TARGETS tapscribe RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${manual} DESTINATION .)
  set(CPACK_PACKAGE_FILE_NAME tapscribe-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

install(TARGETS tapscribe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/tapscribe.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The folder that bash-completion searches on demand, by command name.
install(FILES ${PROJECT_SOURCE_DIR}/completion/tapscribe
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_PACKAGE_VENDOR "tapscribe developers")
set(CPACK_PACKAGE_CONTACT "tapscribe developers <tapscribe@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert osu!mania beatmaps into BMS charts")
set(CPACK_PACKAGE_DESCRIPTION
    "tapscribe reads one osu!mania beatmap (.osu) and writes one BMS chart (.bms)\n\
that plays in time in a BMS player: tempo changes and meters, the song, key\n\
sounds and background sounds, the background picture and video, notes and\n\
long notes. Columns map to BMS key channels by an explicit list or a preset\n\
layout; the timing points can be replaced by one fixed tempo.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program prints "v0.0.1-alpha"; "~" sorts a pre-release before the release itself.
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}~alpha")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
find_program(TAPSCRIBE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAPSCRIBE_DPKG_SHLIBDEPS)
  # Depends: computed from the libraries the binary links against.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libboost-program-options${Boost_VERSION_MAJOR}.${Boost_VERSION_MINOR}.${Boost_VERSION_PATCH}, libstdc++6, libgcc-s1, libc6")
endif()

set(CPACK_GENERATOR DEB)
include(CPack)
