# Run by cpack on the staged files: the Debian changelog, signed by the
# package's Maintainer and compressed as Debian wants it.
set(TOVAN_DEB_VERSION "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(TOVAN_DEB_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
configure_file("${CPACK_TOVAN_CHANGELOG_TEMPLATE}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian" @ONLY)
file(MAKE_DIRECTORY "${doc}")
execute_process(COMMAND gzip -9n -c "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian"
                OUTPUT_FILE "${doc}/changelog.Debian.gz"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed: ${rc}")
endif()
file(CHMOD "${doc}/changelog.Debian.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
