# `cmake --install <build>` (or `make install`): the program, what it reads
# at run time, and what makes it a desktop application: its desktop entry,
# the MIME type of its backups and its icon in the hicolor theme. The prefix
# (CMAKE_INSTALL_PREFIX, or --prefix) and DESTDIR are honoured; the program
# finds its resources relative to its own location (base/paths).
set(GLYPHORA_DESKTOP_ID com.tallowmere.glyphora)

install(TARGETS glyphora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The icons in assets/ are compiled into the program; desktop/ goes to the
# desktop's own folders below.
install(DIRECTORY ${GLYPHORA_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphora
  PATTERN assets EXCLUDE
  PATTERN desktop EXCLUDE)
# The desktop entry names the installed program by its full path: a prefix
# whose bin is not on the session's PATH (/opt, or ~/.local before the next
# login) would otherwise give a menu entry and file associations that start
# nothing. The path is the install's own prefix (--prefix wins over the
# configured one), written when installing; DESTDIR stays out of it.
set(GLYPHORA_INSTALL_ENTRY [[
  set(bindir "@CMAKE_INSTALL_BINDIR@")
  if(NOT IS_ABSOLUTE "${bindir}")
    set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
  endif()
  set(program "${bindir}/glyphora")
  # The entry format's quoting: a path with a reserved character is quoted,
  # with " ` $ and \ escaped inside the quotes, and the value's own escape
  # then doubles every backslash.
  if(program MATCHES "[^A-Za-z0-9/._+,:@%-]")
    string(REPLACE "\\" "\\\\" program "${program}")
    string(REPLACE "\"" "\\\"" program "${program}")
    string(REPLACE "`" "\\`" program "${program}")
    string(REPLACE "$" "\\$" program "${program}")
    set(program "\"${program}\"")
    string(REPLACE "\\" "\\\\" program "${program}")
  endif()
  file(READ "@GLYPHORA_RESOURCE_DIR@/desktop/@GLYPHORA_DESKTOP_ID@.desktop" entry)
  string(REPLACE "\nExec=glyphora " "\nExec=${program} " entry "${entry}")
  set(staged "@CMAKE_BINARY_DIR@/install-entry/@GLYPHORA_DESKTOP_ID@.desktop")
  file(WRITE "${staged}" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications" TYPE FILE FILES "${staged}")
]])
string(CONFIGURE "${GLYPHORA_INSTALL_ENTRY}" GLYPHORA_INSTALL_ENTRY @ONLY)
install(CODE "${GLYPHORA_INSTALL_ENTRY}")
install(FILES ${GLYPHORA_RESOURCE_DIR}/desktop/${GLYPHORA_DESKTOP_ID}.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${GLYPHORA_RESOURCE_DIR}/assets/appIcon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${GLYPHORA_DESKTOP_ID}.svg)

# Installed for real (no DESTDIR), the desktop's caches are brought up to
# date, so that file managers offer Glyphora at once. A staged install
# (DESTDIR, a package) leaves that to the system's own triggers.
set(GLYPHORA_INSTALL_CACHES [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(data "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    find_program(update_icons gtk-update-icon-cache)
    if(update_mime)
      execute_process(COMMAND ${update_mime} "${data}/mime")
    endif()
    if(update_desktop)
      execute_process(COMMAND ${update_desktop} -q "${data}/applications")
    endif()
    if(update_icons AND EXISTS "${data}/icons/hicolor/index.theme")
      execute_process(COMMAND ${update_icons} -q -t "${data}/icons/hicolor")
    endif()
  endif()
]])
string(CONFIGURE "${GLYPHORA_INSTALL_CACHES}" GLYPHORA_INSTALL_CACHES @ONLY)
install(CODE "${GLYPHORA_INSTALL_CACHES}")
