#pragma once
// The game's directory answer: its download addresses and the version map it may carry.
#include <string>
#include <vector>

namespace orv {

struct GameAnswer {
    std::vector<std::string> addresses;  // well-formed http and https addresses
    std::string inlineMap;               // the map text carried in the answer; "" without one
};

// Reads the directory service's answer to the game's request. False with the flow's
// message in *error when the body is not JSON or its addresses are missing or malformed.
bool ReadGameAnswer(const std::string& body, GameAnswer* answer, std::string* error);

}  // namespace orv
