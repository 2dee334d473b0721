# tovan_library(NAME <lib> LAYER <layer> [SOURCES ...] [GLOB] [EXCLUDE ...]
#               [DEPENDS ...] [PRIVATE_DEPENDS ...] [INCLUDE_DIRS ...])
#
# Declares one static library of a layer (docs/architecture.md, "Layers").
# DEPENDS are the direct dependencies, linked PUBLIC; what they depend on comes
# through them. GLOB adds every .cpp/.h of the folder but those in EXCLUDE.
# The folder and INCLUDE_DIRS are the library's public include folders.
#
# Each library is written to ${TOVAN_LIBRARY_LIST} (name, layer, dependencies,
# sources), which the layer check in tests/layers reads; the layers and what
# each may use are the table in docs/architecture.md.
set(TOVAN_LIBRARY_LIST ${PROJECT_BINARY_DIR}/tovan_libraries.txt)
file(WRITE ${TOVAN_LIBRARY_LIST} "")

function(tovan_library)
  cmake_parse_arguments(L "GLOB" "NAME;LAYER" "SOURCES;EXCLUDE;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT L_NAME OR NOT L_LAYER)
    message(FATAL_ERROR "tovan_library: NAME and LAYER are required")
  endif()
  set(sources)
  foreach(src ${L_SOURCES})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND sources ${src})
  endforeach()
  if(L_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(src ${L_EXCLUDE})
      list(REMOVE_ITEM globbed ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endforeach()
    list(APPEND sources ${globbed})
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${L_INCLUDE_DIRS})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE_DEPENDS})
  set_target_properties(${L_NAME} PROPERTIES TOVAN_LAYER ${L_LAYER})
  string(JOIN " " deps ${L_DEPENDS} ${L_PRIVATE_DEPENDS})
  string(JOIN ";" srcs ${sources})
  file(APPEND ${TOVAN_LIBRARY_LIST} "${L_NAME}\t${L_LAYER}\t${deps}\t${srcs}\n")
endfunction()
