# The build-time tools of a cross build. They must run on the build machine,
# so a cross build never compiles them for its target; it imports them under
# their usual names (font_pack, and OneBitPanel::font_pack) from one of, in
# this order:
# - targets the including project already has, from
#   find_package(OneBitPanelHostTools) of an installation for the build
#   machine;
# - PANEL_HOST_TOOLS_DIR, a folder holding the host executables: the bin/
#   folder of such an installation, or the tools/ folder of a host build;
# - otherwise a host build of the tools made here, in host-tools/ of this
#   build folder, with the build machine's default compiler.
# font_pack packs the built-in fonts and must be found; the others are
# imported where they are, for projects that run them (panel_add_font and
# panel_add_bitmap of cmake/OneBitPanelTools.cmake, firmware/). A host
# installation holds them all but pbm_pack (cmake/install.cmake), and an
# installation cross-built for a core imports the same list from one
# (cmake/OneBitPanelConfig.cmake.in).
set(PANEL_HOST_TOOLS font_pack pbm_pack font_import text_font_import image_pack)

# Makes `target` wait for the host tools when a cross build makes them
# itself: rules that run a tool then find it built.
function(panel_needs_host_tools target)
  if(TARGET panel_host_tools)
    add_dependencies(${target} panel_host_tools)
  endif()
endfunction()

if(NOT CMAKE_CROSSCOMPILING)
  # Every host tool of this build (image_pack only where stb was found), for
  # the host-tools build of a cross build.
  add_custom_target(panel_host_tools_all)
  foreach(tool IN LISTS PANEL_HOST_TOOLS)
    if(TARGET ${tool})
      add_dependencies(panel_host_tools_all ${tool})
    endif()
  endforeach()
  return()
endif()

set(PANEL_HOST_TOOLS_DIR "" CACHE PATH
    "Folder with font_pack and the other tools built for the build machine (cross builds only)")

set(host_tools_target "")
if(TARGET OneBitPanel::font_pack AND NOT PANEL_HOST_TOOLS_DIR)
  set(host_tools_source package)
elseif(PANEL_HOST_TOOLS_DIR)
  set(host_tools_source folder)
  if(NOT EXISTS ${PANEL_HOST_TOOLS_DIR}/font_pack)
    message(FATAL_ERROR "PANEL_HOST_TOOLS_DIR is ${PANEL_HOST_TOOLS_DIR}, which holds no font_pack: "
                        "give the folder of a host build's tools or a host installation's bin")
  endif()
else()
  set(host_tools_source build)
  include(ExternalProject)
  set(host_dir ${PROJECT_BINARY_DIR}/host-tools)
  set(host_byproducts "")
  foreach(tool IN LISTS PANEL_HOST_TOOLS)
    list(APPEND host_byproducts ${host_dir}/tools/${tool})
  endforeach()
  # Without a toolchain file and with the compiler settings of the
  # environment cleared, the sub-build gets the build machine's own
  # compiler.
  ExternalProject_Add(panel_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
                  --unset=LDFLAGS --unset=CMAKE_TOOLCHAIN_FILE ${CMAKE_COMMAND}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPANEL_EMULATOR=OFF -DPANEL_TESTS=OFF
               -DPANEL_BENCH=OFF -DPANEL_FUZZ=OFF -DPANEL_INSTALL=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target panel_host_tools_all
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${host_byproducts}
    BUILD_ALWAYS TRUE)
  set(PANEL_HOST_TOOLS_DIR ${host_dir}/tools)
  set(host_tools_target panel_host_tools)
endif()

foreach(tool IN LISTS PANEL_HOST_TOOLS)
  set(location "")
  if(host_tools_source STREQUAL "package")
    if(TARGET OneBitPanel::${tool})
      get_target_property(location OneBitPanel::${tool} LOCATION)
    endif()
  elseif(host_tools_source STREQUAL "build" OR EXISTS ${PANEL_HOST_TOOLS_DIR}/${tool})
    set(location ${PANEL_HOST_TOOLS_DIR}/${tool})
  endif()
  if(location)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${location})
    if(NOT TARGET OneBitPanel::${tool})
      add_executable(OneBitPanel::${tool} ALIAS ${tool})
    endif()
  endif()
endforeach()
unset(location)
