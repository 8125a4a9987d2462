# Neither shared library reaches into the other's internals. movramake may
# include from zetutil only the pieces that are built once as static libraries
# and linked into both (clock, buffered bit file, allocator, the house
# format's facts and tables, the sound block format, the colour conversion's
# tables that the tuned intake matches its values to) and the header-only
# pieces both use; zetutil may include from movramake only the sound encoder,
# which is such a piece too. Varnel and the platform layer share no code with
# the libraries.
#
# cmake -DROOT=<source dir> -P include_boundaries.cmake

set(shared_zetutil_headers
  "zetutil/include/[a-z_]+\\.h"
  "zetutil/core/(aligned_pieces|bit_file|block_allocator|block_allocator_hooks|export_guard|millisecond_timer)\\.h"
  "zetutil/movra/format/[a-z_]+\\.h"
  "zetutil/movra/dsp/(plane_kernels|sound_kernels)\\.h"
  "zetutil/movra/colour/yuv_tables\\.h"
  "zetutil/movra/dsp/x86/(inverse_transform|matrix_sse2|matrix_avx2)\\.h"
  "zetutil/movra/sound/(sound_bit_writer|sound_float|sound_stream_layout|sound_tables|sound_transform)\\.h")
set(shared_movramake_headers "movramake/sound/[a-z_]+\\.h")

set(violations "")

# Appends every include of FOLDER's sources that names a file under PREFIX and
# matches none of the ALLOWED patterns.
function(check_includes folder prefix)
  set(allowed ${ARGN})
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"${prefix}/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      set(ok FALSE)
      foreach(pattern IN LISTS allowed)
        if(included MATCHES "^${pattern}$")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(RELATIVE_PATH where ${ROOT} ${source})
        set(violations "${violations}\n  ${where} includes ${included}" PARENT_SCOPE)
        set(violations "${violations}\n  ${where} includes ${included}")
      endif()
    endforeach()
  endforeach()
endfunction()

check_includes(movramake zetutil ${shared_zetutil_headers})
check_includes(zetutil movramake ${shared_movramake_headers})
foreach(library zetutil movramake)
  check_includes(varnel ${library})
  check_includes(platform ${library})
endforeach()

if(violations)
  message(FATAL_ERROR "Includes across a library boundary:${violations}")
endif()
