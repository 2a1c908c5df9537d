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

# scrapwood_include_root(<layer> <folder>...): a folder of the build tree that shows only the
# given source folders (as links), so a library whose include path is that root can reach
# those folders and nothing else of src/. Returns the root in <layer>_INCLUDE_ROOT.
function(scrapwood_include_root layer)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${layer}_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# scrapwood_engine_module(NAME <lib> SOURCES ... [DEPS ...] [PKG ...])
# An engine library: includes are rooted at an include root that holds only src/platform (so
# the engine can't include game code), dependencies link PRIVATE unless listed in PUBLIC_DEPS
# (a public header of this module includes theirs).
function(scrapwood_engine_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PUBLIC_DEPS;PKG" ${ARGN})
  scrapwood_include_root(engine platform)
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${engine_INCLUDE_ROOT})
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

# scrapwood_game_layer(NAME <lib> FOLDERS <folder>... [DEPS <lib>...]): one layer of the game,
# built from every .cpp of its folders. Its include root shows only its own folders; the
# layers it is built on come with their libraries (DEPS, linked PUBLIC, so their roots follow).
# An include of a folder that is not below it in the order therefore fails to build.
function(scrapwood_game_layer)
  cmake_parse_arguments(L "" "NAME" "FOLDERS;DEPS" ${ARGN})
  scrapwood_include_root(${L_NAME} ${L_FOLDERS})
  set(sources)
  foreach(folder ${L_FOLDERS})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    # A folder that has no code yet still makes a valid library for the layers above it.
    set(sources ${PROJECT_BINARY_DIR}/include/${L_NAME}.empty.cpp)
    file(WRITE ${sources} "// generated: the layer has no sources yet\n")
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${${L_NAME}_INCLUDE_ROOT})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
endfunction()
