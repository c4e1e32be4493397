# SPDX-License-Identifier: MIT
# The hardening that Debian's dpkg-buildflags gives with hardening=+all,
# plus -fcf-protection where the compiler has it. A packager's own CXXFLAGS
# and LDFLAGS come first: a feature they already set is left to them.
option(KOPELIN_HARDENING "Build with stack protection, fortified calls and read-only relocations" ON)
if(NOT KOPELIN_HARDENING OR WIN32)  # these are the flags of ELF systems
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
set(_given "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
# Fortified calls need the optimiser, which only these configurations run.
set(_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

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
if(NOT _given MATCHES "-fcf-protection")
  check_cxx_compiler_flag(-fcf-protection KOPELIN_HAVE_CF_PROTECTION)
  if(KOPELIN_HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
    # Every object compiled here carries the IBT and SHSTK marks, but a C
    # library built without them (Debian 12's) leaves its start-up files
    # unmarked, and the linker then drops the marks from the program. Such a
    # C library never turns the protection on, so the marks can do no harm
    # there; where it does, its start-up files carry them anyway.
    check_linker_flag(CXX "LINKER:-z,ibt,-z,shstk" KOPELIN_HAVE_CET_MARKS)
    if(KOPELIN_HAVE_CET_MARKS)
      add_link_options(LINKER:-z,ibt,-z,shstk)
    endif()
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
