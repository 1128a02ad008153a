# qinghe_layer(<name> QT <Qt modules...> DEPS <targets...>)
# Builds one library from every source below src/<name>/ (subfolders
# included), so adding a file never means editing a list here.
#
# Shared, so that the hundred test programs link the layers instead of each
# carrying its own copy of them: static layers with debug information made
# every widget test 180 MB and a whole build 9 GB. The fuzz build links them
# statically (its sanitizer runtime wants one image).
function(qinghe_layer name)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(QINGHE_FUZZ)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} SHARED ${sources})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME qinghe-${name})
    install(TARGETS ${name} LIBRARY)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(m IN LISTS ARG_QT)
    target_link_libraries(${name} PUBLIC Qt6::${m})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()
