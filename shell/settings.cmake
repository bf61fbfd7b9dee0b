# Writes the build settings into the generated C++ header. Each value lands inside a string
# literal, so backslashes and quotes are escaped; a value holding a control character (a newline
# would let a link pass a check that reads only its start) stops the configuration with a message.
function(mg_write_settings template output)
  foreach(var IN LISTS ARGN)
    set(value "${${var}}")
    foreach(code RANGE 1 31)
      string(ASCII ${code} ch)
      string(FIND "${value}" "${ch}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${var} holds a control character (code ${code}) at position ${at}: "
                            "a setting must be one line of printable text")
      endif()
    endforeach()
    string(ASCII 127 del)
    string(FIND "${value}" "${del}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${var} holds a control character (code 127) at position ${at}: "
                          "a setting must be one line of printable text")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    # Shadows the cache variable inside this function only, for configure_file below.
    set(${var} "${value}")
  endforeach()
  configure_file(${template} ${output} @ONLY)
endfunction()
