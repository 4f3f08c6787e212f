cmake_minimum_required(VERSION 3.22)
# Checks that every include of the project's own headers runs downward:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckIncludeLayers.cmake
# Each folder has a floor; a file may include headers of its own folder and of
# folders on lower floors only (not of a folder beside it on the same floor).
# Tests, benchmarks and fuzz targets stand above everything and are not checked.
# Fails naming each file and include that runs upward or sideways.

set(floor_tools_mizunara 70)
set(floor_tools_ledger 65)     # above the editions, so that none of them can use the tools
set(floor_app 60)
set(floor_savedreturn 50)
set(floor_report 40)
set(floor_dialog 30)
set(floor_aggregation 30)
set(floor_ledger 20)
set(floor_xml 20)
set(floor_resources 20)
set(floor_engine 10)
set(floor_platform_choice 17)  # chooses between the two window systems; the executables set it
set(floor_platform_qt 15)      # reads the answers file of the memory window system
set(floor_platform_memory 10)
set(floor_platform 0)
set(checked_folders tools/mizunara tools/ledger app savedreturn report dialog aggregation ledger xml resources engine
    platform/choice platform/qt platform/memory platform)

# The checked folder a project path belongs to (the longest that matches).
function(folder_of path out)
  set(found "")
  foreach(folder ${checked_folders})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      string(LENGTH "${found}" found_length)
      if(length GREATER found_length)
        set(found "${folder}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(floor_of folder out)
  string(REPLACE "/" "_" key "${folder}")
  set(${out} "${floor_${key}}" PARENT_SCOPE)
endfunction()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckIncludeLayers: pass -DSOURCE_DIR=<checkout>")
endif()
set(violations "")
foreach(folder ${checked_folders})
  file(GLOB files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(file ${files})
    folder_of("${file}" own)
    floor_of("${own}" own_floor)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
      folder_of("${header}" target)
      if(target STREQUAL "" OR target STREQUAL own)
        continue()
      endif()
      floor_of("${target}" target_floor)
      if(target_floor LESS own_floor)
        continue()
      endif()
      string(APPEND violations "  ${file} includes ${header} (${own}/ may include only lower floors)\n")
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes that run upward or sideways:\n${violations}")
endif()
message(STATUS "Every include runs downward.")
