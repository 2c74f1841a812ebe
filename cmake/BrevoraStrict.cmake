# Warnings are errors in our own code; third-party headers come in as system includes.
function(brevora_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)
endfunction()
