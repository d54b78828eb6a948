# find_package(OneBitPanel CONFIG REQUIRED COMPONENTS window): the window
# library, OneBitPanel::window, which needs SFML and X11.
find_dependency(SFML 2.5 COMPONENTS graphics window system)
find_dependency(X11)
# The thread that reads a firmware's frames (--from-qemu).
find_dependency(Threads)
if(NOT TARGET OneBitPanel::frame_files)
  include("${CMAKE_CURRENT_LIST_DIR}/OneBitPanelFrameFilesTargets.cmake")
endif()
if(NOT TARGET OneBitPanel::window)
  include("${CMAKE_CURRENT_LIST_DIR}/OneBitPanelWindowTargets.cmake")
endif()
