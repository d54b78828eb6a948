# Cortex-M4F (ARMv7E-M) with its single-precision floating-point unit and
# the hard-float calling convention; double arithmetic stays in software.
#   cmake -S . -B build-m4f --toolchain firmware/cmake/cortex-m4f.cmake
set(PANEL_CPU_FLAGS "-mcpu=cortex-m4 -mthumb -mfpu=fpv4-sp-d16 -mfloat-abi=hard")
set(PANEL_FIRMWARE_CORE m4f)
include(${CMAKE_CURRENT_LIST_DIR}/arm-none-eabi.cmake)
