# orvinda_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [TIMEOUT s])
# A QtTest executable registered with CTest, run on the offscreen platform from its own scratch
# working directory (tests create and inspect loto6.parquet there), with its own configuration
# folder, so that no user's settings file is read or written.
function(orvinda_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    ORVINDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVINDA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.work")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY "${work}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype;XDG_CONFIG_HOME=${work}/config"
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
endfunction()

# orvinda_add_fuzzer(NAME name SOURCES a.cpp ... [LIBS lib ...])
# A libFuzzer target, built only when ORVINDA_FUZZ is on and the compiler is clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVINDA_FUZZ=ON
#   cmake --build build-fuzz --target <name>
# List the sources under test among SOURCES (rather than linking their library) when their branches
# should be instrumented for coverage.
function(orvinda_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT (ORVINDA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_include_directories(${F_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${F_NAME} PRIVATE
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
endfunction()
