# Whole-plug-in cost per mode against JUCE's own chorus and phaser, in one run (Google Benchmark).
find_package(benchmark REQUIRED)

file(GLOB VORNIC_BENCH_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/bench/*.cpp")
add_executable(vornic_bench ${VORNIC_BENCH_SOURCES})
vornic_link_core(vornic_bench)
target_link_libraries(vornic_bench PRIVATE benchmark::benchmark)
vornic_warnings_for_sources(${VORNIC_BENCH_SOURCES})
