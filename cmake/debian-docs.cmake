# The documents in the form Debian's policy asks of a package, made at build
# time from the project's own (cmake -P, so nothing but CMake and gzip):
#
#   -DMODE=gzip      -DIN=page.1 -DOUT=page.1.gz       a manual page, gzip -9n
#   -DMODE=changelog -DIN=CHANGELOG.md -DOUT=changelog.gz -DCONTACT=... -DPACKAGE=...
#   -DMODE=copyright -DIN=LICENSE -DOUT=copyright -DCONTACT=... -DPACKAGE=...
#
# changelog.gz holds, in Debian's changelog format, each section of
# CHANGELOG.md headed "## VERSION (YYYY-MM-DD)", newest first as there, each
# paragraph and list item an entry wrapped at 78 columns; a section without
# a date (not yet released) is left out. copyright is the machine-readable
# form (DEP-5) of LICENSE, the MIT licence, which DEP-5 calls Expat.
cmake_minimum_required(VERSION 3.16)

set(width 78)

function(gzip_to in out)
  find_program(GZIP gzip)
  if(NOT GZIP)
    message(FATAL_ERROR "gzip is needed for ${out}")
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -c ${in} OUTPUT_FILE ${out} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${in}: ${failed}")
  endif()
endfunction()

# wrap(OUT TEXT FIRST REST): TEXT's words in lines of at most `width`
# columns, the first line led by FIRST, the others by REST.
function(wrap out text first rest)
  string(REPLACE ";" "\\;" text "${text}")
  string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
  set(result "")
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    if(word STREQUAL "")
      continue()
    endif()
    string(LENGTH "${line} ${word}" long)
    if(NOT empty AND long GREATER width)
      string(APPEND result "${line}\n")
      set(line "${rest}${word}")
    elseif(empty)
      set(line "${line}${word}")
    else()
      set(line "${line} ${word}")
    endif()
    set(empty FALSE)
  endforeach()
  string(APPEND result "${line}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# day_of_week(OUT Y M D): Mon ... Sun (Sakamoto's method).
function(day_of_week out y m d)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${m} - 1")
  list(GET offsets ${index} offset)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR day "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${d}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${day} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "gzip")
  gzip_to(${IN} ${OUT})
elseif(MODE STREQUAL "changelog")
  file(STRINGS ${IN} lines)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(text "")
  set(section FALSE)   # inside a dated section
  set(item "")         # the entry being read
  set(entries "")      # the section's entries, in Debian's form
  set(trailer "")
  # Each line, and one more to end the last section.
  list(APPEND lines "## end")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^## " heading "${line}")
    string(REGEX MATCH "^- " bullet "${line}")
    if(heading OR bullet OR line MATCHES "^[ \t]*$")
      if(section AND NOT item STREQUAL "")
        wrap(entry "${item}" "  * " "    ")
        string(APPEND entries "${entry}")
      endif()
      set(item "")
    endif()
    if(heading)
      if(section)
        string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n${entries}\n${trailer}\n")
      endif()
      set(entries "")
      set(section FALSE)
      if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)")
        set(version ${CMAKE_MATCH_1})
        set(y ${CMAKE_MATCH_2})
        math(EXPR m "1${CMAKE_MATCH_3} - 100")
        math(EXPR d "1${CMAKE_MATCH_4} - 100")
        day_of_week(weekday ${y} ${m} ${d})
        math(EXPR index "${m} - 1")
        list(GET months ${index} month)
        set(trailer " -- ${CONTACT}  ${weekday}, ${CMAKE_MATCH_4} ${month} ${y} 00:00:00 +0000\n")
        set(section TRUE)
      endif()
    elseif(NOT line MATCHES "^#")
      string(REGEX REPLACE "^- " "" line "${line}")
      string(STRIP "${line}" line)
      if(NOT line STREQUAL "")
        string(APPEND item " ${line}")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "\n+$" "\n" text "${text}")
  if(text STREQUAL "")
    message(FATAL_ERROR "${IN} has no section headed \"## VERSION (YYYY-MM-DD)\"")
  endif()
  file(WRITE ${OUT}.text "${text}")
  gzip_to(${OUT}.text ${OUT})
elseif(MODE STREQUAL "copyright")
  file(STRINGS ${IN} lines)
  list(GET lines 0 title)
  if(NOT title STREQUAL "MIT License")
    message(FATAL_ERROR "${IN} is not the MIT licence: its DEP-5 name is not known here")
  endif()
  set(notice "")
  set(terms "")
  set(started FALSE)
  list(REMOVE_AT lines 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\([cC]\\) (.+)$")
      set(notice "${CMAKE_MATCH_1}")
    elseif(NOT notice STREQUAL "")
      if(line STREQUAL "")
        if(started)
          string(APPEND terms " .\n")
        endif()
      else()
        string(APPEND terms " ${line}\n")
        set(started TRUE)
      endif()
    endif()
  endforeach()
  if(notice STREQUAL "")
    message(FATAL_ERROR "${IN} has no line \"Copyright (c) YEAR HOLDER\"")
  endif()
  file(WRITE ${OUT}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PACKAGE}\n"
    "Upstream-Contact: ${CONTACT}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${notice}\n"
    "License: Expat\n"
    "${terms}")
else()
  message(FATAL_ERROR "debian-docs.cmake: no MODE ${MODE}")
endif()
