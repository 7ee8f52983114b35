# Installing Pictavo as a desktop program (cmake --install): the program in bin/, the help file in
# share/pictavo/ (the help window looks in ../share/pictavo from the program's folder), the desktop
# entry, its icons at the usual sizes, the manual page and the AppStream metadata.
include(GNUInstallDirs)

set(PICTAVO_VERSION 1.0)
set(PICTAVO_HOMEPAGE "https://pictavo.example" CACHE STRING "The project's home page, named in the AppStream data")
set(PICTAVO_APPSTREAM_ID "example.pictavo.Pictavo" CACHE STRING "The AppStream component id (reverse domain name)")

# The help window finds PICTAVO.HLP only at ../share/pictavo from the program.
file(RELATIVE_PATH help_from_program "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_DATADIR}/pictavo")
if(NOT help_from_program STREQUAL "../share/pictavo")
  message(WARNING "With CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} "
                  "the help file lands at ${help_from_program} from the program, where the help window does not look")
endif()

set(install_out ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${install_out})

# --- icons: the 32 x 32 program icon taken out of res/pictavo.ico (icotool, icoutils), then
# scaled by ImageMagick: whole multiples pixel for pixel, the smaller sizes by area averaging.
# Without dates in the files, so that the same sources give the same bytes.
find_program(PICTAVO_ICOTOOL icotool REQUIRED)
find_program(PICTAVO_CONVERT convert REQUIRED)
set(icon_source ${install_out}/icon-32-source.png)
add_custom_command(
  OUTPUT ${icon_source}
  COMMAND ${PICTAVO_ICOTOOL} --extract --width=32 --height=32 --output=${icon_source} ${CMAKE_SOURCE_DIR}/res/pictavo.ico
  DEPENDS ${CMAKE_SOURCE_DIR}/res/pictavo.ico
  COMMENT "Taking the program icon out of pictavo.ico")
set(icon_files)
foreach(size 16 24 32 48 64 128 256)
  math(EXPR whole "${size} % 32")
  if(whole EQUAL 0)
    set(filter point)
  else()
    set(filter box)
  endif()
  set(icon ${install_out}/icons/${size}x${size}/pictavo.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${install_out}/icons/${size}x${size}
    COMMAND ${PICTAVO_CONVERT} ${icon_source} -filter ${filter} -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time ${icon}
    DEPENDS ${icon_source}
    COMMENT "Program icon at ${size}x${size}")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# --- the manual page, compressed as Debian wants it (no name or time stamp in the gzip header)
configure_file(packaging/pictavo.1 ${install_out}/pictavo.1 @ONLY)
find_program(PICTAVO_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${install_out}/pictavo.1.gz
  COMMAND ${PICTAVO_GZIP} -9nc ${install_out}/pictavo.1 > ${install_out}/pictavo.1.gz
  DEPENDS ${install_out}/pictavo.1
  COMMENT "Compressing the manual page")

configure_file(packaging/pictavo.metainfo.xml.in ${install_out}/${PICTAVO_APPSTREAM_ID}.metainfo.xml @ONLY)

add_custom_target(install_files ALL DEPENDS ${icon_files} ${install_out}/pictavo.1.gz)

install(TARGETS pictavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES help/PICTAVO.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/pictavo)
install(FILES packaging/pictavo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${install_out}/${PICTAVO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${install_out}/pictavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pictavo)
