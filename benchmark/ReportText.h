#pragma once

// Text for the report page: HTML escaping and data URIs.

#include <cstdint>
#include <string>
#include <vector>

std::string HtmlEscaped(const std::string& text);

// "data:<mime>;base64,..." for the bytes.
std::string DataUri(const char* mime, const std::vector<std::uint8_t>& bytes);
