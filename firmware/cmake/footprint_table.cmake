cmake_policy(VERSION 3.18)
# Prints the footprint of both cores as one Markdown table, from the
# footprint.txt files the cores' footprint tests wrote.
#   cmake -DM0PLUS=build-firmware/m0plus/footprint.txt
#         -DM4F=build-firmware/m4f/footprint.txt -P footprint_table.cmake
set(label_renderer "renderer alone (every integer operation)")
set(label_bands "400 × 300 frame in 40-row bands (every integer operation; RAM: the band)")
set(label_one_font "+ text in one font")
set(label_all_fonts "+ text in all 25 fonts")
set(label_triangles "+ triangles")
set(label_arcs "+ arcs")
set(label_polygons "+ polygons")
set(label_text_font "+ UTF-8 text at any size in one font (DejaVu Sans 24, 194 glyphs)")

# Bytes as kilobytes (1024) with one decimal.
function(kilobytes bytes out)
  math(EXPR tenths "(${bytes} * 10 + 512) / 1024")
  math(EXPR whole "${tenths} / 10")
  math(EXPR decimal "${tenths} % 10")
  set(${out} "${whole}.${decimal} KB" PARENT_SCOPE)
endfunction()

set(programs "")
foreach(core M0PLUS M4F)
  if(NOT EXISTS "${${core}}")
    message(FATAL_ERROR "no footprint figures at '${${core}}': run the core's footprint test")
  endif()
  file(STRINGS "${${core}}" lines)
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 1 program)
    list(GET fields 2 flash)
    list(GET fields 3 ram)
    kilobytes(${flash} flash_text)
    set(${core}_flash_${program} "${flash_text}")
    set(${core}_ram_${program} "${ram} B")
    if(core STREQUAL "M0PLUS")
      list(APPEND programs ${program})
    endif()
  endforeach()
endforeach()

set(table "| program | M0+ flash | M0+ RAM | M4F flash | M4F RAM |\n|---|---|---|---|---|\n")
foreach(program IN LISTS programs)
  string(APPEND table "| ${label_${program}} | ${M0PLUS_flash_${program}} | "
         "${M0PLUS_ram_${program}} | ${M4F_flash_${program}} | ${M4F_ram_${program}} |\n")
endforeach()
message("${table}")
