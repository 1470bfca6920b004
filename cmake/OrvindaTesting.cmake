# A Windows build (cross-built here) runs its tests under Wine, each in a Wine prefix of its own
# made from one template (scripts/windows/wine-test.sh). The suites that test what Linux alone has
# are built only when asked for by name and not run; each is named here with its reason.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(ORVINDA_WINDOWS_EXCLUDED_TESTS
    "tst_style: clang-tidy and clang-format check the sources on the build machine"
    "tst_install: checks the Linux installation (desktop entry, icon theme, metainfo)"
    "tst_package: checks the Debian package"
    "tst_app_signals: sends POSIX signals to the program and reads their handlers in /proc"
    "tst_app_settings: ends the program through SIGTERM, found caught in /proc"
    "tst_command_line: ends the program through SIGTERM, found caught in /proc"
    "tst_csv_file: fills the disk through a file size limit (setrlimit); its peer reads run Node.js"
    "tst_csv_import: its peer files are written by Node.js programs, which Wine cannot start"
    "tst_data_file: its peer files are written and read by Node.js programs, which Wine cannot start"
    "tst_main_app: its peer files are written by Node.js programs, which Wine cannot start"
    "tst_parquet_interop: compares with Node.js readers and writers, which Wine cannot start"
    "tst_atomic_file: fills a disk through a file size limit (setrlimit) and a tmpfs it mounts"
    "tst_data_safety: kills the program inside rename() through LD_PRELOAD, mounts a tmpfs"
    "tst_heard_through_orca: listens through Orca on the Linux desktop's accessibility bus"
    # Not for Linux alone, but not yet made to hold on Windows:
    "tst_number_analysis_screen_scaled: sets QT_SCALE_FACTOR, which Wine does not pass on"
    "tst_pattern_analysis_screen_scaled: sets QT_SCALE_FACTOR, which Wine does not pass on"
    "tst_ticket_check_screen_scaled: sets QT_SCALE_FACTOR, which Wine does not pass on"
    "tst_root_widget_scaled: sets QT_SCALE_FACTOR, which Wine does not pass on")
  # Programs that only the suites left out run.
  set(ORVINDA_WINDOWS_EXCLUDED_HELPERS app_child draws_export_child draws_save_child kill_in_rename)
  # The build machine's folders as a Windows program under Wine names them, whatever drive its
  # working folder is on: Wine shows the build machine's / as drive Z:.
  set(ORVINDA_TEST_PATH_PREFIX "Z:")
  set(ORVINDA_WINE_TEMPLATE "${PROJECT_BINARY_DIR}/wine/template")
  string(REPLACE ";" ":" wine_dll_dirs "${ORVINDA_WINDOWS_DLL_DIRS}")
  set(ORVINDA_WINE_RUN bash "${PROJECT_SOURCE_DIR}/scripts/windows/wine-test.sh"
      "${ORVINDA_WINE_TEMPLATE}" "${wine_dll_dirs}")
  # A suite that needs Qt's windows platform runs on an X server of its own, whose display number
  # the suite is given (xvfb-run -a could give two suites started at once the same one).
  set(ORVINDA_WINE_RUN_WITH_DISPLAY bash "${PROJECT_SOURCE_DIR}/scripts/windows/wine-test.sh"
      --display "${PROJECT_BINARY_DIR}/wine/template-display" "${wine_dll_dirs}")
  set_property(GLOBAL PROPERTY ORVINDA_NEXT_DISPLAY 640)
  add_test(NAME wine_prefix COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/windows/wine-test.sh"
           --make-template "${ORVINDA_WINE_TEMPLATE}")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()

# Whether the suite `name` is left out of this build, with the reason in `reason_var`.
function(orvinda_excluded_test name reason_var)
  set(reason "")
  foreach(entry IN LISTS ORVINDA_WINDOWS_EXCLUDED_TESTS)
    if(entry MATCHES "^${name}: (.*)$")
      set(reason "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${reason_var} "${reason}" PARENT_SCOPE)
endfunction()

# orvinda_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [TIMEOUT s]
#                  [WINDOWS_PLATFORM])
# WINDOWS_PLATFORM: under Wine, the suite runs on Qt's windows platform on an X server of its own
# rather than offscreen (its pictures and text measures are those of Windows' own drawing).
# A QtTest executable registered with CTest, run on the offscreen platform from its own scratch
# working directory (tests create and inspect loto6.parquet there), with its own configuration
# folder, so that no user's settings file is read or written.
function(orvinda_add_test)
  cmake_parse_arguments(T "WINDOWS_PLATFORM" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  if(WIN32)
    # Worker threads end as the program's do (src/app/thread_exit.h).
    target_sources(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/thread_exit_first.cpp")
    target_link_libraries(${T_NAME} PRIVATE orvinda_thread_exit)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    ORVINDA_SOURCE_DIR="${ORVINDA_TEST_PATH_PREFIX}${PROJECT_SOURCE_DIR}"
    ORVINDA_BINARY_DIR="${ORVINDA_TEST_PATH_PREFIX}${PROJECT_BINARY_DIR}")
  orvinda_excluded_test(${T_NAME} excluded)
  if(excluded)
    # Built only when asked for by name, and not run.
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.work")
  file(MAKE_DIRECTORY "${work}")
  set(run ${ORVINDA_WINE_RUN})
  set(with_display OFF)
  if(T_WINDOWS_PLATFORM AND ORVINDA_WINE_RUN)
    set(with_display ON)
    get_property(display GLOBAL PROPERTY ORVINDA_NEXT_DISPLAY)
    math(EXPR next "${display} + 1")
    set_property(GLOBAL PROPERTY ORVINDA_NEXT_DISPLAY ${next})
    set(run xvfb-run -n ${display} -s "-screen 0 1280x1024x24" ${ORVINDA_WINE_RUN_WITH_DISPLAY})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${run} $<TARGET_FILE:${T_NAME}> WORKING_DIRECTORY "${work}")
  if(ORVINDA_WINE_RUN AND NOT with_display)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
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
