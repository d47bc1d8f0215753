# The program driven from outside, for fault injection and a full disk.
add_executable(revisit_fault_driver ${CMAKE_CURRENT_LIST_DIR}/FaultDriver.cpp)
target_link_libraries(revisit_fault_driver PRIVATE revisit_widgets)

# Preloaded into the driver: fails or kills the N-th file call on the test's program folder.
# Plain C, so that its definitions of write, rename and the rest match the system's declarations;
# never instrumented, so that a sanitizer build's runtime stays below it.
enable_language(C)
find_package(Threads REQUIRED)
add_library(revisit_faultpreload SHARED ${CMAKE_CURRENT_LIST_DIR}/FaultPreload.c)
target_link_libraries(revisit_faultpreload PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
target_compile_options(revisit_faultpreload PRIVATE -fno-sanitize=all)
target_link_options(revisit_faultpreload PRIVATE -fno-sanitize=all)

revisit_add_test(tst_iofaults MOUNTS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_IoFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_CrashSweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tst_BackupFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_SaveRace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tst_ConflictFaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaultRun.cpp LABELS faults TIMEOUT 1800)
target_compile_definitions(tst_iofaults PRIVATE REVISIT_FAULT_DRIVER="$<TARGET_FILE:revisit_fault_driver>"
  REVISIT_FAULT_PRELOAD="$<TARGET_FILE:revisit_faultpreload>")
add_dependencies(tst_iofaults revisit_fault_driver revisit_faultpreload)
