# The libraries of the Windows build that Debian does not ship built for mingw-w64.

# nlohmann-json is header-only: the build machine's headers serve, but not the rest of its
# include folder, so a folder of our own holds a link to them alone.
find_path(CORVANE_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(_nlohmann_dir "${CMAKE_BINARY_DIR}/nlohmann-include")
file(MAKE_DIRECTORY "${_nlohmann_dir}")
file(CREATE_LINK "${CORVANE_NLOHMANN_INCLUDE}/nlohmann" "${_nlohmann_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_nlohmann_dir}")

# Brotli's decoder, built from Debian's own source package of the version installed here.
set(_brotli_dir "${CMAKE_BINARY_DIR}/brotli-source")
execute_process(COMMAND "${CMAKE_SOURCE_DIR}/tools/debian-source.sh" brotli "${_brotli_dir}"
                RESULT_VARIABLE _fetched)
if(NOT _fetched EQUAL 0)
  message(FATAL_ERROR "could not unpack Debian's brotli source package into ${_brotli_dir}")
endif()
file(GLOB _brotli_sources "${_brotli_dir}/c/common/*.c" "${_brotli_dir}/c/dec/*.c")
add_library(brotlidec STATIC ${_brotli_sources})
target_include_directories(brotlidec SYSTEM PUBLIC "${_brotli_dir}/c/include")
# Third-party code: our warning flags are not its concern.
target_compile_options(brotlidec PRIVATE -w)
