#pragma once
// A running MD5 over bytes given piece by piece, ending in the digest as 32 lower-case
// hexadecimal digits.
#include "manifest/HexDigest.h"

namespace orv {

class Md5Digest : public HexDigest {
  public:
    Md5Digest() : HexDigest(Algorithm::kMd5) {}
};

}  // namespace orv
