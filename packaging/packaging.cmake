# Installation and the installer packages.
#
# Windows: everything in one folder, the manual next to calivern.exe, the Qt
# libraries beside them (windeployqt), packed by NSIS.
# Linux: the freedesktop layout under the prefix (/usr in the Debian
# package): the program in bin/, the manual in share/doc/calivern/, where
# the Help button also looks, with the changelog and the copyright; the
# manual pages in English and Chinese, the menu entry, the hicolor icons
# and the AppStream metadata that software centres read.

set(CALIVERN_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(CALIVERN_MAINTAINER "Morvessa <support@morvessa.invalid>" CACHE STRING
    "Who answers for the installer packages (Debian's Maintainer field, the changelog's signature)")
# The day the version in project() was released: the newest changelog
# entry, the manual pages and the AppStream release carry it. It changes
# with the version, and a new version gets a new top entry in changelog.in
# and a new release in the metainfo, where the ones before it are then
# written out with their own versions and dates.
set(CALIVERN_RELEASE_DATE "2026-12-14")

# The texts of the Debian package made from templates in packaging/ with the
# version, the release date and the maintainer put in (configure_file), in
# ${CALIVERN_TEXTS}: the changelog and the manual pages compressed as Debian
# wants them (gzip -9n: no name, no time stamp, so the same sources give the
# same bytes), the AppStream metadata as it is. Made at configure time; a
# changed template makes CMake run again.
function(calivern_debian_texts)
    find_program(CALIVERN_GZIP gzip)
    if(NOT CALIVERN_GZIP)
        message(FATAL_ERROR "gzip not found: the package's changelog and manual pages are compressed with it")
    endif()
    # The changelog's date in the form of RFC 5322, its weekday worked out
    # (Zeller's congruence) so that the date is written only once.
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _iso "${CALIVERN_RELEASE_DATE}")
    if(NOT _iso)
        message(FATAL_ERROR "CALIVERN_RELEASE_DATE is not YYYY-MM-DD: ${CALIVERN_RELEASE_DATE}")
    endif()
    set(_year "${CMAKE_MATCH_1}")
    set(_dd "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^0" "" _month "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^0" "" _day "${_dd}")
    set(_y ${_year})
    set(_m ${_month})
    if(_m LESS 3)
        math(EXPR _m "${_m} + 12")
        math(EXPR _y "${_y} - 1")
    endif()
    math(EXPR _weekday "(${_day} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
    set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET _weekdays ${_weekday} _wd)
    math(EXPR _mi "${_month} - 1")
    list(GET _months ${_mi} _mn)
    set(CALIVERN_RELEASE_DATE_RFC5322 "${_wd}, ${_dd} ${_mn} ${_year} 12:00:00 +0000")

    set(texts "${CMAKE_CURRENT_BINARY_DIR}/packaging")
    configure_file("${CALIVERN_PACKAGING_DIR}/changelog.in" "${texts}/changelog" @ONLY)
    configure_file("${CALIVERN_PACKAGING_DIR}/man/calivern.1.in" "${texts}/man/calivern.1" @ONLY)
    configure_file("${CALIVERN_PACKAGING_DIR}/man/calivern.zh_CN.1.in" "${texts}/man/zh_CN/calivern.1" @ONLY)
    configure_file("${CALIVERN_PACKAGING_DIR}/org.morvessa.calivern.metainfo.xml.in"
        "${texts}/org.morvessa.calivern.metainfo.xml" @ONLY)
    foreach(text changelog man/calivern.1 man/zh_CN/calivern.1)
        execute_process(COMMAND "${CALIVERN_GZIP}" -9n -c "${texts}/${text}"
            OUTPUT_FILE "${texts}/${text}.gz" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "gzip -9n ${texts}/${text} failed: ${rc}")
        endif()
    endforeach()
    set(CALIVERN_TEXTS "${texts}" PARENT_SCOPE)
endfunction()

