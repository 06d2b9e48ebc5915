# The download of a freestanding host's program (cmake/hosts/dos.cmake,
# cmake/hosts/os2.cmake): ZIP, made in the build's package/, with the
# program NAME.EXE, its manual MANUAL as NAME.TXT and the licence as
# LICENSE.TXT, the texts with CR LF line ends and every name 8.3, as DOS
# and OS/2 want them; built by the target TARGET.
find_program(KAVRO_SED sed REQUIRED)
function(kavro_freestanding_zip target name zip manual)
  set(dir ${PROJECT_BINARY_DIR}/package)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/${name}.EXE ${dir}/${name}.EXE
    COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${manual} > ${dir}/${name}.TXT
    COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${dir}/LICENSE.TXT
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${dir} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip
            ${name}.EXE ${name}.TXT LICENSE.TXT
    DEPENDS ${name} ${PROJECT_BINARY_DIR}/${name}.EXE ${manual} ${PROJECT_SOURCE_DIR}/LICENSE
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${zip})
endfunction()
