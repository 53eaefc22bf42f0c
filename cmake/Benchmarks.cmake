# Whole-plug-in cost per mode against JUCE's own chorus and phaser, in one run (Google Benchmark).
find_package(benchmark REQUIRED)

set(VORNIC_BENCH_SOURCES "${PROJECT_SOURCE_DIR}/bench/EngineBenchmark.cpp")
add_executable(vornic_bench ${VORNIC_BENCH_SOURCES})
vornic_link_core(vornic_bench)
target_link_libraries(vornic_bench PRIVATE benchmark::benchmark)
vornic_warnings_for_sources(${VORNIC_BENCH_SOURCES})
