# A cross build runs the build tools on the build machine: they are built there by the
# tools/ project with the build machine's compiler and imported here under their own names,
# so the steps that run them read the same as in a native build.
include(ExternalProject)

set(_host_tools_dir "${CMAKE_BINARY_DIR}/host-tools")
# Each tool with the folder that builds it.
set(_host_tools embed_assets window_icon_source)
set(_embed_assets_file "${_host_tools_dir}/embed_assets/embed_assets")
set(_window_icon_source_file "${_host_tools_dir}/window_icon/window_icon_source")

ExternalProject_Add(corvane_host_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/tools"
  BINARY_DIR "${_host_tools_dir}"
  CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build "${_host_tools_dir}" --target ${_host_tools}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${_embed_assets_file}" "${_window_icon_source_file}"
  INSTALL_COMMAND "")

foreach(tool IN LISTS _host_tools)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${_${tool}_file}")
  add_dependencies(${tool} corvane_host_tools)
endforeach()
