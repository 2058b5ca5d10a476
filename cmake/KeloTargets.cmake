# kelo_library(<name> DIR <dir> [VIEWS] DEPS <targets...>)
# A static library of every .cpp in <dir>; with VIEWS, the JSON view files of
# <dir>/views are compiled in as resources under :/views/.
function(kelo_library name)
  cmake_parse_arguments(ARG "VIEWS" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  if(NOT sources AND NOT ARG_VIEWS)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/runtime ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/runtime ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  if(ARG_VIEWS)
    file(GLOB views CONFIGURE_DEPENDS RELATIVE ${ARG_DIR} ${ARG_DIR}/views/*.json)
    if(views)
      qt_add_resources(${name} ${name}_views PREFIX / BASE ${ARG_DIR} FILES ${views})
    endif()
  endif()
endfunction()

# kelo_test(<name> DIR <dir> DEPS <targets...>): one GoogleTest binary of every .cpp in <dir>.
function(kelo_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kelo_test_support ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # The list separators are escaped so the three entries stay one ENVIRONMENT value.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen\\;KELO_SOURCE_DIR=${PROJECT_SOURCE_DIR}\\;KELO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
