# brevora_layer(<folder> [DEPENDS <layer folders>...] [LIBS <libraries>...])
# One folder of the source tree as one static library, brevora_<folder, "/" as "_">, linking only the layers
# it names. Its headers are reached as "<folder>/Name.h" through an include root that holds this folder
# alone, so a file sees the headers of the layers below it and no others: an include that runs up the
# layers does not compile.
function(brevora_layer folder)
    cmake_parse_arguments(L "" "" "DEPENDS;LIBS" ${ARGN})
    string(REPLACE "/" "_" suffix "${folder}")
    set(target brevora_${suffix})
    set(root "${CMAKE_BINARY_DIR}/layers/${suffix}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)

    add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC "${root}")
    set(layers)
    foreach(dependency IN LISTS L_DEPENDS)
        string(REPLACE "/" "_" dependency "${dependency}")
        list(APPEND layers brevora_${dependency})
    endforeach()
    target_link_libraries(${target} PUBLIC ${layers} ${L_LIBS})
    target_compile_definitions(${target} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_NO_CAST_TO_ASCII)
    brevora_strict(${target})
endfunction()
