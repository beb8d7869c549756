# Installation and the installer packages.
#
# Windows: everything in one folder, the manual next to calivern.exe, the Qt
# libraries beside them (windeployqt), packed by NSIS.
# Linux: the freedesktop layout under the prefix (/usr in the Debian
# package): the program in bin/, the manual in share/doc/calivern/, where
# the Help button also looks, the menu entry and the hicolor icons.

set(CALIVERN_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")

if(WIN32)
    # The executable's icon and version resource.
    file(TO_CMAKE_PATH "${CALIVERN_PACKAGING_DIR}/windows/calivern.ico" CALIVERN_ICO)
    configure_file("${CALIVERN_PACKAGING_DIR}/windows/calivern.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/calivern.rc" @ONLY)
    target_sources(calivern PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/calivern.rc")

    install(TARGETS calivern RUNTIME DESTINATION .)
    install(FILES "${CALIVERN_MANUAL}" DESTINATION .)
    # The Qt libraries and plugins the program loads, copied beside it at
    # install time so that the installer carries them.
    get_filename_component(_qt_bin "${Qt5_DIR}/../../../bin" ABSOLUTE)
    find_program(CALIVERN_WINDEPLOYQT windeployqt HINTS "${_qt_bin}")
    if(CALIVERN_WINDEPLOYQT)
        install(CODE "execute_process(COMMAND \"${CALIVERN_WINDEPLOYQT}\" $<IF:$<CONFIG:Debug>,--debug,--release> --no-translations
            --no-system-d3d-compiler --no-opengl-sw \"\${CMAKE_INSTALL_PREFIX}/calivern.exe\"
            RESULT_VARIABLE _rc)
            if(NOT _rc EQUAL 0)
                message(FATAL_ERROR \"windeployqt failed: \${_rc}\")
            endif()")
    else()
        message(WARNING "windeployqt not found next to Qt (${_qt_bin}): the install will lack the Qt libraries")
    endif()
    # The Visual C++ runtime DLLs, so that a bare Windows runs the program.
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    include(InstallRequiredSystemLibraries)
else()
    include(GNUInstallDirs)
    install(TARGETS calivern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES "${CALIVERN_MANUAL}" "${CALIVERN_PACKAGING_DIR}/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/calivern)
    install(FILES "${CALIVERN_PACKAGING_DIR}/calivern.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(DIRECTORY "${CALIVERN_PACKAGING_DIR}/icons/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_PACKAGE_NAME "calivern")
set(CPACK_PACKAGE_VENDOR "Morvessa")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measuring tool for medical images, for planning an operation")
set(CPACK_PACKAGE_DESCRIPTION "Calivern opens one radiograph (PNG or JPEG) and measures on it with
auxiliary lines, circle-point lines, scale lines in ten parts and angles,
read in pixels or, once calibrated, in millimetres. The plan can be copied
and printed. The interface is in Chinese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Calivern")
set(CPACK_PACKAGE_EXECUTABLES "calivern" "Calivern")
set(CPACK_STRIP_FILES ON)
set(CALIVERN_MAINTAINER "Morvessa <support@morvessa.invalid>" CACHE STRING
    "Who answers for the installer packages (Debian's Maintainer field)")

# Debian: the Qt libraries come from the shared-library dependencies that
# dpkg-shlibdeps finds; the Chinese font is named, nothing links to it.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CALIVERN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Windows: an NSIS installer with a Start menu entry and an uninstaller.
set(CPACK_NSIS_DISPLAY_NAME "Calivern ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Calivern")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_INSTALLED_ICON_NAME "calivern.exe")
set(CPACK_NSIS_MUI_ICON "${CALIVERN_PACKAGING_DIR}/windows/calivern.ico")
set(CPACK_NSIS_MUI_UNIICON "${CALIVERN_PACKAGING_DIR}/windows/calivern.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Or an MSI made by WiX; the upgrade code stays the same for every version,
# so that a newer MSI replaces an older one.
set(CPACK_WIX_UPGRADE_GUID "F92EFF68-76D6-4413-8EEF-306860AB018A")

if(WIN32)
    set(CPACK_GENERATOR "NSIS")
else()
    set(CPACK_GENERATOR "DEB")
endif()
include(CPack)
