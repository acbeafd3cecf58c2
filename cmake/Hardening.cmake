# Hardening of every program and library we build, as Debian builds its
# packages: position-independent executables, a stack protector, stack clash
# protection, fortified libc calls where the build optimises, and a read-only
# relocation table bound at start-up (relro + bind-now). Sanitizer and
# fuzzing builds are left alone: they bring their own instrumentation.
if(YZ_SANITIZE OR YZ_FUZZ)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  add_compile_options(-fcf-protection)
endif()
# The fortified calls need the optimiser; a Debug build (-O0) would only warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
