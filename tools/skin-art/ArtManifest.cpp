/*
 * Turns the manifest text into a flat list of ArtEntry values and resolves single template
 * placeholders for FillTemplate. ParseManifest reads line by line and keeps the presets in one map
 * that grows as "preset" lines are met, so an entry line or a later preset can only use presets
 * defined above it. Entry lines go to AddEntries, which sets the size values, expands a "{state}"
 * output into one entry per state, and lets ApplyTokens layer presets and key=value tokens on top.
 * ResolvePlaceholder formats arithmetic results with FormatNumber, the same routine that writes cx
 * and cy.
 */
#include "ArtManifest.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace skinart {

namespace {

// A "{state}" output yields its entries in this order, and each state name is also the suffix
// tried when looking up "P.state" presets.
constexpr const char* kStates[] = {"normal", "hot", "pushed", "disabled"};

using Presets = std::map<std::string, std::map<std::string, std::string>>;

std::vector<std::string> Split(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> tokens;
    std::string token;
    while (stream >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// At most five digits keeps std::stoi clear of overflow, and the result must lie in 1..8192. For
// example, "00064" gives 64, while "0" and "9000" fail. *value is written even when the check
// fails.
bool ParseSize(const std::string& text, int* value) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *value = std::stoi(text);
    return *value > 0 && *value <= 8192;
}

// Applies value tokens and presets (looked up as "P.state" first when a state is given).
bool ApplyTokens(const std::vector<std::string>& tokens, std::size_t first, const Presets& presets,
                 const std::string& state, std::map<std::string, std::string>* values,
                 std::string* error) {
    // Tokens are applied left to right into the same map, so a later key=value or preset
    // overwrites earlier keys. Split breaks lines at whitespace, so '~' is the only way to put a
    // space into a value.
    for (std::size_t i = first; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const std::size_t equals = token.find('=');
        if (equals != std::string::npos) {
            std::string value = token.substr(equals + 1);
            std::replace(value.begin(), value.end(), '~', ' ');
            (*values)[token.substr(0, equals)] = value;
            continue;
        }
        // With state "hot", token "glow" first tries preset "glow.hot" and then falls back to
        // "glow".
        auto preset = presets.end();
        if (!state.empty()) {
            preset = presets.find(token + "." + state);
        }
        if (preset == presets.end()) {
            preset = presets.find(token);
        }
        if (preset == presets.end()) {
            *error = "unknown preset " + token;
            return false;
        }
        for (const auto& [key, value] : preset->second) {
            (*values)[key] = value;
        }
    }
    return true;
}

// "%.3f" always prints a '.', so trimming stops there. For example, 12.5 gives "12.500" and then
// "12.5", 32 gives "32", and -0.0001 gives "-0.000", then "-0", then "0".
std::string FormatNumber(double number) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", number);
    std::string result = text;
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    return result == "-0" ? "0" : result;
}

// The caller guarantees at least four tokens. Tokens from index 4 onward are the presets and
// key=value pairs.
bool AddEntries(const std::vector<std::string>& tokens, int line, const Presets& presets,
                std::vector<ArtEntry>* entries, std::string* error) {
    ArtEntry entry;
    entry.output = tokens[0];
    entry.templateName = tokens[1];
    entry.line = line;
    if (!ParseSize(tokens[2], &entry.width) || !ParseSize(tokens[3], &entry.height)) {
        *error = "bad size";
        return false;
    }
    entry.values["w"] = tokens[2];
    entry.values["h"] = tokens[3];
    // An odd width keeps its half: width 25 gives cx "12.5".
    entry.values["cx"] = FormatNumber(entry.width / 2.0);
    entry.values["cy"] = FormatNumber(entry.height / 2.0);
    // Only the first "{state}" is replaced. The 7 is its length.
    const std::size_t mark = entry.output.find("{state}");
    if (mark == std::string::npos) {
        if (!ApplyTokens(tokens, 4, presets, "", &entry.values, error)) {
            return false;
        }
        entries->push_back(entry);
        return true;
    }
    for (const char* state : kStates) {
        // Each state starts from a fresh copy of the base values, so values set for one state
        // never leak into the next.
        ArtEntry one = entry;
        one.output.replace(mark, 7, state);
        one.values["state"] = state;
        if (!ApplyTokens(tokens, 4, presets, state, &one.values, error)) {
            return false;
        }
        entries->push_back(one);
    }
    return true;
}

}  // namespace

// The line number counts every line, including blank and comment lines, so messages match the file
// as written.
bool ParseManifest(const std::string& text, std::vector<ArtEntry>* entries, std::string* error) {
    Presets presets;
    std::istringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        const std::vector<std::string> tokens = Split(line);
        // A line is a comment only when its first token starts with '#'. A '#' later in a line is
        // an ordinary token.
        if (tokens.empty() || tokens[0].starts_with("#")) {
            continue;
        }
        std::string problem;
        bool ok = true;
        if (tokens[0] == "preset") {
            if (tokens.size() < 2) {
                problem = "preset without a name";
                ok = false;
            } else {
                // operator[] creates the preset or returns the existing one, so a second "preset
                // NAME" line merges into it and overwrites the keys it repeats.
                auto& values = presets[tokens[1]];
                ok = ApplyTokens(tokens, 2, presets, "", &values, &problem);
            }
        } else if (tokens.size() < 4) {
            problem = "expected OUTPUT TEMPLATE WIDTH HEIGHT";
            ok = false;
        } else {
            ok = AddEntries(tokens, number, presets, entries, &problem);
        }
        if (!ok) {
            *error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

// Searching for the operator from index 1 means the first character always belongs to the name.
// Only the first operator counts: "w-4" with w="32" gives "28", while "w+2*3" fails because "2*3"
// is neither a name nor a number.
bool ResolvePlaceholder(const std::string& body, const std::map<std::string, std::string>& values,
                        std::string* out, std::string* error) {
    const std::size_t op = body.find_first_of("+-*/", 1);
    const std::string name = body.substr(0, op);
    const auto found = values.find(name);
    if (found == values.end()) {
        *error = "no value for " + name;
        return false;
    }
    if (op == std::string::npos) {
        *out = found->second;
        return true;
    }
    char* end = nullptr;
    const double left = std::strtod(found->second.c_str(), &end);
    // The left value must be a number in full. A value such as "12px" makes any arithmetic on it
    // fail.
    const bool leftOk = end != found->second.c_str() && *end == '\0';
    std::string rightText = body.substr(op + 1);
    // The right operand is looked up as a name before being read as a number, so "cx/h" divides by
    // the value of h.
    const auto named = values.find(rightText);
    if (named != values.end()) {
        rightText = named->second;
    }
    const double right = std::strtod(rightText.c_str(), &end);
    // Division by zero is rejected here, so FormatNumber never sees an infinity or NaN from '/'.
    if (!leftOk || end == rightText.c_str() || *end != '\0' || (body[op] == '/' && right == 0)) {
        *error = "bad arithmetic in " + body;
        return false;
    }
    double result = left;
    switch (body[op]) {
        case '+':
            result = left + right;
            break;
        case '-':
            result = left - right;
            break;
        case '*':
            result = left * right;
            break;
        default:
            result = left / right;
            break;
    }
    *out = FormatNumber(result);
    return true;
}

}  // namespace skinart
