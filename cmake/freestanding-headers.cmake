# The C++ library's headers for the freestanding hosts (cmake/hosts/dos.cmake,
# cmake/hosts/os2.cmake), included with kavro_freestanding_host_name set to
# the host's name for the error message: the library's 32-bit headers,
# without a C library behind them. Its string and algorithm templates are
# made here (no extern templates), and glibc's 32-bit stubs header, which
# nothing needs, is an empty one.
set(kavro_freestanding_include ${PROJECT_BINARY_DIR}/freestanding-include)
file(WRITE ${kavro_freestanding_include}/gnu/stubs-32.h "/* no glibc functions are used */\n")
file(WRITE ${kavro_freestanding_include}/bits/c++config.h
     "#include_next <bits/c++config.h>\n#undef _GLIBCXX_EXTERN_TEMPLATE\n#define _GLIBCXX_EXTERN_TEMPLATE 0\n")
set(kavro_freestanding_cxx_include /usr/include/c++/12)
set(kavro_freestanding_cxx_target_include /usr/include/x86_64-linux-gnu/c++/12/32)
if(NOT EXISTS ${kavro_freestanding_cxx_target_include}/bits/c++config.h)
  message(FATAL_ERROR "The ${kavro_freestanding_host_name} build needs the 32-bit C++ headers: "
                      "apt-get install lib32stdc++-12-dev")
endif()
include_directories(BEFORE ${kavro_freestanding_include})
include_directories(SYSTEM ${kavro_freestanding_cxx_include} ${kavro_freestanding_cxx_target_include})
# The C headers that the C++ headers include: the machine's own (glibc's
# 32-bit parts of them are in its x86_64 directory).
add_compile_options("SHELL:-idirafter /usr/include" "SHELL:-idirafter /usr/include/x86_64-linux-gnu")
