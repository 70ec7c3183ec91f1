# kavelin_library(name dir deps...): a static library of the .cpp files directly in dir.
# A room with no sources yet becomes an interface library, so the chain of rooms always links.
function(kavelin_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  # A room's main.cpp is the executable's entry, built into the executable, not into the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers} ${resources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# kavelin_module(name source libs...): a module loaded on first use (platform/optional_module.h),
# written beside the executable and installed into the module folder. It uses only the libraries
# named and the headers under src/.
function(kavelin_module name source)
  add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/${source})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARGN})
  # Only the libraries the module's code calls are recorded as needed, whatever the toolchain's
  # default (a sanitizer build turns it off): the script engine must not bring Widgets into a
  # command that evaluates a script.
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  install(TARGETS ${name} LIBRARY DESTINATION ${KAVELIN_INSTALL_MODULE_DIR})
endfunction()

# kavelin_module_folder_note(dir): tells the programs built into `dir` where the build's modules
# are (platform/module_folders.h). Build tree only: never installed.
function(kavelin_module_folder_note dir)
  file(CONFIGURE OUTPUT ${dir}/kavelin-module-dir.txt CONTENT "${CMAKE_BINARY_DIR}\n")
endfunction()

# Environment every test runs in: no display, no real home, no outside service.
set(KAVELIN_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  LANG=C.UTF-8
  QTWEBENGINE_DISABLE_SANDBOX=1
  KAVELIN_NO_UPDATE_CHECK=1
  QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
)

# kavelin_tests(dir libs...): tests/<dir>/*_test.cpp form one GoogleTest program;
# every tests/<dir>/tst_*.cpp is a QtTest program of its own (one test class each).
function(kavelin_tests dir)
  string(REPLACE "/" "_" stem ${dir})
  file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(gtests)
    add_executable(${stem}_tests ${gtests})
    target_link_libraries(${stem}_tests PRIVATE ${ARGN} kv_test_support kv_gtest_main GTest::gtest GTest::gmock)
    add_test(NAME ${stem}_tests COMMAND ${stem}_tests)
    set_tests_properties(${stem}_tests PROPERTIES ENVIRONMENT "${KAVELIN_TEST_ENV}" TIMEOUT 600)
  endif()
  file(GLOB qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tst_*.cpp)
  foreach(src ${qtests})
    get_filename_component(base ${src} NAME_WE)
    set(target ${stem}_${base})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} kv_test_support Qt6::Test)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${KAVELIN_TEST_ENV}" TIMEOUT 600)
  endforeach()
endfunction()
