# add_glob_library(NAME SOURCES...): a static library of the globbed sources;
# a folder that has no sources yet still yields a (empty) library.
function(add_glob_library name)
  set(sources ${ARGN})
  if(NOT sources)
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${placeholder} "// ${name} has no sources yet.\n")
    set(sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
endfunction()
