# One case of a driver test run: passes when the guest's check passed,
# fails with what went wrong otherwise.
if(NOT VERDICT STREQUAL "PASS")
  if(EXISTS "${DETAIL}")
    file(READ "${DETAIL}" detail)
  else()
    set(detail "no detail recorded")
  endif()
  message(FATAL_ERROR "${detail}")
endif()
