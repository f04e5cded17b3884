# A scratch folder of its own for a check script, in TMPDIR where set: `work`, made here, and
# `fail(message)`, which removes it before it fails the check. Usage: set(scratch_name NAME) and
# include() this file.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temporary "$ENV{TMPDIR}")
else()
  set(temporary "/tmp")
endif()
string(RANDOM LENGTH 12 suffix)
set(work "${temporary}/quenlarch-${scratch_name}-${suffix}")
file(MAKE_DIRECTORY "${work}")

function(fail message)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "${message}")
endfunction()
