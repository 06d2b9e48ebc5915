# The Debian package of a Linux build (`cpack -G DEB`) and the install
# rules it is made from: the programs, their manual pages, the package's
# documents and the examples of a nightly run by systemd. Included at the
# end of CMakeLists.txt by the hosts whose package it is (cmake/hosts/posix.cmake).
install(TARGETS kavro velsor kavro-view kavro-mkboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${kavro_installed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documents: the licence as Debian's copyright file, the
# changelog (compressed as Debian keeps it), the README with the sysop's
# pages it links and its picture, the examples of a nightly run by
# systemd, and the package checker's overrides with their reasons.
set(kavro_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
# The pages are those the README links, read from it at configure time.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md kavro_readme)
string(REGEX MATCHALL "\\(docs/[A-Za-z0-9._/-]+[)#]" kavro_sysop_links "${kavro_readme}")
set(kavro_sysop_pages)
foreach(link ${kavro_sysop_links})
  string(REGEX REPLACE "^\\((.*)[)#]$" "\\1" page "${link}")
  list(APPEND kavro_sysop_pages ${page})
endforeach()
list(REMOVE_DUPLICATES kavro_sysop_pages)
if(KAVRO_GZIP)
  set(kavro_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${kavro_changelog}
    COMMAND ${KAVRO_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${kavro_changelog}
    DEPENDS packaging/changelog VERBATIM)
  add_custom_target(kavro_changelog ALL DEPENDS ${kavro_changelog})
endif()
install(FILES packaging/copyright ${kavro_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${kavro_sysop_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The services name the program where this install puts it: the prefix is
# known only when installing (cpack installs under /usr, `cmake --install
# --prefix DIR` under DIR), so they are made then.
set(kavro_units_dir ${PROJECT_BINARY_DIR}/units)
install(CODE "
  set(KAVRO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  foreach(unit kavro.service kavro@.service)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/examples/\${unit}.in ${kavro_units_dir}/\${unit} @ONLY)
  endforeach()")
install(FILES ${kavro_units_dir}/kavro.service ${kavro_units_dir}/kavro@.service
  packaging/examples/kavro.timer packaging/examples/kavro@.timer packaging/examples/kavro-request@.path
  packaging/examples/board.conf
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Debian's package checker reads its overrides from /usr/share/lintian
# only: they go into the package, not into an install elsewhere.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL /usr)
    file(INSTALL ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
      DESTINATION \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kavro)
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The kavro developers <kavro@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The kavro developers <kavro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top ten downloads bulletin for Telegard BBS boards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "kavro and velsor read a Telegard board's configuration, file area table,
file lists and description files, find the ten most downloaded files and
write a colour-coded bulletin for the board's callers; kavro keeps the
conventions of DOS, velsor those of OS/2. kavro-view shows a bulletin as
callers see it and writes it as a web page and a PNG picture.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps reads the dependencies off the programs from the libraries
# that dpkg installed for the build machine; a cross build has none of the
# target's and names them by hand: the C library of the cross compilers'
# release (Debian 12), whose newest symbols the programs use.
find_program(KAVRO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libgcc-s1 (>= 3.5), libstdc++6 (>= 12)")
elseif(KAVRO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  if(kavro_png)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libansilove1 (>= 1.3)")
  endif()
endif()
include(CPack)
