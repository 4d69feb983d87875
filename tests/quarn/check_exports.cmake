# Lists the symbols that LIBRARY defines for others and fails unless they are
# exactly libquarn's entries and its export table's accessor. The linker's
# own markers (_edata, _end, __bss_start, _init, _fini) are not exports.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(expected
  WEP PROGRESS_DIALOG_EH RES_MESSAGE_BOX_EH PROGRESS_DIALOG_UPDATE PROGRESS_DIALOG_DESTROY
  PROGRESS_DIALOG_CREATE INITFILE_PUTSTRING INITFILE_PUTINT INITFILE_GETSTRING INITFILE_GETINT
  INITFILE_DESTROY INITFILE_CREATE_FILE INITFILE_CREATE HELP_SHOW HELP_DESTROY HELP_CREATE
  STRRTRIM STRING_MATCH FILESPEC_TO_STR RUN_TASK GET_RADIO_BUTTON UPDATE_RADIO_BUTTONS
  FILENAME_WILDCARD_MATCH RES_MESSAGE_BOX FATAL_ERROR ERROR quarn_export_table)
string(REPLACE "\n" ";" lines "${listing}")
set(found)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    set(name ${CMAKE_MATCH_1})
    if(NOT name MATCHES "^(_edata|_end|__bss_start|_init|_fini)$")
      list(APPEND found ${name})
    endif()
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  message(FATAL_ERROR "libquarn's exports differ.\n  not expected: ${extra}\n  missing: ${missing}")
endif()
message(STATUS "libquarn exports exactly its entries and the table accessor")
