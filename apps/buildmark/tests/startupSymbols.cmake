# Fails when the program links what the C++ library builds at every start: the standard streams (their
# ios_base::Init) and the classic locale with its facets, which any translation unit including <iostream>,
# or any use of streams, string streams or std::filesystem, brings in. A build step pays that on every run.
#   cmake -DNM=<nm> -DPROGRAM=<Buildmark> -P startupSymbols.cmake
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot list the symbols of ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*(ios_base::Init|ios_base_library_init|locale::classic|locale::_S_initialize)[^\n]*"
       found "${symbols}")
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "${PROGRAM} links start-up work of the C++ library:\n${lines}")
endif()
