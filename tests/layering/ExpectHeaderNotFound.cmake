# cmake -DBUILD_DIR=DIR -DTARGET=T -DHEADER=H -P ExpectHeaderNotFound.cmake
# Passes when building T fails because the compiler cannot find H, and for no other reason.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header "${HEADER}")
# GCC: "H: No such file or directory"; clang: "'H' file not found".
set(not_found "${header}: No such file or directory|'${header}' file not found")
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: ${HEADER} is reachable from its layer")
elseif(NOT output MATCHES "${not_found}")
  message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${output}")
endif()
message(STATUS "${TARGET}: ${HEADER} not found, as it should be")
