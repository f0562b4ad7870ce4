# Settings shared by every target of the project.
add_library(dravik_common INTERFACE)
target_compile_features(dravik_common INTERFACE cxx_std_20)
target_compile_definitions(dravik_common INTERFACE
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_USE_QSTRINGBUILDER
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_compile_options(dravik_common INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_include_directories(dravik_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

# dravik_library(<name> DIR <folder> [RECURSE] [LIBS ...])
# One static library per folder of src/: every .cpp and .h below DIR (not in
# sub-folders unless RECURSE). A folder without code yet is an interface
# library with the same link interface, so dependants link it already.
function(dravik_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "LIBS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC dravik_common ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE dravik_common ${ARG_LIBS})
  endif()
endfunction()
