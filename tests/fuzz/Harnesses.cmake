# The fuzzing harnesses, one name each (tests/fuzz/<name>.cpp): the fuzzing build, the replay of
# their inputs in the normal test run and scripts/fuzz all take the list from here.
set(REVISIT_FUZZERS fuzz_codec fuzz_settings fuzz_registry fuzz_records fuzz_analysis fuzz_calendar fuzz_search
    fuzz_exports fuzz_conflicts fuzz_socket)
