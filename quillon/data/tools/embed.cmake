# Turns the three built-in image files into one C++ source of byte arrays, refusing any
# image whose size is not the size the emulator expects.

function(embed_image file expected_size symbol out_var)
  file(SIZE ${file} size)
  if(NOT size EQUAL expected_size)
    message(FATAL_ERROR "${file} is ${size} bytes; the emulator needs exactly ${expected_size}")
  endif()
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  set(${out_var} "const std::array<std::uint8_t, ${expected_size}> ${symbol} = {\n    ${bytes}\n};\n" PARENT_SCOPE)
endfunction()

embed_image(${MC10_ROM} 8192 builtinMc10RomBytes mc10)
embed_image(${ALICE_ROM} 8192 builtinAliceRomBytes alice)
embed_image(${CHARSET} 768 builtinCharsetBytes charset)

file(WRITE ${OUTPUT}.tmp "// Generated at build time from quillon/data; do not edit.
#include \"BuiltinImages.h\"

namespace quillon {
namespace {
${mc10}
${alice}
${charset}
}  // namespace

std::span<const std::uint8_t, 8192> builtinMc10Rom() { return builtinMc10RomBytes; }
std::span<const std::uint8_t, 8192> builtinAliceRom() { return builtinAliceRomBytes; }
std::span<const std::uint8_t, 768> builtinCharset() { return builtinCharsetBytes; }

}  // namespace quillon
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
