# Helpers shared by every CMakeLists of the tree.

# Adds every immediate sub-folder of the current source folder that has a CMakeLists.txt,
# in name order, so a new module only needs its own CMakeLists to join the build.
function(scrapwood_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# scrapwood_engine_module(NAME <lib> SOURCES ... [DEPS ...] [PKG ...])
# An engine library: includes are rooted at src/, dependencies link PRIVATE unless listed
# in PUBLIC_DEPS (a public header of this module includes theirs).
function(scrapwood_engine_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PUBLIC_DEPS;PKG" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(M_PUBLIC_DEPS)
    target_link_libraries(${M_NAME} PUBLIC ${M_PUBLIC_DEPS})
  endif()
  if(M_DEPS)
    target_link_libraries(${M_NAME} PRIVATE ${M_DEPS})
  endif()
  foreach(pkg ${M_PKG})
    string(TOUPPER ${pkg} PKGVAR)
    string(REPLACE "-" "_" PKGVAR ${PKGVAR})
    if(NOT TARGET PkgConfig::${PKGVAR})
      pkg_check_modules(${PKGVAR} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    target_link_libraries(${M_NAME} PRIVATE PkgConfig::${PKGVAR})
  endforeach()
endfunction()

# scrapwood_test(NAME <exe> SOURCES ... DEPS ...): one GoogleTest program, one CTest entry.
function(scrapwood_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "SCRAPWOOD_SOURCE_DIR=${PROJECT_SOURCE_DIR};SCRAPWOOD_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content"
    TIMEOUT 600)
endfunction()

# scrapwood_engine_folder(NAME <lib> [DEPS ...] [PUBLIC_DEPS ...] [PKG ...]): an engine module
# built from every .cpp of the current folder and its sub-folders.
function(scrapwood_engine_folder)
  cmake_parse_arguments(M "" "NAME" "DEPS;PUBLIC_DEPS;PKG" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  scrapwood_engine_module(NAME ${M_NAME} SOURCES ${sources} DEPS ${M_DEPS} PUBLIC_DEPS ${M_PUBLIC_DEPS} PKG ${M_PKG})
endfunction()

# Registers an engine library so that the game, the program and the tests link it.
function(scrapwood_register_engine_lib name)
  set(SCRAPWOOD_ENGINE_LIBS ${SCRAPWOOD_ENGINE_LIBS} ${name} CACHE INTERNAL "")
endfunction()
