# nlohmann_json for the Emscripten build. The library is header-only, so the build machine's copy
# serves, but only through a folder that holds nothing else: the machine's own /usr/include must
# never reach the WebAssembly compiler, whose C library headers differ.
set(MG_NLOHMANN_HEADERS "/usr/include/nlohmann" CACHE PATH "Folder of the nlohmann/json headers")
if(NOT EXISTS "${MG_NLOHMANN_HEADERS}/json.hpp")
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "no json.hpp in ${MG_NLOHMANN_HEADERS} (apt-get install nlohmann-json3-dev)")
  return()
endif()
set(_mg_json_include "${CMAKE_BINARY_DIR}/deps/include")
file(MAKE_DIRECTORY "${_mg_json_include}")
if(NOT EXISTS "${_mg_json_include}/nlohmann")
  file(CREATE_LINK "${MG_NLOHMANN_HEADERS}" "${_mg_json_include}/nlohmann" SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_mg_json_include}")
endif()
set(nlohmann_json_FOUND TRUE)
