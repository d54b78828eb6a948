# find_package(OneBitPanelHostTools CONFIG): the programs of a host
# installation of OneBitPanel that a build runs on the build machine
# (OneBitPanel::font_pack, OneBitPanel::font_import, OneBitPanel::image_pack),
# for a cross build whose own OneBitPanel package has none. The cross
# package finds this one by itself when it is on CMAKE_PREFIX_PATH.
if(NOT TARGET OneBitPanel::font_pack)
  include("${CMAKE_CURRENT_LIST_DIR}/OneBitPanelHostToolsTargets.cmake")
endif()
