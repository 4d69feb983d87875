# Runs tavrin-gallery into an empty folder and checks that it wrote every
# picture of the interface, none of them empty.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${GALLERY}" "${OUT}" RESULT_VARIABLE result TIMEOUT 100)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tavrin-gallery ended with ${result}")
endif()

set(pictures
  task_window
  menu_1_file menu_2_edit menu_3_convert menu_3_convert_options
  menu_4_merge_extract menu_4_merge_extract_options menu_5_directory menu_6_help
  dialog_1010_conversion_type dialog_1020_conversion_target dialog_1101_conversion_progress dialog_1410_merge_options
  dialog_1430_text_options dialog_1440_phonebook_options dialog_1450_dbf_options dialog_1460_csv_import
  dialog_1500_extraction_criteria dialog_2000_search_path dialog_2010_directory_progress
  dialog_2100_card_layout_options dialog_2110_layout_requirements dialog_5001_cardfile_execution
  dialog_5010_cardfile_limit dialog_5020_empty_cardfile dialog_7900_about
  message_error message_question file_dialog_save
  overview
)
foreach(picture IN LISTS pictures)
  set(path "${OUT}/${picture}.png")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing ${path}")
  endif()
  file(SIZE "${path}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty ${path}")
  endif()
  # A PNG starts with its eight-byte signature.
  file(READ "${path}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "not a PNG: ${path}")
  endif()
endforeach()
file(GLOB written "${OUT}/*.png")
list(LENGTH written count)
list(LENGTH pictures expected)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${count} pictures written, ${expected} expected")
endif()
