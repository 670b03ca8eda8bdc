set(GLYPHORA_WARNINGS -Wall -Wextra)
option(GLYPHORA_UNITY_BUILD "Compile the libraries' and the test programs' files in batches" ON)
set(GLYPHORA_UNITY_BATCH 8 CACHE STRING "Files in one batch of a unity build")
# The test programs' own code is compiled for debugging, not speed: GoogleTest's
# macros cost -O2 twice the compile time for no gain at run time, where the
# engine's libraries (still -O2) do the work. The support library's
# precompiled header is made with the same level, as GCC requires.
set(GLYPHORA_TEST_OPTIMIZATION -Og)

# Compiles a target's files in batches: the headers every file of a folder
# includes (the store's, Qt's, the JSON library's) and the templates they
# instantiate are compiled once a batch instead of once a file, which is most
# of a fresh build's time. A file whose file-scope helper clashes with another
# file's of the same folder renames it. GCC warns about a type with internal
# linkage in an included file, which is what a batch is.
function(glyphora_unity target)
  if(GLYPHORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GLYPHORA_UNITY_BATCH})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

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
    glyphora_unity(${target})
    # The standard headers are most of what every engine file parses: one
    # precompiled header of them, made by the first library and reused by all.
    get_property(donor GLOBAL PROPERTY GLYPHORA_PCH_LIBRARY)
    if(donor)
      target_precompile_headers(${target} REUSE_FROM ${donor})
    else()
      target_precompile_headers(${target} PRIVATE
        <algorithm> <array> <atomic> <chrono> <cstdint> <filesystem> <functional> <iterator> <map> <memory>
        <mutex> <optional> <set> <shared_mutex> <span> <sstream> <string> <string_view> <unordered_map>
        <unordered_set> <utility> <variant> <vector>)
      set_property(GLOBAL PROPERTY GLYPHORA_PCH_LIBRARY ${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# glyphora_qt_library(<folder> [DEPS <targets>...])
# The Qt half of a view folder: every .cpp in src/<folder>/qt becomes
# glyphora_<folder>_qt (slashes as underscores), with AUTOMOC. The folder's
# Qt-free half stays in glyphora_<folder> and never links this one.
# Qt's own headers are most of what a Qt file parses: one precompiled header
# of them, made by the first Qt library and reused by all (and by Qt tests).
function(glyphora_qt_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  set(target glyphora_${name}_qt)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/qt/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "glyphora_qt_library(${folder}): src/${folder}/qt has no source file")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${GLYPHORA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Qt6::Widgets)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  glyphora_unity(${target})
  glyphora_qt_precompiled_headers(${target})
endfunction()

function(glyphora_qt_precompiled_headers target)
  get_property(donor GLOBAL PROPERTY GLYPHORA_QT_PCH_LIBRARY)
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE
      <QtCore/QObject> <QtCore/QString> <QtCore/QTimer> <QtGui/QPainter> <QtGui/QAction>
      <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QMenu>
      <algorithm> <functional> <map> <memory> <optional> <string> <vector>)
    set_property(GLOBAL PROPERTY GLYPHORA_QT_PCH_LIBRARY ${target})
  endif()
endfunction()

# glyphora_test(<folder> [DEPS <targets>...] [ALONE <files>...])
# One test executable per folder under tests/, every .cpp in it, with a main
# that points every XDG folder and HOME at a private temporary folder.
# The files are compiled in batches (GLYPHORA_UNITY_BUILD), except those named
# ALONE: each of them declares a helper at file scope (in its anonymous
# namespace, or a `using` alias) under a name that another file of the folder
# uses for something else, and would not compile in one batch with it.
function(glyphora_test folder)
  string(REPLACE "/" "_" target ${folder})
  glyphora_test_program(test_${target} ${folder} ${folder} glyphora_testsupport ${ARGN})
endfunction()

# glyphora_qt_test(<folder> [DEPS <targets>...] [ALONE <files>...])
# The widget tests of a view folder: tests/<folder>/qt/*.cpp as
# test_<folder>_qt, run inside one offscreen QApplication whose event loop
# drains the main queue (tests/support/qt).
function(glyphora_qt_test folder)
  string(REPLACE "/" "_" target ${folder})
  glyphora_test_program(test_${target}_qt ${folder}/qt ${folder}/qt glyphora_testsupport_qt ${ARGN})
  set_target_properties(test_${target}_qt PROPERTIES AUTOMOC ON)
endfunction()

function(glyphora_test_program target folder prefix support)
  cmake_parse_arguments(ARG "" "" "DEPS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${GLYPHORA_WARNINGS})
  target_link_libraries(${target} PRIVATE ${support} ${ARG_DEPS} GTest::gmock)
  # Every test program shares the one precompiled header of its support
  # library (tests/CMakeLists.txt), made with -fPIC as Qt asks of its users.
  target_compile_options(${target} PRIVATE -fPIC ${GLYPHORA_TEST_OPTIMIZATION})
  target_precompile_headers(${target} REUSE_FROM ${support})
  if(GLYPHORA_UNITY_BUILD)
    # A new test file whose file-scope helper clashes with another file's
    # either renames it or joins the ALONE list.
    glyphora_unity(${target})
    foreach(file ${ARG_ALONE})
      set(file ${PROJECT_SOURCE_DIR}/tests/${folder}/${file})
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "${target}: ALONE names ${file}, which does not exist")
      endif()
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${prefix}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLYPHORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()
