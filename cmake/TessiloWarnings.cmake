# Our own code builds clean with -Wall -Wextra -Werror under both g++ and clang.
# g++ 12 at -O3 reports overlapping copies inside std::string concatenation
# that cannot happen (GCC bug 105329); there they stay warnings, not errors.
function(tessilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)
endfunction()
