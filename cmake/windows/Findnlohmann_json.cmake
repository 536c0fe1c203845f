# nlohmann-json for the Windows build: the header-only library from the
# build machine's own header folder. Its installed CMake target would add
# the machine's whole system include folder, whose C headers are not the
# cross compiler's, so only its own folder is offered, through a folder of
# the build tree that holds nothing but a link to it.
find_path(NLOHMANN_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
if(NLOHMANN_JSON_HEADERS AND NOT TARGET nlohmann_json::nlohmann_json)
  set(_json_include ${CMAKE_BINARY_DIR}/nlohmann-json-include)
  file(MAKE_DIRECTORY ${_json_include})
  file(CREATE_LINK ${NLOHMANN_JSON_HEADERS}/nlohmann ${_json_include}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_json_include})
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json REQUIRED_VARS NLOHMANN_JSON_HEADERS)
