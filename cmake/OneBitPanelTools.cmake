# CMake functions that turn a program's own fonts and pictures into
# libraries at build time, with the host tools OneBitPanel::font_pack,
# OneBitPanel::font_import, OneBitPanel::text_font_import and
# OneBitPanel::image_pack. They work the same
# from our tree (add_subdirectory) and from an installed package
# (find_package(OneBitPanel)); a cross build runs tools built for the build
# machine: from our tree it builds them itself, and an installation
# cross-built for a core takes those of a host installation (see
# OneBitPanelConfig.cmake).
#
#   panel_add_font(TARGET NAME FILE [BASELINE_ROW R] [MISSING_BLANK] [STRICT])
#     FILE: a font's text art (fonts/README.md) whose `font` line says NAME,
#     or a BDF font (FILE ending in .bdf), imported first with font_import
#     and the options given (its --baseline-row, --missing blank, --strict).
#     TARGET: a static library with the glyph array font_NAME and the Font
#     object font_NAME_obj, declared in "font_NAME.h"; it brings
#     OneBitPanel::renderer along.
#
#   panel_add_bitmap(TARGET NAME FILE [SIZE WxH | FIT WxH] [DITHER D]
#                    [THRESHOLD T] [INVERT] [PREVIEW FILE.png])
#     FILE: a PNG, JPEG, BMP, GIF, TGA, PBM, PGM or PPM picture.
#     TARGET: a static library with the packed one-bit array NAME,
#     declared in "NAME.h" with NAME_width and NAME_height. The options are
#     image_pack's: --size, --fit, --dither, --threshold, --invert,
#     --preview. A 1 bit is a light pixel unless INVERT is given.
#
#   panel_add_text_font(TARGET NAME FILE [SIZE PX] [RANGES LIST] [COMPRESS])
#     FILE: a bitmap font's text art (tools/README.md) whose `bitmap_font`
#     line says NAME, or a TrueType, OpenType or BDF font (.ttf, .otf, .otb,
#     .bdf), imported first with text_font_import at SIZE pixels for the code
#     points RANGES (a list of items such as 32-126 and 0xB0; default
#     printable ASCII, Latin-1, the euro sign, the ellipsis and U+FFFD,
#     where the font has them).
#     COMPRESS stores each glyph as runs where that is smaller.
#     TARGET: a static library with the BitmapFont NAME, declared in
#     "NAME.h"; it brings OneBitPanel::renderer along.
#
# Relative FILE and PREVIEW paths are taken from the calling folder's source
# and build folders. Changing FILE rebuilds the library.
include_guard(GLOBAL)

# Stops the configuration with what to do when the host tool `tool` is not
# known; `note` adds what the tool itself needs.
function(_panel_need_host_tool caller tool note)
  if(TARGET OneBitPanel::${tool})
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR
      "${caller}: the host tool OneBitPanel::${tool} is not known here${note}. A cross build "
      "runs the tools of an installation of OneBitPanel for the build machine, of the same "
      "version: put that installation's prefix on CMAKE_PREFIX_PATH beside this core's, or give "
      "its bin/ folder as -DPANEL_HOST_TOOLS_DIR=DIR.")
  endif()
  message(FATAL_ERROR "${caller}: the tool OneBitPanel::${tool} is not known here${note}")
endfunction()

# A cross build of our sources that makes its own host tools (the target
# panel_host_tools of cmake/host_tools.cmake) builds them before `target`,
# whose rules run them. host_tools.cmake's panel_needs_host_tools does the
# same for our own targets; this file is installed without it.
function(_panel_after_host_tools target)
  if(TARGET panel_host_tools)
    add_dependencies(${target} panel_host_tools)
  endif()
endfunction()

# Appends to the list `out` the tool options of the calling function's
# arguments (those its cmake_parse_arguments gave the prefix arg_): for each
# of VALUES given, --name VALUE, and for each of FLAGS given, --name; the
# option's name is the argument's in lower case with '-' for '_'.
function(_panel_tool_options out)
  cmake_parse_arguments(PARSE_ARGV 1 given "" "" "VALUES;FLAGS")
  set(options ${${out}})
  foreach(argument IN LISTS given_VALUES given_FLAGS)
    string(TOLOWER "${argument}" option)
    string(REPLACE "_" "-" option "--${option}")
    if(argument IN_LIST given_VALUES AND DEFINED arg_${argument})
      list(APPEND options ${option} ${arg_${argument}})
    elseif(argument IN_LIST given_FLAGS AND arg_${argument})
      list(APPEND options ${option})
    endif()
  endforeach()
  set(${out} ${options} PARENT_SCOPE)
endfunction()

# TARGET: a static library of generated files in DIR, the folder its users
# include them from.
function(_panel_generated_library target dir)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC "${dir}")
  _panel_after_host_tools(${target})
endfunction()

