# A routine variant for an instruction set is named after it
# (block_sad_sse2.cpp, plane_kernels_avx2.cpp), and this one rule gives each
# such file of a target the compiler's flag for its set. Every other file is
# built for the baseline, so that the plain variants and the code that
# chooses among them run on any x86-64 processor; SSE2 is part of that
# baseline and needs no flag. No variant is built with -mfma: fused products
# round differently from the plain variants' separate multiplies and adds.
function(zet_simd_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "_avx2\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -mavx2)
    endif()
  endforeach()
endfunction()
