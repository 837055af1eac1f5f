// SHA-1 (FIPS 180-4), the name git gives every object it stores: the
// history names a catalogue's bytes with it, and checks the packs it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavlorn {

using Sha1Digest = std::array<unsigned char, 20>;

// How the blocks are hashed: by the processor's SHA instructions where it
// has them (x86's SHA extensions), else word by word; both give the same bits.
enum class Sha1Engine { kFastest, kPortable };

// The digest of bytes given in pieces of any size: update() each piece in
// turn, then digest() once.
class Sha1 {
 public:
  explicit Sha1(Sha1Engine engine = Sha1Engine::kFastest);
  void update(std::string_view bytes);
  Sha1Digest digest();

  // Whether kFastest has more than the portable engine here.
  static bool hasFastEngine();

 private:
  using Blocks = void (*)(std::uint32_t* state, const unsigned char* bytes, std::size_t count);

  Blocks blocks_;
  std::array<std::uint32_t, 5> state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                         0xC3D2E1F0};
  std::array<unsigned char, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes, all pieces together
};

inline Sha1Digest sha1(std::string_view bytes) {
  Sha1 hash;
  hash.update(bytes);
  return hash.digest();
}

}  // namespace tavlorn
