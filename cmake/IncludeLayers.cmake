# Checks that every include in framework/ and product/ looks down the layers, never up. Run as a
# test: cmake -DSOURCE_DIR=<repository> -P IncludeLayers.cmake. From the ground: params, presets,
# processor (it owns the presets), controls, editor, then the product's engine and its editor. The
# engine sees no GUI; only the processor's editor factory may.

set(_layers framework/params framework/presets framework/processor framework/controls framework/editor
    product/dsp product/editor)
set(_gui framework/controls framework/editor product/editor)
set(_editorFactory product/dsp/KestroProcessor.cpp)

function(_layer_of path out)
    set(rank -1)
    set(i 0)
    foreach(layer IN LISTS _layers)
        string(FIND "${path}" "${layer}/" at)
        if(at EQUAL 0)
            set(rank ${i})
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/framework/*.h" "${SOURCE_DIR}/framework/*.cpp"
    "${SOURCE_DIR}/product/*.h" "${SOURCE_DIR}/product/*.cpp")

set(_faults "")
foreach(source IN LISTS _sources)
    if(source STREQUAL _editorFactory)
        continue() # it creates the product's editor
    endif()
    _layer_of("${source}" from)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
        _layer_of("${included}" to)
        if(to GREATER from)
            string(APPEND _faults "  ${source} includes ${included} (a higher layer)\n")
        endif()
        if(source MATCHES "^product/dsp/")
            foreach(gui IN LISTS _gui)
                string(FIND "${included}" "${gui}/" at)
                if(at EQUAL 0)
                    string(APPEND _faults "  ${source} includes ${included} (the engine sees no GUI)\n")
                endif()
            endforeach()
        endif()
    endforeach()
endforeach()

list(LENGTH _sources _count)
if(_faults)
    message(FATAL_ERROR "Includes that look up a layer:\n${_faults}")
endif()
message(STATUS "${_count} files: every include looks down")
