# ambervane_embed(TARGET SYMBOL FILE)
# Puts the bytes of FILE into TARGET through an .incbin stub. The data is
# reachable as `extern "C" const unsigned char SYMBOL[]; extern "C" const
# unsigned char SYMBOL_end[];` (use ambervane/embed.h for a span).
function(ambervane_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S)
  file(WRITE ${stub}.in
"    .section .rodata.${symbol},\"a\",@progbits
    .global ${symbol}
    .global ${symbol}_end
    .balign 16
${symbol}:
    .incbin \"${abs}\"
${symbol}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
  configure_file(${stub}.in ${stub} COPYONLY)
  set_source_files_properties(${stub} PROPERTIES OBJECT_DEPENDS ${abs})
  target_sources(${target} PRIVATE ${stub})
endfunction()
