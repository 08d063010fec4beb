# Script mode (cmake -P): one text generated from a program's --help.
#   PROGRAM   the program; without it TEMPLATE is only configured (@VERSION@)
#   GENERATOR the awk program that turns the help into the texts the template names
#   AWK, HELPER (packaging/help-common.awk), TEMPLATE, OUTPUT, VERSION
#   GZIP      when set, OUTPUT.gz beside OUTPUT, compressed as Debian wants (-9n: no name,
#             no time stamp)
if(PROGRAM)
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_FILE ${OUTPUT}.help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
  endif()
  execute_process(
    COMMAND ${AWK} -v version=${VERSION} -f ${HELPER} -f ${GENERATOR} ${OUTPUT}.help ${TEMPLATE}
    OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} could not read the help of ${PROGRAM}")
  endif()
  file(REMOVE ${OUTPUT}.help)
  file(RENAME ${OUTPUT}.new ${OUTPUT})
else()
  configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
endif()
if(GZIP)
  execute_process(COMMAND ${GZIP} -9nc ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT} failed")
  endif()
endif()
