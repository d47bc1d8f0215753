# The program driven from outside, for fault injection with strace and a full disk.
add_executable(revisit_fault_driver ${CMAKE_CURRENT_LIST_DIR}/FaultDriver.cpp)
target_link_libraries(revisit_fault_driver PRIVATE revisit_widgets)

revisit_add_test(tst_iofaults SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_IoFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_CrashSweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaultRun.cpp)
target_compile_definitions(tst_iofaults PRIVATE REVISIT_FAULT_DRIVER="$<TARGET_FILE:revisit_fault_driver>")
add_dependencies(tst_iofaults revisit_fault_driver)
set_tests_properties(tst_iofaults PROPERTIES LABELS faults TIMEOUT 1800)
