// The list of images the skin needs and how each is drawn: an SVG template, an output
// size and the values filled into the template.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skinart {

// One image to render. Owned by whoever parsed it; plain values, no thread affinity.
struct ArtEntry {
    std::string output;        // path below themes/default/
    std::string templateName;  // file name below the art folder
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> values;  // template variables
    int line = 0;                               // manifest line, for messages
};

// Parses the manifest text. Lines:
//   preset NAME key=value...           a named set of values
//   OUTPUT TEMPLATE WIDTH HEIGHT [PRESET | key=value]...
// A '~' in a value stands for a space. Later values win. Every entry has w, h and cx, cy (the
// centre). An OUTPUT holding "{state}" stands for four images (normal, hot, pushed, disabled); for
// each, a preset token P means "P.<state>" when that preset exists.
// '#' starts a comment line. Returns false with a message in *error on a bad line.
bool ParseManifest(const std::string& text, std::vector<ArtEntry>* entries, std::string* error);

// Fills "{{name}}" and "{{name+N}}", "{{name-N}}", "{{name*N}}", "{{name/N}}" (N a number
// or another name) in a template, and "{{include:name}}" with includes(value of name). Returns
// false with a message in *error when a name has no value or an include fails.
template <typename Include>
bool FillTemplate(const std::string& text, const std::map<std::string, std::string>& values,
                  Include includes, std::string* out, std::string* error);

// Resolves one placeholder body (without braces) to its text. Arithmetic is done on the
// value read as a number and printed with at most three decimals.
bool ResolvePlaceholder(const std::string& body, const std::map<std::string, std::string>& values,
                        std::string* out, std::string* error);

template <typename Include>
bool FillTemplate(const std::string& text, const std::map<std::string, std::string>& values,
                  Include includes, std::string* out, std::string* error) {
    out->clear();
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string::npos) {
            out->append(text, at, std::string::npos);
            return true;
        }
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            *error = "unclosed {{";
            return false;
        }
        out->append(text, at, open - at);
        const std::string body = text.substr(open + 2, close - open - 2);
        std::string piece;
        if (body.starts_with("include:")) {
            const auto found = values.find(body.substr(8));
            if (found == values.end()) {
                *error = "no value for " + body;
                return false;
            }
            if (!includes(found->second, &piece, error)) {
                return false;
            }
            // An included fragment may use the same values.
            std::string filled;
            if (!FillTemplate(piece, values, includes, &filled, error)) {
                return false;
            }
            piece = filled;
        } else if (!ResolvePlaceholder(body, values, &piece, error)) {
            return false;
        }
        out->append(piece);
        at = close + 2;
    }
}

}  // namespace skinart
