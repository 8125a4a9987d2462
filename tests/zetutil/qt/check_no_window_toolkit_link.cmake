# libzetutil.so never links the window toolkit: headless programs that use
# it must not load Qt. Run with -DLIBRARY=<libzetutil.so>.
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(dynamic MATCHES "libQt")
  message(FATAL_ERROR "${LIBRARY} links Qt:\n${dynamic}")
endif()
