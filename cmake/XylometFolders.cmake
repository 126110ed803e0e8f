# Adds <dir> itself when it has a CMakeLists.txt, otherwise every immediate subfolder that has
# one, in name order. Lets each part of the tree own its build file without a central list.
function(xylomet_add_subdirectories dir)
  set(abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${abs} ${abs}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${abs}/${child})
      xylomet_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest test by test.
#   xylomet_add_gtest(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...] [TIMEOUT s]
#                     [LOCK resource])
# LOCK names a resource shared outside the process (a fixed shared-memory name, say): tests with
# the same lock never run at the same time.
function(xylomet_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT;LOCK" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  xylomet_warnings(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENV}")
  if(T_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
