# What the programs say about themselves: version and desktop id, in one
# generated header (build_info.h) for the window, the CLI and the sample portal.
set(YZ_APP_ID "org.yingzhou.yingzhou" CACHE STRING "Reverse-DNS id of the desktop entry, icons and metainfo")
set(YZ_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression written to the metainfo")

# Where the installed sample portal finds its pages, relative to its program.
set(YZ_SAMPLE_PORTAL_LIBEXEC "${CMAKE_INSTALL_LIBEXECDIR}/yingzhou")
set(YZ_SAMPLE_PORTAL_DATA "${CMAKE_INSTALL_DATADIR}/${YZ_APP_ID}/sample-portal")
file(RELATIVE_PATH YZ_SAMPLE_PAGES_FROM_PROGRAM /prefix/${YZ_SAMPLE_PORTAL_LIBEXEC} /prefix/${YZ_SAMPLE_PORTAL_DATA})

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
add_library(yz_build_info INTERFACE)
target_include_directories(yz_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
