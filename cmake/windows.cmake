# What the cross-compiled Windows build takes from outside the repository. scripts/windows.sh
# prepares each piece in build-windows/ and passes its place:
#   LUMIVANE_EMPAQUETEUR     the packer, built for this machine by the Linux build
#   LUMIVANE_SOURCES_BROTLI  Debian's brotli source tree (the decoder is compiled here)
#   LUMIVANE_ENTETES         headers: nlohmann/, WebView2.h (from Microsoft's NuGet package)
#   LUMIVANE_SOURCES_GTEST   GoogleTest's sources
set(LUMIVANE_EMPAQUETEUR "" CACHE FILEPATH "Packer built for the build machine")
set(LUMIVANE_SOURCES_BROTLI "" CACHE PATH "Brotli source tree")
set(LUMIVANE_ENTETES "" CACHE PATH "Headers for the Windows build")
set(LUMIVANE_SOURCES_GTEST /usr/src/googletest CACHE PATH "GoogleTest source tree")
foreach(v LUMIVANE_EMPAQUETEUR LUMIVANE_SOURCES_BROTLI LUMIVANE_ENTETES)
  if(NOT EXISTS "${${v}}")
    message(FATAL_ERROR "${v} is missing (run ./lumivane windows)")
  endif()
endforeach()

enable_language(C)
enable_language(RC)

add_executable(empaqueteur IMPORTED)
set_target_properties(empaqueteur PROPERTIES IMPORTED_LOCATION ${LUMIVANE_EMPAQUETEUR})

# Only the decoder runs on Windows: packing happens on the build machine.
file(GLOB SOURCES_BROTLI ${LUMIVANE_SOURCES_BROTLI}/c/common/*.c ${LUMIVANE_SOURCES_BROTLI}/c/dec/*.c)
add_library(lumivane_brotli STATIC ${SOURCES_BROTLI})
target_include_directories(lumivane_brotli SYSTEM PUBLIC ${LUMIVANE_SOURCES_BROTLI}/c/include)
target_compile_options(lumivane_brotli PRIVATE -w)

add_library(nlohmann_json_lumivane INTERFACE)
target_include_directories(nlohmann_json_lumivane SYSTEM INTERFACE ${LUMIVANE_ENTETES})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_lumivane)

if(LUMIVANE_TESTS)
  add_subdirectory(${LUMIVANE_SOURCES_GTEST}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()

  # The stand-in WebView2 runtime of the Wine layer (tests only: never beside the program, never
  # in the installer). Named as the runtime's own DLL, in a folder of its own.
  add_library(webview2_doublure SHARED ${RACINE}/tests/wine/webview2-doublure/doublure.c)
  set_target_properties(webview2_doublure PROPERTIES
    PREFIX "" OUTPUT_NAME EmbeddedBrowserWebView
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/doublure-webview2 C_STANDARD 11)
  target_include_directories(webview2_doublure SYSTEM PRIVATE ${LUMIVANE_ENTETES})
  target_link_libraries(webview2_doublure PRIVATE ole32 user32 uuid)
  # netsh.exe's stand-in: the installer's firewall commands, written down instead of run.
  add_executable(netsh_enregistreur ${RACINE}/tests/wine/netsh-enregistreur.c)
  set_target_properties(netsh_enregistreur PROPERTIES
    OUTPUT_NAME netsh RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/doublure-netsh)
endif()

# The desktop executable: GUI subsystem, the WebView2 window, the version resource, the manifest
# and the six-image icon.
function(lumivane_executable_windows)
  set(GENERE ${CMAKE_BINARY_DIR}/genere)
  set(ICONE ${GENERE}/lumivane.ico)
  set(PUBLIC ${RACINE}/frontend/public)
  add_custom_command(
    OUTPUT ${ICONE}
    COMMAND node ${RACINE}/scripts/icone-windows.mjs ${PUBLIC} ${ICONE}
    DEPENDS ${RACINE}/scripts/icone-windows.mjs ${PUBLIC}/favicon-16x16.png ${PUBLIC}/favicon-32x32.png
            ${PUBLIC}/icon-192.png ${PUBLIC}/icon-256.png
    COMMENT "Windows icon (six images)"
    VERBATIM)
  configure_file(${RACINE}/src/main/lumivane.rc.in ${GENERE}/lumivane.rc @ONLY)
  configure_file(${RACINE}/src/main/lumivane.manifest.in ${GENERE}/lumivane.manifest @ONLY)
  set_source_files_properties(${GENERE}/lumivane.rc PROPERTIES
    OBJECT_DEPENDS "${ICONE};${GENERE}/lumivane.manifest")
  add_executable(lumivane WIN32 ${RACINE}/src/main/main.cpp ${RACINE}/src/shell/webview2.cpp ${GENERE}/lumivane.rc)
  target_include_directories(lumivane SYSTEM PRIVATE ${LUMIVANE_ENTETES})
  target_link_libraries(lumivane PRIVATE lumivane_shell ole32 oleaut32 shlwapi user32 advapi32 version)
  add_custom_target(tailles ALL
    COMMAND sh ${RACINE}/scripts/tailles.sh $<TARGET_FILE:lumivane> ${DIST}
    DEPENDS lumivane
    VERBATIM)

  # The installer, beside the executable, with its icon and version.
  find_program(MAKENSIS makensis REQUIRED)
  set(INSTALLATEUR ${CMAKE_BINARY_DIR}/Lumivane-Pro-${PROJECT_VERSION}-installation.exe)
  add_custom_command(
    OUTPUT ${INSTALLATEUR}
    COMMAND sh ${RACINE}/installateur/construire.sh ${PROJECT_VERSION} $<TARGET_FILE:lumivane> ${ICONE} ${INSTALLATEUR}
    DEPENDS lumivane ${ICONE} ${RACINE}/installateur/construire.sh ${RACINE}/installateur/lumivane.nsi
            ${RACINE}/src/identite/identite.hpp ${RACINE}/src/lan/constantes.hpp
    COMMENT "Windows installer (makensis)"
    VERBATIM)
  add_custom_target(installateur ALL DEPENDS ${INSTALLATEUR})
endfunction()
