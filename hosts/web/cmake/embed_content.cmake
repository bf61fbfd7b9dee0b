# Writes a C++ source that holds the content files as text: index.json first, then the files it
# lists, in its order. The browser build has no file system to read them from.
#   cmake -DCONTENT_DIR=<content/data> -DOUT=<file.cpp> -P embed_content.cmake
if(NOT CONTENT_DIR OR NOT OUT)
  message(FATAL_ERROR "embed_content.cmake needs CONTENT_DIR and OUT")
endif()

file(READ "${CONTENT_DIR}/index.json" _index)
string(JSON _count ERROR_VARIABLE _err LENGTH "${_index}" files)
if(_err)
  message(FATAL_ERROR "${CONTENT_DIR}/index.json: no list of files (${_err})")
endif()

set(_names "index.json")
if(_count GREATER 0)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _name GET "${_index}" files ${_i})
    list(APPEND _names "${_name}")
  endforeach()
endif()

# Raw string literals keep the JSON byte for byte; the delimiter must not occur in any file.
set(_delim "mgcontent")
set(_body "")
foreach(_name IN LISTS _names)
  if(NOT EXISTS "${CONTENT_DIR}/${_name}")
    # The loader reports a missing file by name at start; embed nothing for it.
    continue()
  endif()
  file(READ "${CONTENT_DIR}/${_name}" _text)
  # The build runs without exception catching, so a syntax error must stop the build here
  # rather than the game at its start.
  string(JSON _type ERROR_VARIABLE _json_error TYPE "${_text}")
  if(_json_error)
    message(FATAL_ERROR "${CONTENT_DIR}/${_name}: not valid JSON: ${_json_error}")
  endif()
  string(FIND "${_text}" ")${_delim}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_name} holds the text \")${_delim}\"\" and cannot be embedded")
  endif()
  string(APPEND _body "        {\"${_name}\", R\"${_delim}(${_text})${_delim}\"},\n")
endforeach()

set(_src "// Generated from ${CONTENT_DIR} by embed_content.cmake; do not edit.
#include <string>
#include <utility>
#include <vector>

namespace mg::web {

std::vector<std::pair<std::string, std::string>> embeddedContent() {
    return {
${_body}    };
}

} // namespace mg::web
")

# Rewrite only on change, so that an unchanged content set does not relink the build.
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
  if(_old STREQUAL _src)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${_src}")
