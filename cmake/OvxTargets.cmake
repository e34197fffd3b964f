# Helpers that turn one folder into one static library and one test program.
# Sources are every *.cpp of the folder except *_tests.cpp, which form the tests, and a program's
# main.cpp. FOLDERS names sub-folders that take the folder's place, for a layer split by concern.

# The *.cpp files matching `pattern` in each of the folders (the current folder when none is named).
function(ovx_layer_sources out pattern)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGN)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
  endif()
  set(found)
  foreach(dir IN LISTS dirs)
    file(GLOB matches CONFIGURE_DEPENDS ${dir}/${pattern})
    list(APPEND found ${matches})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(ovx_layer_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;FOLDERS" ${ARGN})
  ovx_layer_sources(sources *.cpp ${ARG_FOLDERS})
  list(FILTER sources EXCLUDE REGEX "(_tests|/main)\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# LOCK names a resource the tests must not share with other tests at once (an X server of their own).
# A test still running after ORVEX_TEST_TIMEOUT seconds is ended (the watchdog linked into every test
# program ends a stuck one a minute earlier, printing its threads' stacks).
set(ORVEX_TEST_TIMEOUT 300)
function(ovx_layer_tests name)
  cmake_parse_arguments(ARG "" "LOCK" "LINKS;LABELS;FOLDERS" ${ARGN})
  ovx_layer_sources(tests *_tests.cpp ${ARG_FOLDERS})
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ovx_testsupport ovx_test_watchdog GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVEX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Test code keeps line tables only: a stack still shows file and line, and the tests compile a quarter faster.
  target_compile_options(${name} PRIVATE -g1)
  set(lock)
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ORVEX_TEST_TIMEOUT} ${lock})
endfunction()

# Every program and shared library defined so far (in this folder and below) that lands in the product
# folder.
function(ovx_product_targets out dir)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(output MATCHES "^${ORVEX_PRODUCT_DIR}(/|$)")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ovx_product_targets(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Limits a shared object's dynamic symbols to the named entry points: a linker version script hides
# everything else, including what template code of the standard library would otherwise export.
function(ovx_export_only target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports.map)
  list(JOIN ARGN "; " names)
  file(WRITE ${script} "{ global: ${names}; local: *; };\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script} -Wl,--exclude-libs,ALL)
  # Clang leaves its sanitizer runtimes out of shared objects (the program that loads them brings one), so
  # their symbols stay undefined there.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ORVEX_SANITIZE OR ORVEX_TSAN)))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Draws a module's cursors with the theme's artwork generator and compiles them into `target`, which then
# holds <Module>CursorResources() (the module's name with a capital).
function(ovx_module_cursors target module)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${module}_cursor_resources.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ovx_theme_artwork module-cursors ${module} ${source}
    DEPENDS ovx_theme_artwork
    COMMENT "Drawing the cursors of module ${module}")
  target_sources(${target} PRIVATE ${source})
endfunction()
