# Fails when a source file includes from a layer above its own (cmake -P, with SOURCE_DIR
# the folder src/). The layers, bottom up; a folder may include its own layer and those below.
set(layers
    "text:1" "device:1" "files:1"
    "protocol:2" "hid:2" "widgets:2"
    "settings:3"
    "pages:4" "view:4" "tools:4" "sim:4"
    "app:5" "cli:5")
foreach(entry IN LISTS layers)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 level)
    set(level_${folder} ${level})
    list(APPEND folders ${folder})
endforeach()

set(offences 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
            if(DEFINED level_${target} AND level_${target} GREATER level_${folder})
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                message("${shown} (layer ${level_${folder}}) includes from ${target}/ (layer ${level_${target}}): ${line}")
                math(EXPR offences "${offences} + 1")
            endif()
        endforeach()
    endforeach()
    list(LENGTH sources count)
    if(count EQUAL 0)
        message(FATAL_ERROR "no sources under ${SOURCE_DIR}/${folder}: the layer table is out of date")
    endif()
endforeach()
if(offences GREATER 0)
    message(FATAL_ERROR "${offences} include(s) run from a lower layer up")
endif()
