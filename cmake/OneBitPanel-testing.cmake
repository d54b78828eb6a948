# find_package(OneBitPanel CONFIG REQUIRED COMPONENTS testing): the testing
# library for GoogleTest suites, OneBitPanel::testing.
find_dependency(GTest)
if(NOT TARGET OneBitPanel::frame_files)
  include("${CMAKE_CURRENT_LIST_DIR}/OneBitPanelFrameFilesTargets.cmake")
endif()
if(NOT TARGET OneBitPanel::testing)
  include("${CMAKE_CURRENT_LIST_DIR}/OneBitPanelTestingTargets.cmake")
endif()