if(WIN32)
    # The executable's icon and version resource.
    file(TO_CMAKE_PATH "${CALIVERN_PACKAGING_DIR}/windows/calivern.ico" CALIVERN_ICO)
    configure_file("${CALIVERN_PACKAGING_DIR}/windows/calivern.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/calivern.rc" @ONLY)
    target_sources(calivern PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/calivern.rc")

    # The DICOM decoder beside the program, where it looks first, with the
    # GDCM libraries it loads (and zlib's), wherever they were built.
    install(TARGETS calivern calivern-dicom RUNTIME DESTINATION .)
    if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.21)
        install(FILES $<TARGET_RUNTIME_DLLS:calivern-dicom> DESTINATION .)
    else()
        message(WARNING "CMake 3.21 or newer copies GDCM's DLLs into the installation; copy them by hand")
    endif()
    install(FILES "${CALIVERN_MANUAL}" DESTINATION .)
    # The Qt libraries and plugins the program loads, copied beside it at
    # install time so that the installer carries them.
    get_filename_component(_qt_bin "${Qt5_DIR}/../../../bin" ABSOLUTE)
    find_program(CALIVERN_WINDEPLOYQT windeployqt HINTS "${_qt_bin}")
    if(CALIVERN_WINDEPLOYQT)
        install(CODE "execute_process(COMMAND \"${CALIVERN_WINDEPLOYQT}\" $<IF:$<CONFIG:Debug>,--debug,--release>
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
    # The DICOM decoder, a program for the program only: in its private
    # folder (lib/calivern, next to bin/ as the program looks for it).
    install(TARGETS calivern-dicom RUNTIME DESTINATION lib/calivern)
    # Stripped (CPack's CPACK_STRIP_FILES) as Debian's own packages are:
    # without the compilers' version notes either, which plain strip keeps.
    foreach(_binary "${CMAKE_INSTALL_BINDIR}/calivern" "lib/calivern/calivern-dicom")
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_binary}\" RESULT_VARIABLE _rc)
            if(NOT _rc EQUAL 0)
                message(FATAL_ERROR \"strip failed: \${_rc}\")
            endif()
        endif()")
    endforeach()
    calivern_debian_texts()
    install(FILES "${CALIVERN_MANUAL}" "${CALIVERN_PACKAGING_DIR}/copyright" "${CALIVERN_TEXTS}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/calivern)
    # The manual registered with doc-base, so that documentation browsers
    # list it (named <package>.<document> as Debian's helpers name them).
    install(FILES "${CALIVERN_PACKAGING_DIR}/calivern.doc-base" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
        RENAME calivern.calivern-manual)
    install(FILES "${CALIVERN_TEXTS}/man/calivern.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES "${CALIVERN_TEXTS}/man/zh_CN/calivern.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
    install(FILES "${CALIVERN_PACKAGING_DIR}/calivern.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The plan files' type, so that a double-clicked plan opens in the program
    # (shared-mime-info's trigger rebuilds the database on install).
    install(FILES "${CALIVERN_PACKAGING_DIR}/calivern-plan.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME calivern.xml)
    install(DIRECTORY "${CALIVERN_PACKAGING_DIR}/icons/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES "${CALIVERN_TEXTS}/org.morvessa.calivern.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME "calivern")
set(CPACK_PACKAGE_VENDOR "Morvessa")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measuring tool for medical images, for planning an operation")
set(CPACK_PACKAGE_DESCRIPTION "Calivern opens one radiograph (PNG, JPEG or DICOM) and measures on it
with auxiliary lines, circle-point lines, scale lines in ten parts and
angles, read in pixels or in millimetres, calibrated by the user or from a
DICOM file's pixel spacing. The plan can be saved, opened again, copied
and printed; a recovery copy keeps it through a crash. The interface is
in Chinese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Calivern")
set(CPACK_PACKAGE_EXECUTABLES "calivern" "Calivern")
set(CPACK_STRIP_FILES ON)

# Debian: the Qt libraries come from the shared-library dependencies that
# dpkg-shlibdeps finds; the Chinese font and Qt's own Chinese translations
# (its dialogs' buttons) are named, nothing links to them.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CALIVERN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qttranslations5-l10n")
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
