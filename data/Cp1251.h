#pragma once
// Windows-1251, the single-byte code page of every text in Opt.dat and Rec.dat. The program itself
// works in UTF-8; these two functions are the only crossing between the two.

#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// One Windows-1251 byte per character. nullopt when the text is not valid UTF-8 or holds a character
// that Windows-1251 cannot store (Latin letters with accents, CJK, emoji, ...). Callers that take
// typed text check this first and refuse such text with a message.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// Every byte has a character: 0x00..0x7F are ASCII, 0x98 (unassigned by Microsoft) becomes the
// control character U+0098 so that any byte string survives the trip to UTF-8 and back unchanged.
std::string Cp1251ToUtf8(std::string_view bytes);

} // namespace tarvelo
