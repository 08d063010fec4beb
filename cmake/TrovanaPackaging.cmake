# The Debian package (cmake --build build --target package -> build/trovana_VERSION_ARCH.deb).
# The programs find their text module and help relative to their own executable, so they live
# together in /usr/lib/trovana with Dll/ and Help/ beside them; /usr/bin holds links to them
# (/proc/self/exe names the file the link points to). The manual pages and the bash completion
# are generated from the programs' --help, so they say what the programs say.
if(TROVANA_SANITIZE OR TROVANA_CORE_ONLY OR NOT TARGET Trovana)
  return()
endif()

set(TROVANA_PACKAGE_MAINTAINER "Quarnel software <trovana@quarnel.example>" CACHE STRING
  "Maintainer field of the Debian package")

find_program(TROVANA_AWK NAMES mawk gawk awk REQUIRED)
find_program(TROVANA_GZIP gzip REQUIRED)

set(pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(from_help ${CMAKE_SOURCE_DIR}/cmake/TrovanaFromHelp.cmake)
file(MAKE_DIRECTORY ${pkg_out})

# trovana_from_help(OUTPUT file TEMPLATE file [PROGRAM target GENERATOR awk] [GZIP])
function(trovana_from_help)
  cmake_parse_arguments(G "GZIP" "OUTPUT;TEMPLATE;PROGRAM;GENERATOR" "" ${ARGN})
  set(args -DTEMPLATE=${G_TEMPLATE} -DOUTPUT=${G_OUTPUT} -DVERSION=${PROJECT_VERSION})
  set(depends ${G_TEMPLATE} ${from_help})
  if(G_PROGRAM)
    list(APPEND args -DPROGRAM=$<TARGET_FILE:${G_PROGRAM}> -DAWK=${TROVANA_AWK}
      -DHELPER=${pkg_src}/help-common.awk -DGENERATOR=${G_GENERATOR})
    list(APPEND depends ${G_PROGRAM} ${pkg_src}/help-common.awk ${G_GENERATOR})
  endif()
  set(outputs ${G_OUTPUT})
  if(G_GZIP)
    list(APPEND args -DGZIP=${TROVANA_GZIP})
    list(APPEND outputs ${G_OUTPUT}.gz)
  endif()
  get_filename_component(name ${G_OUTPUT} NAME)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} ${args} -P ${from_help}
    DEPENDS ${depends}
    COMMENT "Generating ${name}"
    VERBATIM)
endfunction()

trovana_from_help(OUTPUT ${pkg_out}/trovana.1 TEMPLATE ${pkg_src}/man/trovana.1.in GZIP)
trovana_from_help(OUTPUT ${pkg_out}/trovana-cli.1 TEMPLATE ${pkg_src}/man/trovana-cli.1.in
  PROGRAM trovana-cli GENERATOR ${pkg_src}/cli-help-to-roff.awk GZIP)
trovana_from_help(OUTPUT ${pkg_out}/trovana-sim.1 TEMPLATE ${pkg_src}/man/trovana-sim.1.in
  PROGRAM trovana-sim GENERATOR ${pkg_src}/sim-help-to-roff.awk GZIP)
trovana_from_help(OUTPUT ${pkg_out}/trovana-cli TEMPLATE ${pkg_src}/trovana-cli.bash-completion.in
  PROGRAM trovana-cli GENERATOR ${pkg_src}/cli-help-to-completion.awk)
# Debian's changelog of a native package: one entry for this version, dated at configuration
# (or SOURCE_DATE_EPOCH).
string(TIMESTAMP TROVANA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${pkg_src}/changelog.in ${pkg_out}/changelog @ONLY)
add_custom_command(OUTPUT ${pkg_out}/changelog.gz
  COMMAND ${TROVANA_GZIP} -9nkf ${pkg_out}/changelog
  DEPENDS ${pkg_out}/changelog
  VERBATIM)
add_custom_target(TrovanaPackageTexts ALL DEPENDS ${pkg_out}/changelog.gz
  ${pkg_out}/trovana.1.gz ${pkg_out}/trovana-cli.1.gz ${pkg_out}/trovana-sim.1.gz
  ${pkg_out}/trovana-cli)

add_test(NAME packaging_manual_pages
  COMMAND bash ${pkg_src}/tests/manual_pages_test.sh ${CMAKE_BINARY_DIR})
add_test(NAME packaging_completion
  COMMAND bash ${pkg_src}/tests/completion_test.sh ${pkg_out}/trovana-cli)

# Relative links, made here and installed as links.
set(links ${pkg_out}/links)
file(MAKE_DIRECTORY ${links}/bin ${links}/lib)
file(CREATE_LINK ../lib/trovana/Trovana ${links}/bin/trovana SYMBOLIC)
file(CREATE_LINK ../lib/trovana/trovana-cli ${links}/bin/trovana-cli SYMBOLIC)
file(CREATE_LINK ../lib/trovana/trovana-sim ${links}/bin/trovana-sim SYMBOLIC)
file(CREATE_LINK ../../share/trovana/Help ${links}/lib/Help SYMBOLIC)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS Trovana trovana-cli trovana-sim RUNTIME DESTINATION lib/trovana)
# Loaded with dlopen, never run: no execute bit.
install(TARGETS German LIBRARY DESTINATION lib/trovana/Dll
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_BINARY_DIR}/Help/ DESTINATION share/trovana/Help)
install(FILES ${links}/lib/Help DESTINATION lib/trovana)
install(FILES ${links}/bin/trovana ${links}/bin/trovana-cli ${links}/bin/trovana-sim
  DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/data/trovana.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/trovana.svg DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION share/trovana/demo
  PATTERN .gitattributes EXCLUDE)
install(FILES ${pkg_out}/trovana.1.gz ${pkg_out}/trovana-cli.1.gz ${pkg_out}/trovana-sim.1.gz
  DESTINATION share/man/man1)
install(FILES ${pkg_out}/trovana-cli DESTINATION share/bash-completion/completions)
install(FILES ${pkg_src}/60-trovana-usb-rs485.rules DESTINATION share/trovana/udev)
install(FILES ${pkg_src}/copyright ${pkg_out}/changelog.gz DESTINATION share/doc/trovana)
install(FILES ${pkg_src}/lintian-overrides DESTINATION share/lintian/overrides RENAME trovana)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovana)
set(CPACK_PACKAGE_VENDOR "Quarnel software")
set(CPACK_PACKAGE_CONTACT "${TROVANA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "engineering tool for the Vok data concentrators of overhead conveyors")
# Lines of the extended description as they appear (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Commissioning and service engineers keep a project of Vok device parameter"
  "tables with it, edit each device's track layout, compare the tables of PC and"
  "device by their checksums, upload and download tables over an RS-485 bus or"
  "UDP, record the devices' event log, watch vehicles and modules live, and export"
  "documentation and PLC source."
  "The package holds the desktop program, trovana-cli for scripts, the device"
  "simulator trovana-sim and a demo plant.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugin Qt loads at run time; no shared library of the program names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own dialogs in the program's language; the program runs without them, in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
