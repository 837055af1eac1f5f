# libarchive for the Windows cross build. The program loads libarchive at run
# time and needs only its declarations to build; Debian has no libarchive for
# mingw-w64, so the declarations come from the host's libarchive-dev. Its
# archive.h and archive_entry.h are written for Windows as well (they pick
# their own types under _WIN32). Only these two headers are copied into the
# build tree: putting the host's /usr/include on the cross compiler's path
# would put glibc's headers before mingw-w64's.
find_path(LibArchive_HOST_INCLUDE_DIR archive.h PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)

set(LibArchive_INCLUDE_DIR "")
if(LibArchive_HOST_INCLUDE_DIR AND EXISTS "${LibArchive_HOST_INCLUDE_DIR}/archive_entry.h")
  set(LibArchive_INCLUDE_DIR "${CMAKE_BINARY_DIR}/libarchive-headers")
  foreach(header archive.h archive_entry.h)
    configure_file("${LibArchive_HOST_INCLUDE_DIR}/${header}" "${LibArchive_INCLUDE_DIR}/${header}"
                   COPYONLY)
  endforeach()
  file(STRINGS "${LibArchive_INCLUDE_DIR}/archive.h" LibArchive_VERSION_LINE
       REGEX "^#define[ \t]+ARCHIVE_VERSION_ONLY_STRING[ \t]+\"[^\"]*\"")
  string(REGEX REPLACE "^.*\"([^\"]*)\".*$" "\\1" LibArchive_VERSION "${LibArchive_VERSION_LINE}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LibArchive
  REQUIRED_VARS LibArchive_INCLUDE_DIR
  VERSION_VAR LibArchive_VERSION
  FAIL_MESSAGE "libarchive's headers are missing: install the Debian package libarchive-dev")
set(LibArchive_INCLUDE_DIRS "${LibArchive_INCLUDE_DIR}")
