# The Windows package of the command-line tool: what `cmake --install` and `cpack -G ZIP` put in
# quimbel-<version>-win64.zip, and the DLLs beside quimbel.exe in the build tree, so that it runs from
# there (the tests under Wine). scripts/build-windows.sh makes the zip and the installer.
set(QUIMBEL_MINGW_RUNTIME_DIRS /usr/lib/gcc/${QUIMBEL_MINGW_TRIPLET}/${CMAKE_CXX_COMPILER_VERSION}-posix
  /usr/lib/gcc/${QUIMBEL_MINGW_TRIPLET}/${CMAKE_CXX_COMPILER_VERSION_MAJOR}-posix /usr/${QUIMBEL_MINGW_TRIPLET}/lib)
string(REGEX MATCH "^[0-9]+" CMAKE_CXX_COMPILER_VERSION_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
set(QUIMBEL_WINDOWS_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  find_file(QUIMBEL_DLL_${dll} ${dll}
    PATHS /usr/lib/gcc/${QUIMBEL_MINGW_TRIPLET}/${CMAKE_CXX_COMPILER_VERSION_MAJOR}-posix /usr/${QUIMBEL_MINGW_TRIPLET}/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND QUIMBEL_WINDOWS_DLLS ${QUIMBEL_DLL_${dll}})
endforeach()
get_target_property(QUIMBEL_QTCORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT QUIMBEL_QTCORE_DLL)
  get_target_property(QUIMBEL_QTCORE_DLL Qt6::Core LOCATION)
endif()
list(APPEND QUIMBEL_WINDOWS_DLLS ${QUIMBEL_QTCORE_DLL})
file(COPY ${QUIMBEL_WINDOWS_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# The manual: the man page as text with Windows line ends.
find_program(QUIMBEL_GROFF groff REQUIRED)
set(QUIMBEL_MANUAL ${CMAKE_BINARY_DIR}/quimbel.txt)
add_custom_command(OUTPUT ${QUIMBEL_MANUAL}
  COMMAND ${CMAKE_COMMAND} -DGROFF=${QUIMBEL_GROFF} -DINPUT=${PROJECT_SOURCE_DIR}/apps/quimbel/quimbel.1
          -DOUTPUT=${QUIMBEL_MANUAL} -P ${PROJECT_SOURCE_DIR}/cmake/manualtext.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/apps/quimbel/quimbel.1 ${PROJECT_SOURCE_DIR}/cmake/manualtext.cmake
  VERBATIM)
add_custom_target(quimbel_manual ALL DEPENDS ${QUIMBEL_MANUAL})

install(TARGETS quimbel RUNTIME DESTINATION .)
install(FILES ${QUIMBEL_WINDOWS_DLLS} ${QUIMBEL_MANUAL} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licences RENAME Quimbel.txt)
install(DIRECTORY ${QUIMBEL_WINDOWS_DEPS}/licences/ DESTINATION licences)
# The GCC runtime and winpthreads, as Debian ships their terms.
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME GCC-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME MinGW-w64-and-winpthreads.txt)
install(FILES /usr/share/doc/libcli11-dev/copyright DESTINATION licences RENAME CLI11.txt)

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/windows ${CMAKE_BINARY_DIR}/packaging)

set(CPACK_PACKAGE_NAME quimbel)
set(CPACK_PACKAGE_VENDOR Quimbel)
set(CPACK_PACKAGE_FILE_NAME quimbel-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
