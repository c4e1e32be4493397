# SPDX-License-Identifier: MIT
# The hardening that Debian's dpkg-buildflags gives with hardening=+all,
# plus -fcf-protection (-mbranch-protection=standard on arm64) where the
# compiler has it; whether the program is then marked as protected is the
# toolchain's to decide, by its start-up files. A packager's own CXXFLAGS
# and LDFLAGS come first: a feature they already set is left to them.
option(KOPELIN_HARDENING "Build with stack protection, fortified calls and read-only relocations" ON)
if(NOT KOPELIN_HARDENING OR WIN32)  # these are the flags of ELF systems
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
set(_given "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
# Fortified calls need the optimiser, which only these configurations run.
set(_optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")

if(NOT _given MATCHES "-fstack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
if(NOT _given MATCHES "_FORTIFY_SOURCE")
  add_compile_options($<${_optimised}:-D_FORTIFY_SOURCE=2>)
endif()
if(NOT _given MATCHES "-Wformat")
  add_compile_options(-Wformat -Werror=format-security)
endif()
if(NOT _given MATCHES "-Wdate-time")
  add_compile_options(-Wdate-time)
endif()
if(NOT _given MATCHES "-fstack-clash-protection")
  check_cxx_compiler_flag(-fstack-clash-protection KOPELIN_HAVE_STACK_CLASH_PROTECTION)
  if(KOPELIN_HAVE_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()
# Control-flow protection: the x86's and arm64's own.
if(NOT _given MATCHES "-fcf-protection")
  check_cxx_compiler_flag(-fcf-protection KOPELIN_HAVE_CF_PROTECTION)
  if(KOPELIN_HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$" AND NOT _given MATCHES "-mbranch-protection")
  check_cxx_compiler_flag(-mbranch-protection=standard KOPELIN_HAVE_BRANCH_PROTECTION)
  if(KOPELIN_HAVE_BRANCH_PROTECTION)
    add_compile_options(-mbranch-protection=standard)
  endif()
endif()
if(NOT _given MATCHES "relro")
  add_link_options(LINKER:-z,relro)
endif()
if(NOT _given MATCHES "-z,now")
  add_link_options(LINKER:-z,now)
endif()
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