function(panel_add_font target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "MISSING_BLANK;STRICT" "BASELINE_ROW" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "panel_add_font: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  _panel_need_host_tool(panel_add_font font_pack "")
  if(NOT name MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "panel_add_font: the font name '${name}' must be letters, digits and '_'")
  endif()
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/panel_fonts/${target}")
  set(source "${dir}/font_${name}.cpp")
  set(header "${dir}/font_${name}.h")
  file(MAKE_DIRECTORY "${dir}")
  if(file MATCHES "\\.bdf$")
    _panel_need_host_tool(panel_add_font font_import "")
    set(options --name ${name})
    _panel_tool_options(options VALUES BASELINE_ROW)
    if(arg_MISSING_BLANK)
      list(APPEND options --missing blank)
    endif()
    _panel_tool_options(options FLAGS STRICT)
    set(art "${dir}/${name}.font")
    add_custom_command(
      OUTPUT "${art}"
      COMMAND OneBitPanel::font_import "${file}" "${art}" ${options}
      DEPENDS OneBitPanel::font_import "${file}"
      COMMENT "Importing font ${name}"
      VERBATIM)
    set(file "${art}")
  elseif(arg_MISSING_BLANK OR arg_STRICT OR DEFINED arg_BASELINE_ROW)
    message(FATAL_ERROR "panel_add_font: BASELINE_ROW, MISSING_BLANK and STRICT are for BDF fonts")
  endif()
  add_custom_command(
    OUTPUT "${source}" "${header}"
    COMMAND OneBitPanel::font_pack --name ${name} "${file}" "${source}" "${header}"
    DEPENDS OneBitPanel::font_pack "${file}"
    COMMENT "Packing font ${name}"
    VERBATIM)
  _panel_generated_library(${target} "${dir}" "${source}" "${header}")
  target_link_libraries(${target} PUBLIC OneBitPanel::renderer)
endfunction()

# The rules that turn FILE into DIR/NAME.cpp and DIR/NAME.h, for
# panel_add_text_font and for the ready-made fonts of our own build.
function(panel_text_font_rules name file dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "COMPRESS" "SIZE" "RANGES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "panel_add_text_font: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  _panel_need_host_tool(panel_add_text_font font_pack "")
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "panel_add_text_font: the font name '${name}' must be a C++ name")
  endif()
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(MAKE_DIRECTORY "${dir}")
  if(NOT file MATCHES "\\.tfont$")
    _panel_need_host_tool(panel_add_text_font text_font_import "")
    set(options --name ${name})
    _panel_tool_options(options VALUES SIZE)
    if(DEFINED arg_RANGES)
      string(REPLACE ";" "," ranges "${arg_RANGES}")
      list(APPEND options --ranges "${ranges}")
    endif()
    set(art "${dir}/${name}.tfont")
    add_custom_command(
      OUTPUT "${art}"
      COMMAND OneBitPanel::text_font_import "${file}" "${art}" ${options}
      DEPENDS OneBitPanel::text_font_import "${file}"
      COMMENT "Importing font ${name}"
      VERBATIM)
    set(file "${art}")
  elseif(DEFINED arg_SIZE OR DEFINED arg_RANGES)
    message(FATAL_ERROR "panel_add_text_font: SIZE and RANGES are for fonts to import, not text art")
  endif()
  set(pack_options --name ${name})
  _panel_tool_options(pack_options FLAGS COMPRESS)
  add_custom_command(
    OUTPUT "${dir}/${name}.cpp" "${dir}/${name}.h"
    COMMAND OneBitPanel::font_pack ${pack_options} "${file}" "${dir}/${name}.cpp" "${dir}/${name}.h"
    DEPENDS OneBitPanel::font_pack "${file}"
    COMMENT "Packing font ${name}"
    VERBATIM)
endfunction()

function(panel_add_text_font target name file)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/panel_text_fonts/${target}")
  panel_text_font_rules(${name} "${file}" "${dir}" ${ARGN})
  _panel_generated_library(${target} "${dir}" "${dir}/${name}.cpp" "${dir}/${name}.h")
  target_link_libraries(${target} PUBLIC OneBitPanel::renderer)
endfunction()

function(panel_add_bitmap target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "INVERT" "SIZE;FIT;DITHER;THRESHOLD;PREVIEW" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "panel_add_bitmap: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  _panel_need_host_tool(panel_add_bitmap image_pack
                        " (it is built only where stb is found; on Debian: libstb-dev)")
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "panel_add_bitmap: the name '${name}' must be a C++ name")
  endif()
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/panel_bitmaps/${target}")
  set(options --name ${name})
  _panel_tool_options(options VALUES SIZE FIT DITHER THRESHOLD FLAGS INVERT)
  set(outputs "${dir}/${name}.cpp" "${dir}/${name}.h")
  if(DEFINED arg_PREVIEW)
    get_filename_component(preview "${arg_PREVIEW}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    list(APPEND options --preview "${preview}")
    list(APPEND outputs "${preview}")
  endif()
  file(MAKE_DIRECTORY "${dir}")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND OneBitPanel::image_pack "${file}" "${dir}/${name}" ${options}
    DEPENDS OneBitPanel::image_pack "${file}"
    COMMENT "Packing picture ${name}"
    VERBATIM)
  _panel_generated_library(${target} "${dir}" "${dir}/${name}.cpp" "${dir}/${name}.h")
endfunction()
