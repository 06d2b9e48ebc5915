# The download for Windows users: `cpack -G ZIP` in the Windows build gives
# kavro-VERSION-win64.zip with the four programs side by side, README.txt
# (the Windows guide, packaging/windows/README.txt), LICENSE.txt (the
# licence), both with CR LF line ends, and each manual page as plain text.
find_program(KAVRO_GROFF groff REQUIRED)
find_program(KAVRO_SED sed REQUIRED)

set(kavro_windows_documents)
# CR LF line ends, so that Notepad shows the lines of the text.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/README.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt > ${PROJECT_BINARY_DIR}/package/README.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt VERBATIM)
list(APPEND kavro_windows_documents ${PROJECT_BINARY_DIR}/package/README.txt)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${PROJECT_BINARY_DIR}/package/LICENSE.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)
list(APPEND kavro_windows_documents ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
foreach(page ${kavro_man_pages})
  get_filename_component(program ${page} NAME_WE)
  set(text ${PROJECT_BINARY_DIR}/package/${program}.txt)
  # Plain text: no bold or underline by overstriking, no escape sequences.
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
    COMMAND ${KAVRO_GROFF} -t -man -Tascii -P-cbou ${page} | ${KAVRO_SED} -e "s/$/\\r/" > ${text}
    DEPENDS ${page} VERBATIM)
  list(APPEND kavro_windows_documents ${text})
endforeach()
add_custom_target(kavro_windows_documents ALL DEPENDS ${kavro_windows_documents})

install(TARGETS kavro velsor kavro-view kavro-mkboard RUNTIME DESTINATION .)
install(FILES ${kavro_windows_documents} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kavro-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
