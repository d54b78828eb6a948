# Cortex-M0+ (ARMv6-M): Thumb only, no floating-point unit, so float and
# double arithmetic are done in software.
#   cmake -S . -B build-m0plus --toolchain firmware/cmake/cortex-m0plus.cmake
set(PANEL_CPU_FLAGS "-mcpu=cortex-m0plus -mthumb -mfloat-abi=soft")
set(PANEL_FIRMWARE_CORE m0plus)
include(${CMAKE_CURRENT_LIST_DIR}/arm-none-eabi.cmake)
