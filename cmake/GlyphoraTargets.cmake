set(GLYPHORA_WARNINGS -Wall -Wextra)

# glyphora_library(<name> [DIR <folder under src>] [DEPS <targets>...])
# One static library per source folder: every .cpp in the folder belongs to it,
# and its link line names exactly what the folder builds on.
function(glyphora_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
  set(target glyphora_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${GLYPHORA_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# glyphora_test(<folder> [DEPS <targets>...])
# One test executable per folder under tests/, every .cpp in it, with a main
# that points every XDG folder and HOME at a private temporary folder.
function(glyphora_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target ${folder})
  set(target test_${target})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${GLYPHORA_WARNINGS})
  target_link_libraries(${target} PRIVATE glyphora_testsupport ${ARG_DEPS} GTest::gmock)
  # GoogleTest, GoogleMock and the JSON library dominate every test's compile
  # time; compiling them once per test program keeps CI on two cores fast.
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <filesystem> <functional> <map> <memory> <optional> <string> <vector>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLYPHORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()
