# pellora_library(NAME folder SOURCES ... DEPS ...)
# One library for each folder of src/; its headers are included as "folder/file.h".
function(pellora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(pellora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(pellora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(pellora_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# pellora_test(folder) builds every tests/folder/*_test.cpp into one test binary.
function(pellora_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_link_libraries(${folder}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "PELLORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
