# What both Cortex-M toolchain files share: Debian's arm-none-eabi GCC with
# newlib-nano, every function and object in a section of its own so that the
# link keeps only what a program uses. The including file sets
# PANEL_CPU_FLAGS first.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
# There is no operating system to link a test program against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_C_FLAGS_INIT "${PANEL_CPU_FLAGS} -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT
    "${PANEL_CPU_FLAGS} -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_ASM_FLAGS_INIT "${PANEL_CPU_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${PANEL_CPU_FLAGS} --specs=nano.specs -Wl,--gc-sections")
# Built for size (-Os) unless the project asks for another build type.
set(CMAKE_BUILD_TYPE_INIT MinSizeRel)

# Programs (the host tools among them) come from the host, libraries and
# headers from the toolchain's own tree.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
