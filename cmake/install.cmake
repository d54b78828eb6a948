# Install rules and package files: after `cmake --install BUILD --prefix P`,
# a project finds everything with find_package(OneBitPanel CONFIG) and
# CMAKE_PREFIX_PATH=P.
#
# The targets come in export sets of their own, so that a part whose
# dependencies a consumer lacks is never loaded unasked:
# - OneBitPanelTargets: the renderer and its fonts (a compiler is enough);
# - OneBitPanelHostToolsTargets: programs the consumer's build runs on the
#   build machine (font_pack and the importers), in a package of their own,
#   OneBitPanelHostTools, that cross builds find;
# - a component NAME (find_package(OneBitPanel COMPONENTS NAME)) is a file
#   cmake/OneBitPanel-NAME.cmake installed beside the config; it finds the
#   component's dependencies and includes the component's targets.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PANEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OneBitPanel)

# One export set: its static libraries, its public headers (paths from the
# source root, installed in the same folders under include/) and, for a
# component, the file that loads it.
function(panel_install_export_set set_name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT" "TARGETS;HEADERS")
  install(TARGETS ${arg_TARGETS} EXPORT OneBitPanel${set_name}Targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  foreach(header IN LISTS arg_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header}
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
  endforeach()
  install(EXPORT OneBitPanel${set_name}Targets NAMESPACE OneBitPanel::
          DESTINATION ${PANEL_PACKAGE_DIR})
  if(arg_COMPONENT)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/OneBitPanel-${arg_COMPONENT}.cmake
            DESTINATION ${PANEL_PACKAGE_DIR})
  endif()
endfunction()

# The ready-made bitmap fonts join the renderer where the build made them;
# their headers are generated, so they are installed from the build folder.
set(panel_renderer_targets panel_renderer panel_fonts)
if(TARGET panel_text_fonts)
  list(APPEND panel_renderer_targets panel_text_fonts)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/text_fonts/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/text_fonts
          FILES_MATCHING PATTERN "*.h")
endif()
panel_install_export_set(""
  TARGETS ${panel_renderer_targets}
  HEADERS renderer/low_level_render.h renderer/bitmap_font.h renderer/partial_refresh.h
          fonts/font_data.h fonts/builtin_fonts.h)
# The list of the built-in fonts, which the build generates from fonts/.
install(FILES ${PANEL_FONT_LIST_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fonts)

# A cross build's tools are the build machine's, imported: they are not its
# to install, and its package has the renderer alone. A host installation
# also makes its tools a package of their own, OneBitPanelHostTools, which
# a cross build's package finds when they are not given by folder.
if(NOT CMAKE_CROSSCOMPILING)
  # The host tools of cmake/host_tools.cmake, for the projects that pack
  # fonts and pictures of their own and for people converting by hand, but
  # pbm_pack, which packs only the emulator's own picture (a project's
  # pictures go through image_pack); image_pack only where stb was found.
  set(panel_host_tools "")
  foreach(tool IN LISTS PANEL_HOST_TOOLS)
    if(TARGET ${tool} AND NOT tool STREQUAL "pbm_pack")
      list(APPEND panel_host_tools ${tool})
    endif()
  endforeach()
  set(host_tools_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OneBitPanelHostTools)
  install(TARGETS ${panel_host_tools} EXPORT OneBitPanelHostToolsTargets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT OneBitPanelHostToolsTargets NAMESPACE OneBitPanel::
          DESTINATION ${host_tools_package_dir})
  # Programs for the build machine serve a build for any target, but only
  # a package of the same version: the tools and the renderer's formats
  # go together.
  write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/OneBitPanelHostToolsConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY ExactVersion
    ARCH_INDEPENDENT)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/OneBitPanelHostToolsConfig.cmake
                ${PROJECT_BINARY_DIR}/OneBitPanelHostToolsConfigVersion.cmake
          DESTINATION ${host_tools_package_dir})
endif()

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/OneBitPanelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OneBitPanelConfig.cmake
  INSTALL_DESTINATION ${PANEL_PACKAGE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/OneBitPanelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/OneBitPanelTools.cmake
        DESTINATION ${PANEL_PACKAGE_DIR})
install(FILES ${PROJECT_BINARY_DIR}/OneBitPanelConfig.cmake
              ${PROJECT_BINARY_DIR}/OneBitPanelConfigVersion.cmake
        DESTINATION ${PANEL_PACKAGE_DIR})

# The window (OneBitPanel::window, needs SFML and X11) and the testing
# library (OneBitPanel::testing, needs GoogleTest) are components, each with
# its own export set; the frame files both use come in a set of their own
# that either component file loads.
if(TARGET panel_frame_files)
  panel_install_export_set(FrameFiles TARGETS panel_frame_files panel_whole_files panel_netpbm
    HEADERS frame_files/frame_files.h frame_files/whole_files.h frame_files/decoded_picture.h)
endif()
if(TARGET panel_window)
  panel_install_export_set(Window COMPONENT window
    TARGETS panel_window panel_terminal panel_tick panel_qemu_firmware panel_refresh_model
    HEADERS emulator/window.h emulator/refresh_model.h)
endif()
if(TARGET panel_testing)
  panel_install_export_set(Testing COMPONENT testing
    TARGETS panel_testing panel_test_frame
    HEADERS testing/panel_testing.h testing/panel_test_frame.h)
endif()
