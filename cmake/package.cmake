# What is installed beside the commands (their manual pages, the bash
# completion, the documents and examples), and the packages CPack makes of
# all that `cmake --install` installs (included last from CMakeLists.txt,
# after every other install rule):
#   Linux:   build/zelvorink_VERSION_ARCH.deb and zelvorink-VERSION-linux-ARCH.tar.gz
#            (cd build && cpack; make package); other POSIX systems the .tar.gz
#   Windows: build/zelvorink-VERSION-windows-x86_64.zip, the two programs with the
#            documents and examples (make package-windows)
# Every name carries the project's version, the one of the project() line.

# The manual pages of the commands: compressed (gzip -9n) where man reads
# them so, as Debian's policy asks; as written on Windows.
set(ZELVORINK_MAN_PAGES zelvorink zelvorink-render zelvorink-adapt)
if(WIN32)
  list(TRANSFORM ZELVORINK_MAN_PAGES REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/docs/man/\\1.1" OUTPUT_VARIABLE pages)
else()
  set(pages)
  foreach(page ${ZELVORINK_MAN_PAGES})
    set(made ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -DMODE=gzip -DIN=${PROJECT_SOURCE_DIR}/docs/man/${page}.1 -DOUT=${made}
              -P ${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake VERBATIM)
    list(APPEND pages ${made})
  endforeach()
  add_custom_target(zelvorink-man-pages ALL DEPENDS ${pages})
endif()
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash completion for the three commands (scripts/completion.bash): one
# file, which the other two names link to (bash-completion loads a command's
# file by its name).
if(NOT WIN32)
  set(completions ${CMAKE_BINARY_DIR}/completions)
  configure_file(${PROJECT_SOURCE_DIR}/scripts/completion.bash ${completions}/zelvorink COPYONLY)
  foreach(command zelvorink-render zelvorink-adapt)
    file(CREATE_LINK zelvorink ${completions}/${command} SYMBOLIC)
  endforeach()
  install(FILES ${completions}/zelvorink ${completions}/zelvorink-render ${completions}/zelvorink-adapt
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

# Where to report bugs: the package's maintainer, the README's address.
set(ZELVORINK_CONTACT "zelvorink developers <zelvorink@zelvorink.org>")

# The README, the guide, the licence and the changes, and the examples.
if(WIN32)
  # Text files a Windows user opens with a double click, with CR LF line
  # ends: a README of their own (docs/windows/README.txt, which names only
  # what the zip holds), the guide, the licence and the changes.
  set(ZELVORINK_INSTALL_DOCDIR .)
  foreach(document docs/windows/README.txt docs/guide.md LICENSE CHANGELOG.md)
    get_filename_component(name ${document} NAME_WE)
    configure_file(${PROJECT_SOURCE_DIR}/${document} ${CMAKE_BINARY_DIR}/windows-docs/${name}.txt
                   @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/windows-docs/${name}.txt DESTINATION ${ZELVORINK_INSTALL_DOCDIR}
            COMPONENT documents)
  endforeach()
else()
  # The licence as Debian's machine-readable copyright file, the changes also
  # as Debian's changelog.gz (cmake/debian-docs.cmake makes both).
  set(ZELVORINK_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(debian_docs ${CMAKE_BINARY_DIR}/debian-docs)
  foreach(made changelog.gz copyright)
    if(made STREQUAL "copyright")
      set(from ${PROJECT_SOURCE_DIR}/LICENSE)
    else()
      set(from ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
    endif()
    string(REGEX REPLACE "[.]gz$" "" mode ${made})
    add_custom_command(OUTPUT ${debian_docs}/${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_docs}
      COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DIN=${from} -DOUT=${debian_docs}/${made}
              "-DCONTACT=${ZELVORINK_CONTACT}" -DPACKAGE=${PROJECT_NAME} -P ${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake
      DEPENDS ${from} ${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake VERBATIM)
  endforeach()
  add_custom_target(zelvorink-debian-docs ALL DEPENDS ${debian_docs}/changelog.gz ${debian_docs}/copyright)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/guide.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                ${debian_docs}/changelog.gz ${debian_docs}/copyright
          DESTINATION ${ZELVORINK_INSTALL_DOCDIR} COMPONENT documents)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZELVORINK_INSTALL_DOCDIR}/examples COMPONENT documents)

# A stripped install (cpack, cmake --install --strip) also drops the
# compiler's .comment section, which only names the compiler.
if(NOT WIN32 AND NOT APPLE AND CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program zelvorink zelvorink-adapt)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy could not drop the .comment section of \${program}: \${failed}\")
        endif()
      endforeach()
    endif()" COMPONENT programs)
endif()

set(CPACK_PACKAGE_NAME zelvorink)
set(CPACK_PACKAGE_VENDOR "zelvorink developers")
set(CPACK_PACKAGE_CONTACT "${ZELVORINK_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "preprocessor that writes the scene files of ray-traced animations")
# The long description, in lines that a package manager shows as they are.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "zelvorink turns one animation description (variables that move, circle,\n"
  "follow given points or fade) and a scene template into the scene file of\n"
  "every frame, for POV-Ray. zelvorink-render renders them into an animated\n"
  "GIF or an MP4; zelvorink-adapt copies old scenes so that POV-Ray 3.7\n"
  "renders them.\n"
  "\n"
  "zelvorink-render needs GNU parallel, rsync and an ssh client to render on\n"
  "other machines (-S), ImageMagick for a contact sheet (--sheet);\n"
  "zelvorink-adapt needs netpbm where an old scene has IFF or dump pictures.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)   # the build keeps its debugging symbols, the packages do not
string(TOLOWER ${CMAKE_SYSTEM_NAME} ZELVORINK_SYSTEM)
string(TOLOWER ${CMAKE_SYSTEM_PROCESSOR} ZELVORINK_ARCH)

set(CPACK_PACKAGE_FILE_NAME zelvorink-${PROJECT_VERSION}-${ZELVORINK_SYSTEM}-${ZELVORINK_ARCH})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The programs and the documents only: the render command and the manual
  # pages are for POSIX systems.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL programs documents)
  set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB TGZ)
  # zelvorink_VERSION_ARCH.deb; the C++ runtime's packages found by
  # dpkg-shlibdeps (Debian's dpkg-dev); what every command needs for its
  # main job (python3: the render command itself), and what only an option
  # or an old scene's pictures need (the description above says which).
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "povray, ffmpeg, python3")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel, rsync, openssh-client, imagemagick, netpbm")
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
