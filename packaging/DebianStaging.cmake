# Run by CPack between installing the project into its staging folder and packing it, for the
# Debian package only:
#  - moves the program from usr/bin to usr/games, where Debian's policy (11.11) puts the programs
#    of the games section (lintian reports a game in /usr/bin as an error); the game still finds
#    its files there, as ../share/tarvelo, and the desktop entry starts it there. `make install`
#    keeps bin/;
#  - removes the .comment and .note sections that CPack's plain strip leaves, as dh_strip does.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${stage}/bin/tarvelo")
  message(FATAL_ERROR "DebianStaging: ${stage}/bin/tarvelo is missing")
endif()
file(MAKE_DIRECTORY "${stage}/games")
file(RENAME "${stage}/bin/tarvelo" "${stage}/games/tarvelo")
file(GLOB entries "${stage}/share/applications/*.desktop")
foreach(entry ${entries})
  file(READ "${entry}" text)
  string(REPLACE "Exec=${CPACK_PACKAGING_INSTALL_PREFIX}/bin/tarvelo" "Exec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/tarvelo"
         moved "${text}")
  if(moved STREQUAL text)
    message(FATAL_ERROR "DebianStaging: ${entry} does not start ${CPACK_PACKAGING_INSTALL_PREFIX}/bin/tarvelo")
  endif()
  file(WRITE "${entry}" "${moved}")
endforeach()
file(GLOB left "${stage}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${stage}/bin")
endif()

execute_process(
  COMMAND "${CPACK_TARVELO_STRIP}" --remove-section=.comment --remove-section=.note "${stage}/games/tarvelo"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "DebianStaging: ${CPACK_TARVELO_STRIP} failed on ${stage}/games/tarvelo")
endif()
