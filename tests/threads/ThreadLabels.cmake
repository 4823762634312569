# Read by ctest after the discovered tests of test_threads: labels each of
# them "threads" beside "unit".
foreach(test IN LISTS test_threads_TESTS)
  set_tests_properties("${test}" PROPERTIES LABELS "unit;threads")
endforeach()
