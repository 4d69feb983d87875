// Base64 (RFC 4648, the standard alphabet with padding), which JSON, vCard
// and HTML carry binary bytes in.
#pragma once

#include <string>
#include <string_view>

std::string base64_encode(std::string_view bytes);
// False on a character outside the alphabet or a wrong length; white space
// is passed over, as vCard lines folded inside the value leave it.
bool base64_decode(std::string_view text, std::string* bytes);
