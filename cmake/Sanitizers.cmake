# Applied to everything, JUCE included, so that instrumented and plain code never mix.
if(VORNIC_SANITIZE)
    set(_san "-fsanitize=${VORNIC_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all")
    set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${_san}")
    set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${_san}")
    set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -fsanitize=${VORNIC_SANITIZE}")
    set(CMAKE_SHARED_LINKER_FLAGS "${CMAKE_SHARED_LINKER_FLAGS} -fsanitize=${VORNIC_SANITIZE}")
endif()
