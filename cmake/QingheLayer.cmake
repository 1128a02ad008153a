# qinghe_layer(<name> QT <Qt modules...> DEPS <targets...>)
# Builds one static library from every source below src/<name>/ (subfolders
# included), so adding a file never means editing a list here.
function(qinghe_layer name)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(m IN LISTS ARG_QT)
    target_link_libraries(${name} PUBLIC Qt6::${m})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()
