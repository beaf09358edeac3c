# Run by `cmake --install`: the link <prefix>/bin/jxc and the desktop entry,
# both naming the program under the prefix of this install (which is only
# known now, not when the build was configured). The link is relative, so
# the installed tree may be moved or staged under DESTDIR as a whole.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  get_filename_component(prefix "${prefix}" ABSOLUTE)
endif()
set(program "${prefix}/${JXC_LIBDIR}/jxc/jxc")
set(bindir "$ENV{DESTDIR}${prefix}/${JXC_BINDIR}")
set(link "${bindir}/jxc")

file(MAKE_DIRECTORY "${bindir}")
file(RELATIVE_PATH target "${prefix}/${JXC_BINDIR}" "${program}")
file(REMOVE "${link}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
message(STATUS "Installing: ${link} -> ${target}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")

# A desktop entry's command is split at spaces unless quoted.
if(program MATCHES " ")
  set(JXC_INSTALLED_PROGRAM "\"${program}\"")
else()
  set(JXC_INSTALLED_PROGRAM "${program}")
endif()
set(entry "$ENV{DESTDIR}${prefix}/${JXC_DATADIR}/applications/jxc.desktop")
configure_file("${JXC_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
