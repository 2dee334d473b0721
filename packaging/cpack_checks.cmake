# Read by cpack before it makes a package. The Maintainer is who builds the
# package for a site; there is no default, so no package names a made-up one.
if(NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@([^<>@ ]+)>$"
   OR CMAKE_MATCH_1 MATCHES "^localhost$|\\.localhost$|\\.localdomain$")
  message(FATAL_ERROR
    "The package needs a Maintainer (\"Name <e-mail>\" with a real mail address), "
    "got \"${CPACK_PACKAGE_CONTACT}\".\n"
    "Configure the build with -DTOVAN_PACKAGE_CONTACT=\"Name <e-mail>\", "
    "or run cpack -D CPACK_PACKAGE_CONTACT=\"Name <e-mail>\".")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
